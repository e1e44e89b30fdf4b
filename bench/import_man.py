#!/usr/bin/env python3
"""Time and peak memory of `lvtool import man PAGE` with every page installed
against only that page installed, beside man formatting the same page, and of
`lvtool import man --all` with nothing changed beside man-db's mandb bringing its
index of the same pages up to date with nothing changed; medians of --runs, all
taken in the same run, one after the other in every round, with the floor
(/bin/true).

    bench/import_man.py build/lvtool --page ls
    bench/import_man.py build/lvtool --before /tmp/old/lvtool --library /tmp/lib --sections 1 8
    bench/import_man.py build/lvtool --library /tmp/lib --all-only

"Only that page installed" is a manual tree of its own holding the page file
alone (a page without .so inclusions): MANPATH names it instead of the
manual path. The importer's peak memory is the largest of lvtool's and the
formatter's (wait4 reports the largest of a process and the children it waited
for). --library names a library into which the sections were imported before
(by the same lvtool; --before-library for the other), imported again with
nothing changed in every round; --all-only leaves the single page out. mandb
keeps its index (index.db) of a manual path of its own whose section folders
are links to those of the real one, made once before the rounds (`mandb -u`),
and brought up to date in each round (`mandb -u -q`): it too stats every page.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from peak import require_time, timed  # noqa: E402


def page_file(page, section):
    out = subprocess.run(["man", "-w", f"{section}", page] if section else ["man", "-w", page],
                         stdout=subprocess.PIPE, text=True, check=True).stdout.split()
    return out[0]


def lone_tree(folder, path):
    """A manual tree holding the page file alone, in its section folder."""
    section_folder = os.path.basename(os.path.dirname(path))
    os.makedirs(os.path.join(folder, section_folder))
    shutil.copy2(path, os.path.join(folder, section_folder, os.path.basename(path)))
    return folder


def mandb_trees(folder, manpath, sections):
    """A manual path of links to the section folders of the real one, and mandb's
    index of it made; None without mandb."""
    mandb = shutil.which("mandb")
    if not mandb:
        return None
    trees = []
    for i, root in enumerate(manpath.split(":")):
        tree = os.path.join(folder, "mandb", str(i))
        os.makedirs(tree)
        for section in sections:
            if os.path.isdir(os.path.join(root, f"man{section}")):
                os.symlink(os.path.join(root, f"man{section}"), os.path.join(tree, f"man{section}"))
        trees.append(tree)
    env = dict(os.environ, MANPATH=":".join(trees), HOME=os.path.join(folder, "mandb"))
    subprocess.run([mandb, "-u", "-q"], env=env, check=True, stdout=subprocess.DEVNULL)
    return [mandb, "-u", "-q"], env


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("lvtool")
    parser.add_argument("--before", help="another lvtool to measure beside it")
    parser.add_argument("--page", default="ls")
    parser.add_argument("--section", default="")
    parser.add_argument("--manpath", default=os.environ.get("MANPATH", "/usr/local/share/man:/usr/share/man"))
    parser.add_argument("--library", help="a library of --sections imported by lvtool: import again")
    parser.add_argument("--before-library", help="the same for --before")
    parser.add_argument("--sections", nargs="+", default=["1", "8"])
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--all-only", action="store_true", help="only import man --all, and mandb")
    opts = parser.parse_args()
    require_time("import_man.py")
    tools = [("lvtool", os.path.abspath(opts.lvtool))]
    if opts.before:
        tools.insert(0, ("before", os.path.abspath(opts.before)))
    env_all = dict(os.environ, MANPATH=opts.manpath, LVTOOL_JOBS="4")
    path = page_file(opts.page, opts.section)
    word = opts.page + (f".{opts.section}" if opts.section else "")
    rows = {}

    def add(name, figure):
        rows.setdefault(name, []).append(figure)

    with tempfile.TemporaryDirectory(prefix="lv-import-man-") as folder:
        env_lone = dict(env_all, MANPATH=lone_tree(os.path.join(folder, "lone"), path))
        man = shutil.which("man")
        peer = mandb_trees(folder, opts.manpath, opts.sections) if opts.library else None
        for round_ in range(opts.runs):
            add("/bin/true", timed(["/bin/true"], env_all))
            if man and not opts.all_only:
                add(f"man -P cat {word}", timed([man, "-P", "cat", word], dict(env_all, MANWIDTH="78")))
            for name, lvtool in [] if opts.all_only else tools:
                pair = [("every page", env_all), ("only the page", env_lone)]
                for where, env in pair if round_ % 2 == 0 else reversed(pair):
                    library = tempfile.mkdtemp(dir=folder)
                    add(f"{name} import man {word}, {where}",
                        timed([lvtool, "import", "man", word, "--into", library], env))
                    shutil.rmtree(library)
            unchanged = [(f"{name} import man --all {' '.join(opts.sections)}, nothing changed",
                          [lvtool, "import", "man", "--all", *opts.sections, "--into", library], env_all)
                         for name, lvtool, library in [("lvtool", tools[-1][1], opts.library),
                                                       ("before", opts.before, opts.before_library)]
                         if library and lvtool]
            if peer:
                unchanged.append(("mandb -u -q, nothing changed", *peer))
            for name, argv, env in unchanged if round_ % 2 == 0 else reversed(unchanged):
                add(name, timed(argv, env))
    print(f"page file: {path}; {opts.runs} rounds; MANPATH {opts.manpath}")
    print(f"{'':62}{'time':>10}{'own time':>10}{'CPU':>10}{'peak memory':>13}")
    floor = statistics.median(r.ms for r in rows["/bin/true"])
    for name, runs in rows.items():
        ms = statistics.median(r.ms for r in runs)
        cpu = statistics.median(r.cpu_ms for r in runs)
        kb = statistics.median(r.kb for r in runs)
        own = "" if name == "/bin/true" else f"{ms - floor:7.1f} ms"
        print(f"{name:62}{ms:7.1f} ms{own:>10}{cpu:7.1f} ms{kb:10.0f} KB")
    for name, _ in [] if opts.all_only else tools:
        every = rows[f"{name} import man {word}, every page"]
        lone = rows[f"{name} import man {word}, only the page"]
        ratio_time = statistics.median(r.ms for r in every) / statistics.median(r.ms for r in lone)
        ratio_memory = statistics.median(r.kb for r in every) / statistics.median(r.kb for r in lone)
        print(f"{name}: every page / only the page: time {ratio_time:.2f} x, peak memory {ratio_memory:.2f} x")


if __name__ == "__main__":
    sys.exit(main())
