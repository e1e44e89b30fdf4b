#!/usr/bin/env python3
"""Time and peak memory of `lvtool check` on a card file that links N other card
files (each of --cards cards of --lines lines, a keyword a card), for several N: the cost of
following links into other files, per linked file.

    bench/check_links.py build/lvtool
    bench/check_links.py build/lvtool --files 300 1000 3000 --cards 12
"""

import argparse
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time


def linked_source(cards, lines_a_card):
    lines = ["@title Linked"]
    for c in range(cards):
        lines += [f"@card c{c}", f"@keywords word{c}"]
        lines += [f"Line {n} of card {c} of a linked file, as long as a line of prose."
                  for n in range(lines_a_card)]
    return "\n".join(lines) + "\n"


def main_source(files, cards):
    lines = ["@title Links", "@card top"]
    for f in range(files):
        # One link by card number and one by keyword into every file.
        lines.append(f"[file {f}](=f{f},N={1 + f % cards}) [word](=f{f},K=word{f % cards})")
        if (f + 1) % 60 == 0 and f + 1 < files:
            lines += [f"@card more{f}", f"@keywords more{f}"]
    return "\n".join(lines) + "\n"


def build(lvtool, folder, name, text):
    source = os.path.join(folder, name + ".lvs")
    with open(source, "w") as out:
        out.write(text)
    subprocess.run([lvtool, "build", source, "-o", os.path.join(folder, name + ".lvc")],
                   check=True, stdout=subprocess.DEVNULL)


def timed_check(lvtool, path):
    """Wall time in ms and the peak resident memory in KB of one check."""
    start = time.perf_counter()
    pid = os.posix_spawn(lvtool, [lvtool, "check", path], os.environ,
                         file_actions=[(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)])
    _, status, usage = os.wait4(pid, 0)
    elapsed = (time.perf_counter() - start) * 1000.0
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"check_links.py: lvtool check {path} failed")
    return elapsed, usage.ru_maxrss


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("lvtool")
    parser.add_argument("--files", type=int, nargs="+", default=[300, 1000, 3000])
    parser.add_argument("--cards", type=int, default=12)
    parser.add_argument("--lines", type=int, default=40, help="text lines a card of a linked file")
    parser.add_argument("--runs", type=int, default=5)
    opts = parser.parse_args()
    lvtool = os.path.abspath(opts.lvtool)
    with tempfile.TemporaryDirectory(prefix="lv-check-links-") as folder:
        build(lvtool, folder, "template", linked_source(opts.cards, opts.lines))
        with open(os.path.join(folder, "template.lvc"), "rb") as f:
            linked = f.read()
        print(f"{'linked files':>12}{'time':>11}{'per file':>11}{'peak memory':>14}")
        for files in opts.files:
            for f in range(files):
                with open(os.path.join(folder, f"f{f}.lvc"), "wb") as out:
                    out.write(linked)
            build(lvtool, folder, "main", main_source(files, opts.cards))
            runs = [timed_check(lvtool, os.path.join(folder, "main.lvc")) for _ in range(opts.runs)]
            ms = statistics.median(r[0] for r in runs)
            kb = statistics.median(r[1] for r in runs)
            print(f"{files:12}{ms:8.1f} ms{ms * 1000 / files:8.1f} us{kb:11.0f} KB")


if __name__ == "__main__":
    sys.exit(main())
