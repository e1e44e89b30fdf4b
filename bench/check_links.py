#!/usr/bin/env python3
"""Time and peak memory of `lvtool check` on a card file that links N other card
files (each of --cards cards of --lines lines, a keyword a card), for several N: the cost of
following links into other files, per linked file.

    bench/check_links.py build/lvtool
    bench/check_links.py build/lvtool --files 300 1000 3000 --cards 12 --before /tmp/old/lvtool

With --before, the other lvtool checks the same files in the same rounds, each
first in every other round. "Per file" is the time a linked file adds: the
difference to the smallest N, divided by the files added (start-up and the
checked file's own cards are the same for every N but for its links).
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from peak import require_time, timed  # noqa: E402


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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("lvtool")
    parser.add_argument("--before", help="another lvtool to measure beside it")
    parser.add_argument("--files", type=int, nargs="+", default=[300, 1000, 3000])
    parser.add_argument("--cards", type=int, default=12)
    parser.add_argument("--lines", type=int, default=40, help="text lines a card of a linked file")
    parser.add_argument("--runs", type=int, default=5)
    opts = parser.parse_args()
    require_time("check_links.py")
    tools = [("lvtool", os.path.abspath(opts.lvtool))]
    if opts.before:
        tools.insert(0, ("before", os.path.abspath(opts.before)))
    with tempfile.TemporaryDirectory(prefix="lv-check-links-") as folder:
        build(tools[-1][1], folder, "template", linked_source(opts.cards, opts.lines))
        with open(os.path.join(folder, "template.lvc"), "rb") as f:
            linked = f.read()
        figures = {}
        for files in sorted(opts.files):
            for f in range(files):
                with open(os.path.join(folder, f"f{f}.lvc"), "wb") as out:
                    out.write(linked)
            build(tools[-1][1], folder, "main", main_source(files, opts.cards))
            runs = {name: [] for name, _ in tools}
            for round_ in range(opts.runs):
                for name, lvtool in tools if round_ % 2 == 0 else reversed(tools):
                    runs[name].append(timed([lvtool, "check", os.path.join(folder, "main.lvc")]))
            for name, _ in tools:
                figures[(name, files)] = [statistics.median(getattr(r, field) for r in runs[name])
                                          for field in ("ms", "cpu_ms", "kb")]
        floor = statistics.median(timed(["/bin/true"]).ms for _ in range(opts.runs))
        first = min(opts.files)

        def per_file(name, files, field):
            if files == first:
                return ""
            return f"{(figures[(name, files)][field] - figures[(name, first)][field]) * 1000 / (files - first):8.1f} us"

        print(f"{'':8}{'linked files':>12}{'time':>11}{'per file':>11}{'CPU':>11}{'per file':>11}"
              f"{'peak memory':>14}")
        for name, _ in tools:
            for files in sorted(opts.files):
                ms, cpu, kb = figures[(name, files)]
                print(f"{name:8}{files:12}{ms:8.1f} ms{per_file(name, files, 0):>11}{cpu:8.1f} ms"
                      f"{per_file(name, files, 1):>11}{kb:11.0f} KB")
        print(f"floor (/bin/true through GNU time, same run): {floor:.1f} ms")


if __name__ == "__main__":
    sys.exit(main())
