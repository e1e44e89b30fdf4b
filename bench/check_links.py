#!/usr/bin/env python3
"""Time and peak memory of `lvtool check` on a card file that links N other card
files (each of --cards cards of --lines lines, a keyword a card), for several N: the cost of
following links into other files, per linked file.

    bench/check_links.py build/lvtool
    bench/check_links.py build/lvtool --files 300 1000 3000 --cards 12 --before /tmp/old/lvtool

With --before, the other lvtool checks the same files in the same rounds, each
first in every other round. "Per file" is what a linked file adds to the whole
check: the difference to the smallest N, divided by the files added (start-up is
the same for every N; the checked file's own text grows with its links). "A linked
file" is what reading the linked file alone costs: the check of the same text with
every link into one file is run in the same rounds, and the difference, divided by
the N - 1 files it does not read, is the linked files' own share. With strace
installed, the system calls of a linked file are counted the same way, and with
--instructions (valgrind) its instructions. "Syscalls"
is bench_file_calls (built beside the benchmarks) making the same system
calls for the same files and nothing else, in the same rounds: the kernel's share.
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


def linked_source(cards, lines_a_card):
    lines = ["@title Linked"]
    for c in range(cards):
        lines += [f"@card c{c}", f"@keywords word{c}"]
        lines += [f"Line {n} of card {c} of a linked file, as long as a line of prose."
                  for n in range(lines_a_card)]
    return "\n".join(lines) + "\n"


def file_name(f):
    # One width for every name: the text of a link is as long whichever file it names.
    return f"f{f:05}"


def main_source(files, cards, into_one=False):
    lines = ["@title Links", "@card top"]
    for f in range(files):
        # One link by card number and one by keyword into every file. Into one file, the
        # digits of the names move to the shown text: the same characters, as many of
        # each, so that the text is stored and decoded alike.
        number = f"{f:05}"
        if into_one:
            shown, name = f"{number} {number} {number}", file_name(0)
        else:
            shown, name = f"{number} {file_name(0)[1:]} {file_name(0)[1:]}", file_name(f)
        lines.append(f"[file {shown}](={name},N={1 + f % cards}) [word](={name},K=word{f % cards})")
        if (f + 1) % 60 == 0 and f + 1 < files:
            lines += [f"@card more{f}", f"@keywords more{f}"]
    return "\n".join(lines) + "\n"


def build(lvtool, folder, name, text):
    source = os.path.join(folder, name + ".lvs")
    with open(source, "w") as out:
        out.write(text)
    subprocess.run([lvtool, "build", source, "-o", os.path.join(folder, name + ".lvc")],
                   check=True, stdout=subprocess.DEVNULL)


def system_calls(argv):
    """The system calls of a run of argv, counted by strace."""
    with tempfile.NamedTemporaryFile("r") as report:
        subprocess.run(["strace", "-f", "-c", "-o", report.name, *argv], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for line in report.read().splitlines():
            fields = line.split()
            if fields and fields[-1] == "total":
                return int(fields[3])
    sys.exit("check_links.py: no total in the strace report")


def instructions(argv):
    """The instructions a run of argv carries out, counted by callgrind (valgrind)."""
    done = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", *argv],
                          check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    for line in done.stderr.splitlines():
        if "refs:" in line:
            return int(line.split()[-1].replace(",", ""))
    sys.exit("check_links.py: no instruction count from callgrind")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("lvtool")
    parser.add_argument("--before", help="another lvtool to measure beside it")
    parser.add_argument("--files", type=int, nargs="+", default=[300, 1000, 3000])
    parser.add_argument("--cards", type=int, default=12)
    parser.add_argument("--lines", type=int, default=40, help="text lines a card of a linked file")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--instructions", action="store_true",
                        help="count the instructions of a linked file too (valgrind, slow)")
    parser.add_argument("--file-calls", help="bench_file_calls (default: build/bench/ beside lvtool)")
    opts = parser.parse_args()
    file_calls = opts.file_calls or os.path.join(os.path.dirname(os.path.abspath(opts.lvtool)),
                                                 "bench", "bench_file_calls")
    if not os.access(file_calls, os.X_OK):
        file_calls = None
    require_time("check_links.py")
    tools = [("lvtool", os.path.abspath(opts.lvtool))]
    if opts.before:
        tools.insert(0, ("before", os.path.abspath(opts.before)))
    count_calls = shutil.which("strace") is not None
    with tempfile.TemporaryDirectory(prefix="lv-check-links-") as folder:
        build(tools[-1][1], folder, "template", linked_source(opts.cards, opts.lines))
        with open(os.path.join(folder, "template.lvc"), "rb") as f:
            linked = f.read()
        figures = {}
        made = 0
        for files in sorted(opts.files):
            for f in range(made, files):
                with open(os.path.join(folder, file_name(f) + ".lvc"), "wb") as out:
                    out.write(linked)
            made = max(made, files)
            build(tools[-1][1], folder, "main", main_source(files, opts.cards))
            build(tools[-1][1], folder, "one", main_source(files, opts.cards, into_one=True))
            checks = {kind: os.path.join(folder, kind + ".lvc") for kind in ("main", "one")}
            runs = {(name, kind): [] for name, _ in tools for kind in checks}
            paths = [os.path.join(folder, file_name(f) + ".lvc") for f in range(files)]
            alone = {"main": [file_calls, *paths], "one": [file_calls, paths[0]]} if file_calls else {}
            runs.update({("calls alone", kind): [] for kind in alone})
            for round_ in range(opts.runs):
                for name, lvtool in tools if round_ % 2 == 0 else reversed(tools):
                    for kind, path in checks.items():
                        runs[(name, kind)].append(timed([lvtool, "check", path]))
                for kind, argv in alone.items():
                    runs[("calls alone", kind)].append(timed(argv))
            for kind in alone:
                figures[("calls alone", kind, files)] = [
                    statistics.median(getattr(r, field) for r in runs[("calls alone", kind)])
                    for field in ("ms", "cpu_ms", "kb")]
            for name, lvtool in tools:
                for kind in checks:
                    figures[(name, kind, files)] = [
                        statistics.median(getattr(r, field) for r in runs[(name, kind)])
                        for field in ("ms", "cpu_ms", "kb")]
                if count_calls:
                    calls = {kind: system_calls([lvtool, "check", path])
                             for kind, path in checks.items()}
                    figures[(name, "calls", files)] = (calls["main"] - calls["one"]) / (files - 1)
                if opts.instructions:
                    counts = {kind: instructions([lvtool, "check", path])
                              for kind, path in checks.items()}
                    figures[(name, "instructions", files)] = (counts["main"] - counts["one"]) / (files - 1)
        floor = statistics.median(timed(["/bin/true"]).ms for _ in range(opts.runs))
        first = min(opts.files)

        def us(ms):
            return f"{ms * 1000:8.1f} us"

        def per_file(name, files, field):
            if files == first:
                return ""
            return us((figures[(name, "main", files)][field] - figures[(name, "main", first)][field])
                      / (files - first))

        def alone(name, files, field):
            return us((figures[(name, "main", files)][field] - figures[(name, "one", files)][field])
                      / (files - 1))

        print(f"{'':8}{'linked files':>12}{'time':>11}{'CPU':>11}{'per file':>11}"
              f"{'into one':>11}{'a linked file: time':>21}{'CPU':>11}"
              f"{'calls' if count_calls else '':>7}{'peak memory':>14}"
              f"{'instructions' if opts.instructions else '':>14}")
        for name, _ in tools:
            for files in sorted(opts.files):
                ms, cpu, kb = figures[(name, "main", files)]
                one_cpu = figures[(name, "one", files)][1]
                calls = f"{figures[(name, 'calls', files)]:7.2f}" if count_calls else f"{'':7}"
                print(f"{name:8}{files:12}{ms:8.1f} ms{cpu:8.1f} ms{per_file(name, files, 1):>11}"
                      f"{one_cpu:8.1f} ms{alone(name, files, 0):>21}{alone(name, files, 1):>11}"
                      f"{calls}{kb:11.0f} KB"
                      + (f"{figures[(name, 'instructions', files)]:14.0f}" if opts.instructions else ""))
        if file_calls:
            for files in sorted(opts.files):
                ms, cpu, _ = figures[("calls alone", "main", files)]
                print(f"{'syscalls':8}{files:12}{ms:8.1f} ms{cpu:8.1f} ms{'':22}"
                      f"{alone('calls alone', files, 0):>21}{alone('calls alone', files, 1):>11}")
        print(f"floor (/bin/true through GNU time, same run): {floor:.1f} ms; load {os.getloadavg()[0]:.1f}")
        print("per file: CPU a linked file adds to the check; into one: CPU of the same text with "
              "every link into one file;\na linked file: the difference, what reading a linked file "
              "costs alone (and its system calls);\nsyscalls: bench_file_calls making those system calls "
              "for the same files and nothing else")


if __name__ == "__main__":
    sys.exit(main())
