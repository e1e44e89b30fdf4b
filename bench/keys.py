#!/usr/bin/env python3
"""CPU time and bytes a key costs lv, beside less on the same text, on an 80 x 25
pseudo-terminal: line scrolls (down and up in turn) and pages (down and up in
turn), each program started, sent --keys keys one at a time (each once the
answer to the one before has arrived) and quit. A run that starts and quits
without keys is taken off, so what is left is the keys' own cost. The
programs take turns in every round; medians of --runs.

The text is the first 120 lines of --text (default: the GPL), built into a card
file of one card, no links, for lv (so its arrows scroll) and given as it is to
less.

    bench/keys.py build/lv build/lvtool
    bench/keys.py build/lv build/lvtool --before OLD_LV   # an earlier lv in the same rounds
"""

import argparse
import os
import select
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup import read_until_quiet, spawn  # noqa: E402

DOWN, UP = b"\x1b[B", b"\x1b[A"
PGDN, PGUP = b"\x1b[6~", b"\x1b[5~"


def session(argv, keys, quit_key):
    """(CPU seconds, bytes after the first paint, per-key latencies in ms) of one run."""
    pid, master, _ = spawn(argv)
    read_until_quiet(master)
    sent_bytes = 0
    latencies = []
    for key in keys:
        start = time.perf_counter()
        os.write(master, key)
        data, last = read_until_quiet(master, 0.03)
        sent_bytes += len(data)
        if last is not None:
            latencies.append((last - start) * 1000.0)
    os.write(master, quit_key)
    read_until_quiet(master, 0.2)
    _, _, usage = os.wait4(pid, 0)
    os.close(master)
    return usage.ru_utime + usage.ru_stime, sent_bytes, latencies


def card_source(text_path, folder):
    with open(text_path, encoding="utf-8", errors="replace") as f:
        lines = f.read().splitlines()[:120]
    text = os.path.join(folder, "text.txt")
    with open(text, "w") as out:
        out.write("\n".join(lines) + "\n")
    source = os.path.join(folder, "text.lvs")
    with open(source, "w") as out:
        out.write("@title Text\n@card text\n")
        for line in lines:
            line = line.expandtabs()[:78].encode("ascii", "replace").decode()
            out.write(("@" if line.startswith("@") else "") +
                      line.replace("\\", "\\\\").replace("[", "\\[").replace("]", "\\]") + "\n")
    return source, text


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("lv")
    parser.add_argument("lvtool")
    parser.add_argument("--text", default="/usr/share/common-licenses/GPL-3")
    parser.add_argument("--keys", type=int, default=100)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--before", help="another lv (say, an earlier build) run in the same rounds")
    opts = parser.parse_args()
    less = subprocess.run(["sh", "-c", "command -v less"], capture_output=True,
                          text=True).stdout.strip()
    if not less:
        sys.exit("keys.py: less is not installed; it is the peer this benchmark runs")
    with tempfile.TemporaryDirectory(prefix="lv-keys-") as folder:
        source, text = card_source(opts.text, folder)
        card_file = os.path.join(folder, "text.lvc")
        subprocess.run([os.path.abspath(opts.lvtool), "build", source, "-o", card_file],
                       check=True, stdout=subprocess.DEVNULL)
        programs = {"lv": ([os.path.abspath(opts.lv), card_file], b"\x1b")}
        if opts.before:
            programs["lv before"] = ([os.path.abspath(opts.before), card_file], b"\x1b")
        programs["less"] = ([less, text], b"q")
        # Down first: both start at the top. Pages go down 4 and back up, lines 20.
        cases = {"line scroll": [DOWN] * 20 + [UP, DOWN] * ((opts.keys - 20) // 2),
                 "page": ([PGDN] * 4 + [PGUP] * 4) * (opts.keys // 8)}
        print(f"{'':18}{'program':>10}{'CPU a key':>12}{'bytes a key':>13}{'to last byte':>14}")
        for name, keys in cases.items():
            cpu = {p: [] for p in programs}
            sent = {p: [] for p in programs}
            latency = {p: [] for p in programs}
            for _ in range(opts.runs):
                for program, (argv, quit_key) in programs.items():
                    base, _, _ = session(argv, [], quit_key)
                    used, nbytes, lat = session(argv, keys, quit_key)
                    cpu[program].append((used - base) / len(keys) * 1e6)
                    sent[program].append(nbytes / len(keys))
                    latency[program].extend(lat)
            for program in programs:
                print(f"{name:18}{program:>10}{statistics.median(cpu[program]):9.0f} us"
                      f"{statistics.median(sent[program]):13.1f}"
                      f"{statistics.median(latency[program]):11.2f} ms")


if __name__ == "__main__":
    sys.exit(main())
