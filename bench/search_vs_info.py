#!/usr/bin/env python3
"""Search and the index prompt of lv beside GNU info's on the same manuals, on an
80 x 25 pseudo-terminal, the programs taking turns in every round (medians of
--runs):

  search      a text no node holds, from the first node (lv's / and info's s,
              a regular expression search in info 6), from Enter to the last
              byte of the answer; the first search after start and the one
              after it (an empty text repeats the last search in both)
  index open  from the key that opens the index prompt (i in both) to the last
              byte of the prompt
  index key   each letter of --typed typed into the index prompt, from the key
              to the last byte of its answer (lv narrows its list and draws
              it; info echoes the letter)

The manuals: --manual (default coreutils, the largest info manual installed
here), and one made here with 10,000 index entries (a texinfo source written
by this script, formatted by makeinfo), which info reads as makeinfo wrote it
and lv reads imported by `lvtool import info`.

    bench/search_vs_info.py build/lv build/lvtool
    bench/search_vs_info.py build/lv build/lvtool --before OLD_LV   # an earlier lv in the same rounds
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup import read_until_quiet, spawn  # noqa: E402

ESC, CTRL_G, ENTER = b"\x1b", b"\x07", b"\r"
ABSENT = "qzxv nowhere jkwq"
QUIET = 0.05

WORDS = ["sort", "numeric", "file", "directory", "link", "symbolic", "time", "date", "format",
         "output", "input", "line", "field", "separator", "byte", "character", "mode", "owner",
         "group", "permission", "size", "block", "device", "system", "process", "signal", "exit",
         "status", "option", "argument", "pattern", "string", "number", "table", "column", "width",
         "locale", "encoding", "error", "warning", "copy", "move", "remove", "create", "change",
         "list", "print", "read", "write", "merge", "split", "join", "compare", "count", "hash",
         "checksum", "backup", "suffix", "prefix", "name", "path", "root", "user", "context"]


def index_terms(count):
    """count distinct index terms made as bench/TenThousandKeywords.h makes its keywords."""
    seed = 7
    taken = set()
    terms = []

    def word():
        nonlocal seed
        seed = (seed * 1103515245 + 12345) % (1 << 32)
        return WORDS[(seed >> 16) % len(WORDS)]

    while len(terms) < count:
        form = (seed >> 8) % 4
        if form == 0:
            term = f"{word()} {word()}"
        elif form == 1:
            term = f"--{word()}-{word()}"
        elif form == 2:
            term = f"{word()} of {word()}"
        else:
            term = f"{word()} {word()} {word()}"
        # A repeated term is numbered as a word of its own: info takes " <N>" as
        # its own mark of the Nth entry of a term, so that would not be a term.
        base, n = term, 2
        while term in taken:
            term = f"{base} {n}"
            n += 1
        taken.add(term)
        terms.append(term)
    return terms


def made_manual(folder, entries=10000, nodes=100):
    """An info manual of nodes nodes holding entries index entries, and its index node."""
    terms = index_terms(entries)
    per_node = entries // nodes
    lines = ["\\input texinfo", "@setfilename keywords.info", "@settitle Keywords", "",
             "@node Top", "@top Keywords", "", "@menu"]
    lines += [f"* Node {n}::" for n in range(nodes)] + ["* Index::", "@end menu", ""]
    for n in range(nodes):
        lines += [f"@node Node {n}", f"@chapter Node {n}"]
        for term in terms[n * per_node:(n + 1) * per_node]:
            lines.append("@cindex " + term.replace("@", "@@").replace("{", "@{").replace("}", "@}"))
        lines += [f"A node that {per_node} index entries name.", ""]
    lines += ["@node Index", "@unnumbered Index", "@printindex cp", "@bye", ""]
    source = os.path.join(folder, "keywords.texi")
    with open(source, "w") as out:
        out.write("\n".join(lines))
    subprocess.run(["makeinfo", "--no-split", "-o", os.path.join(folder, "keywords.info"), source],
                   check=True, cwd=folder)
    return os.path.join(folder, "keywords.info")


def installed_manual(name):
    out = subprocess.run(["info", "-w", name], capture_output=True, text=True).stdout.strip()
    if not out or not os.path.exists(out):
        sys.exit(f"search_vs_info.py: info finds no manual {name}")
    return out


def imported(lvtool, manual, folder, name):
    out = os.path.join(folder, name + ".lvc")
    subprocess.run([lvtool, "import", "info", manual, "-o", out], check=True,
                   stdout=subprocess.DEVNULL)
    return out


def timed(master, data):
    """Writes data; ms from it to the last byte of the answer (None for no answer)."""
    start = time.perf_counter()
    os.write(master, data)
    _, last = read_until_quiet(master, QUIET)
    return None if last is None else (last - start) * 1000.0


def type_slowly(master, text):
    for ch in text:
        os.write(master, ch.encode())
        read_until_quiet(master, QUIET)


def search_session(argv, search_key, dismiss, quit_keys):
    """(first search ms, second search ms) of one run."""
    pid, master, _ = spawn(argv)
    read_until_quiet(master, 0.3)
    os.write(master, search_key)
    read_until_quiet(master, QUIET)
    type_slowly(master, ABSENT)
    first = timed(master, ENTER)
    os.write(master, dismiss)
    read_until_quiet(master, QUIET)
    os.write(master, search_key)
    read_until_quiet(master, QUIET)
    second = timed(master, ENTER)
    end(pid, master, dismiss + quit_keys)
    return first, second


def index_session(argv, typed, cancel, quit_keys):
    """(ms to open the index prompt, ms for each letter typed) of one run."""
    pid, master, _ = spawn(argv)
    read_until_quiet(master, 0.3)
    opened = timed(master, b"i")
    letters = [timed(master, ch.encode()) for ch in typed]
    end(pid, master, cancel + quit_keys)
    return opened, letters


def end(pid, master, keys):
    os.write(master, keys)
    read_until_quiet(master, 0.2)
    try:
        os.kill(pid, 9)
    except ProcessLookupError:
        pass
    os.waitpid(pid, 0)
    os.close(master)


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else float("nan")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("lv")
    parser.add_argument("lvtool")
    parser.add_argument("--manual", default="coreutils")
    parser.add_argument("--typed", default="sort")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--before", help="another lv (say, an earlier build) run in the same rounds")
    opts = parser.parse_args()
    for tool in ("info", "makeinfo"):
        if not shutil.which(tool):
            sys.exit(f"search_vs_info.py: {tool} is not installed")
    folder = tempfile.mkdtemp(prefix="lv-search-")
    try:
        made = made_manual(folder)
        manuals = [(opts.manual, installed_manual(opts.manual)), ("10,000 index entries", made)]
        viewers = [("lv", os.path.abspath(opts.lv))]
        if opts.before:
            viewers.append(("lv before", os.path.abspath(opts.before)))
        info = shutil.which("info")
        for title, manual in manuals:
            card_file = imported(opts.lvtool, manual, folder, "manual")
            programs = [(name, [path, card_file], b"/", ESC, ESC, ESC)
                        for name, path in viewers]
            programs.append(("info", [info, "-f", manual], b"s", CTRL_G, b"q", CTRL_G))
            results = {name: {"first": [], "second": [], "open": [], "key": []}
                       for name, *_ in programs}
            for _ in range(opts.runs):
                for name, argv, search_key, dismiss, quit_keys, cancel in programs:
                    first, second = search_session(argv, search_key, dismiss, quit_keys)
                    results[name]["first"].append(first)
                    results[name]["second"].append(second)
                    opened, letters = index_session(argv, opts.typed, cancel, quit_keys)
                    results[name]["open"].append(opened)
                    results[name]["key"].extend(letters)
            print(f"{title} ({os.path.basename(manual)}), medians of {opts.runs} runs, ms:")
            print(f"  {'':10} {'search':>8} {'again':>8} {'index open':>11} {'index key':>10}")
            for name, *_ in programs:
                r = results[name]
                print(f"  {name:10} {median(r['first']):8.2f} {median(r['second']):8.2f} "
                      f"{median(r['open']):11.2f} {median(r['key']):10.2f}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
