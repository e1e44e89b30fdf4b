#!/usr/bin/env python3
"""One lookup across the help library, start to first paint: `lv -k WORD` beside
`info --apropos=WORD` and `man -k WORD` (start to exit, their answer written to a
pipe), and `lv NAME` against `lv NAME.SECTION` for a man page (and against an
older lv's `lv NAME` with --before); medians of --runs, all measured in the same
run, one after the other in every round.

The library is the one XDG_DATA_HOME gives (or --library-home): import the info
manuals and man sections 1 and 8 into a library of its own first, say

    XDG_DATA_HOME=/tmp/lib build/lvtool import info --all
    XDG_DATA_HOME=/tmp/lib build/lvtool import man --all 1 8
    bench/library_lookup.py build/lv --library-home /tmp/lib --word compress --page ls
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup import run_viewer  # noqa: E402  (start to first paint on a pseudo-terminal)


def run_peer(argv):
    """Start to exit of a command whose answer goes to a pipe; (ms, lines)."""
    start = time.perf_counter()
    out = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    return (time.perf_counter() - start) * 1000.0, out.count(b"\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("lv")
    parser.add_argument("--library-home", help="XDG_DATA_HOME of the library (default: as set)")
    parser.add_argument("--word", default="compress")
    parser.add_argument("--page", default="ls", help="a man page of the library, named without its section")
    parser.add_argument("--section", default="1")
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--before", help="an older lv, whose `lv NAME` is measured in the same rounds")
    opts = parser.parse_args()
    if opts.library_home:
        os.environ["XDG_DATA_HOME"] = opts.library_home
    os.environ["LV_NO_IMPORT"] = "1"   # the lookups, not an import, are measured
    lv = os.path.abspath(opts.lv)
    lvtool = os.path.join(os.path.dirname(lv), "lvtool")
    found = subprocess.run([lvtool, "apropos", opts.word], stdout=subprocess.PIPE).stdout.count(b"\n")
    rows = {"lv -k": [], "info --apropos": [], "man -k": [], "lv NAME": [], "lv NAME.SECTION": []}
    counts = {"lv -k": found}
    for _ in range(opts.runs):
        rows["lv -k"].append(run_viewer([lv, "-k", opts.word])[0])
        ms, counts["info --apropos"] = run_peer(["info", "--apropos=" + opts.word])
        rows["info --apropos"].append(ms)
        ms, counts["man -k"] = run_peer(["man", "-k", opts.word])
        rows["man -k"].append(ms)
        # Each first in every other round, so that neither gains from the order.
        pair = [("lv NAME", opts.page), ("lv NAME.SECTION", opts.page + "." + opts.section)]
        for name, arg in pair if len(rows["lv NAME"]) % 2 == 0 else reversed(pair):
            rows[name].append(run_viewer([lv, arg])[0])
        if opts.before:
            rows.setdefault("lv NAME, before", []).append(run_viewer([os.path.abspath(opts.before), opts.page])[0])
    median = {name: statistics.median(ms) for name, ms in rows.items()}
    print(f"library: {os.environ.get('XDG_DATA_HOME', '~/.local/share')}/lanternview, word '{opts.word}'")
    for name in ("lv -k", "info --apropos", "man -k"):
        print(f"{name:18}{median[name]:9.2f} ms  {counts[name]:6d} matches")
    faster = min(median["info --apropos"], median["man -k"])
    print(f"lv -k against the faster peer: {faster / median['lv -k']:.1f} x faster")
    for name in ("lv NAME", "lv NAME.SECTION", "lv NAME, before"):
        if name in median:
            print(f"{name:18}{median[name]:9.2f} ms  ({opts.page + '.' + opts.section if name == 'lv NAME.SECTION' else opts.page})")
    print(f"lv NAME - lv NAME.SECTION: {median['lv NAME'] - median['lv NAME.SECTION']:+.2f} ms")


if __name__ == "__main__":
    sys.exit(main())
