#!/usr/bin/env python3
"""Peak memory of lvtool's imports and of decompile against the size of what
they read, beside the peers that read the same text, all in the same run.

    bench/import_memory.py build/lvtool
    bench/import_memory.py build/lvtool --before /tmp/old/lvtool --runs 5

In every round, one after the other: `lvtool import md` of a Markdown file of
the project's own documents repeated under headings of their own (--md-size
bytes), `lvtool import info` of each --info manual (its input: the info text
unpacked, every part), `lvtool import man` of each --man page (its input: the
page as formatted for the card's 78 columns, `man -P cat` at MANWIDTH 78), and
`lvtool decompile` of the Markdown import's card file (its input: that file);
beside them GNU info writing each manual out whole and man formatting each
page. The peak is GNU time's (the largest of a process and the children it
waited for: groff for the man pages), medians of --runs; `--version` gives the
floor every run of lvtool starts from, and each figure is also given over it. With --before, the other lvtool runs
the same in every round, and the files both write are compared byte for byte.
"""

import argparse
import filecmp
import glob
import gzip
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from peak import require_time, timed  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def markdown_input(path, size):
    docs = sorted(glob.glob(os.path.join(ROOT, "docs", "*.md"))) + [os.path.join(ROOT, "README.md")]
    written = 0
    round_ = 0
    with open(path, "w", encoding="utf-8") as out:
        while written < size:
            round_ += 1
            for doc in docs:
                with open(doc, encoding="utf-8") as f:
                    text = f"# Round {round_}: {os.path.relpath(doc, ROOT)}\n\n{f.read()}\n"
                out.write(text)
                written += len(text.encode("utf-8"))
                if written >= size:
                    break
    return written


def info_bytes(name):
    """The manual's info text unpacked: its first file and every part."""
    folder = "/usr/share/info"
    total = 0
    for path in sorted(glob.glob(os.path.join(folder, name + ".info*"))):
        opener = gzip.open if path.endswith(".gz") else open
        with opener(path, "rb") as f:
            total += len(f.read())
    if total == 0:
        sys.exit(f"import_memory.py: no info manual {name} in {folder}")
    return total


def man_bytes(page):
    env = dict(os.environ, MANWIDTH="78")
    out = subprocess.run(["man", "-P", "cat", page], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         env=env, check=True).stdout
    return len(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("lvtool")
    parser.add_argument("--before", help="another lvtool to measure beside it")
    parser.add_argument("--md-size", type=int, default=7_000_000)
    parser.add_argument("--info", nargs="*", default=["coreutils", "texinfo"])
    parser.add_argument("--man", nargs="*", default=["bash", "ls"])
    parser.add_argument("--runs", type=int, default=5)
    opts = parser.parse_args()
    require_time("import_memory.py")
    tools = [("lvtool", os.path.abspath(opts.lvtool))]
    if opts.before:
        tools.insert(0, ("before", os.path.abspath(opts.before)))
    work = tempfile.mkdtemp(prefix="import-memory-")
    try:
        md = os.path.join(work, "text.md")
        inputs = {"md": markdown_input(md, opts.md_size)}
        for name in opts.info:
            inputs["info " + name] = info_bytes(name)
        for page in opts.man:
            inputs["man " + page] = man_bytes(page)
        # The card file decompile reads: the Markdown, imported by the lvtool measured.
        for label, tool in tools:
            os.makedirs(os.path.join(work, label))
            subprocess.run([tool, "import", "md", md, "-o", os.path.join(work, label, "text.lvc")],
                           stdout=subprocess.DEVNULL, check=True)
        inputs["decompile"] = os.path.getsize(os.path.join(work, "lvtool", "text.lvc"))

        def lvtool_runs(label, tool):
            out = os.path.join(work, label)
            runs = [("floor", [tool, "--version"]),
                    ("md", [tool, "import", "md", md, "-o", os.path.join(out, "md.lvc")])]
            for name in opts.info:
                runs.append(("info " + name,
                             [tool, "import", "info", name, "-o", os.path.join(out, name + ".lvc")]))
            for page in opts.man:
                runs.append(("man " + page,
                             [tool, "import", "man", page, "-o", os.path.join(out, page + ".lvc")]))
            runs.append(("decompile", [tool, "decompile", os.path.join(out, "text.lvc"), "-o",
                                       os.path.join(out, "text.lvs")]))
            return runs

        peers = [("info " + name, ["info", "--subnodes", "-o", os.devnull, "-f", name]) for name in opts.info]
        man_env = dict(os.environ, MANWIDTH="78")
        peers += [("man " + page, ["man", "-P", "cat", page]) for page in opts.man]

        peaks = {}  # (who, what) -> [KB]
        for _ in range(opts.runs):
            for label, tool in tools:
                for what, argv in lvtool_runs(label, tool):
                    peaks.setdefault((label, what), []).append(timed(argv).kb)
            for what, argv in peers:
                peaks.setdefault(("peer", what), []).append(timed(argv, env=man_env).kb)

        def median(who, what):
            runs = peaks.get((who, what))
            return statistics.median(runs) if runs else None

        print(f"peak resident memory, medians of {opts.runs} rounds; B/B: bytes a byte of input")
        print(f"lvtool --version: {median('lvtool', 'floor'):.0f} KB"
              + (f" (before: {median('before', 'floor'):.0f} KB)" if opts.before else ""))
        # B/B: the whole peak a byte of input; over: what the run adds to the floor.
        head = f"{'':16} {'input':>11} {'lvtool KB':>10} {'B/B':>6} {'over':>6}"
        if opts.before:
            head += f" {'before KB':>10} {'B/B':>6} {'over':>6}"
        head += f" {'peer KB':>9}"
        print(head)

        def per_byte(kb, floor, size):
            return f" {kb:>10.0f} {kb * 1024 / size:>6.1f} {max(kb - floor, 0) * 1024 / size:>6.1f}"

        for what, size in inputs.items():
            line = f"{what:16} {size:>11,}" + per_byte(median("lvtool", what),
                                                       median("lvtool", "floor"), size)
            if opts.before:
                line += per_byte(median("before", what), median("before", "floor"), size)
            peer = median("peer", what)
            line += f" {peer:>9.0f}" if peer is not None else f" {'':>9}"
            print(line)
        if opts.before:
            names = sorted(os.listdir(os.path.join(work, "lvtool")))
            _, mismatch, errors = filecmp.cmpfiles(os.path.join(work, "before"),
                                                   os.path.join(work, "lvtool"), names, shallow=False)
            print("files written: " + ("the same bytes" if not mismatch and not errors
                                       else "differ: " + " ".join(mismatch + errors)))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
