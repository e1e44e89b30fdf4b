#!/usr/bin/env python3
"""CPU time, bytes and time to the last byte a key costs lv, beside the peers on
the same text (less, GNU info and pinfo, each where installed), on an 80 x 25
pseudo-terminal: line scrolls (down and up in turn) and pages (down and up in
turn). Each program is started, sent --keys keys one at a time (each once the
answer to the one before has arrived) and quit. A run that starts and quits
without keys is taken off, so what is left is the keys' own CPU time. The
programs take turns in every round; medians of --runs.

The text is the first 120 lines of --text (default: the GPL): a card file of one
card, no links, for lv (so its arrows scroll), the lines as they are for less,
and an info file of one node for info and pinfo. info's arrows move its cursor,
so an init file binds them to its one-line scrolls (down-line, up-line).

A key is sent as a terminal in the program's modes sends it: Up and Down in
their application form (ESC O A) once the program switched cursor keys to it
(ESC [ ? 1 h), as less and pinfo do. An answer that rings the bell means the
program did not take the key as meant; the script says so.

The floor is the same round trip with a program that answers each key at once
(dd echoing what it reads on a raw terminal), measured in the same rounds.

    bench/keys.py build/lv build/lvtool
    bench/keys.py build/lv build/lvtool --before OLD_LV   # an earlier lv in the same rounds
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

DOWN, UP = b"\x1b[B", b"\x1b[A"
PGDN, PGUP = b"\x1b[6~", b"\x1b[5~"
APPLICATION_FORM = {DOWN: b"\x1bOB", UP: b"\x1bOA"}
CURSOR_KEYS_APPLICATION, CURSOR_KEYS_NORMAL = b"\x1b[?1h", b"\x1b[?1l"


def application_cursor_keys(output, was):
    """Whether the terminal's cursor keys send their application form after output."""
    on, off = output.rfind(CURSOR_KEYS_APPLICATION), output.rfind(CURSOR_KEYS_NORMAL)
    return was if on < 0 and off < 0 else on > off


def session(argv, keys, quit_key):
    """(CPU seconds, bytes after the first paint, per-key latencies in ms, bells) of one run."""
    pid, master, _ = spawn(argv)
    first, _ = read_until_quiet(master)
    application = application_cursor_keys(first, False)
    sent_bytes = 0
    bells = 0
    latencies = []
    for key in keys:
        start = time.perf_counter()
        os.write(master, APPLICATION_FORM.get(key, key) if application else key)
        data, last = read_until_quiet(master, 0.03)
        application = application_cursor_keys(data, application)
        sent_bytes += len(data)
        bells += b"\x07" in data
        if last is not None:
            latencies.append((last - start) * 1000.0)
    os.write(master, quit_key)
    read_until_quiet(master, 0.2)
    _, _, usage = os.wait4(pid, 0)
    os.close(master)
    return usage.ru_utime + usage.ru_stime, sent_bytes, latencies, bells


def text_lines(text_path):
    with open(text_path, encoding="utf-8", errors="replace") as f:
        return [line.expandtabs()[:78].encode("ascii", "replace").decode()
                for line in f.read().splitlines()[:120]]


def card_source(lines, folder):
    source = os.path.join(folder, "text.lvs")
    with open(source, "w") as out:
        out.write("@title Text\n@card text\n")
        for line in lines:
            out.write(("@" if line.startswith("@") else "") +
                      line.replace("\\", "\\\\").replace("[", "\\[").replace("]", "\\]") + "\n")
    return source


def info_file(lines, folder):
    """One node, Top, holding the lines; and the init file that binds info's arrows."""
    path = os.path.join(folder, "text.info")
    preamble = "This is text.info.\n\n"
    node = "\x1f\nFile: text.info,  Node: Top,  Up: (dir)\n\n"
    body = "\n".join(line.replace("\x1f", " ").replace("\x7f", " ") for line in lines) + "\n"
    tags = f"\x1f\nTag Table:\nNode: Top\x7f{len(preamble)}\n\x1f\nEnd Tag Table\n"
    with open(path, "w") as out:
        out.write(preamble + node + body + tags)
    keys = os.path.join(folder, "infokey")
    with open(keys, "w") as out:
        out.write("#info\n\\kd down-line\n\\ku up-line\n")
    return path, keys


def installed(name):
    return shutil.which(name, path=os.environ.get("PATH", "") + ":/usr/bin:/bin")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("lv")
    parser.add_argument("lvtool")
    parser.add_argument("--text", default="/usr/share/common-licenses/GPL-3")
    parser.add_argument("--keys", type=int, default=100)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--before", help="another lv (say, an earlier build) run in the same rounds")
    opts = parser.parse_args()
    less = installed("less")
    if not less:
        sys.exit("keys.py: less is not installed; it is the peer this benchmark runs")
    with tempfile.TemporaryDirectory(prefix="lv-keys-") as folder:
        lines = text_lines(opts.text)
        text = os.path.join(folder, "text.txt")
        with open(text, "w") as out:
            out.write("\n".join(lines) + "\n")
        card_file = os.path.join(folder, "text.lvc")
        subprocess.run([os.path.abspath(opts.lvtool), "build", card_source(lines, folder),
                        "-o", card_file], check=True, stdout=subprocess.DEVNULL)
        info_text, info_keys = info_file(lines, folder)
        # name: (argv for a run of n keys, quit key, whether it is a viewer measured)
        programs = {"lv": (lambda n: [os.path.abspath(opts.lv), card_file], b"\x1b")}
        if opts.before:
            programs["lv before"] = (lambda n: [os.path.abspath(opts.before), card_file], b"\x1b")
        programs["less"] = (lambda n: [less, text], b"q")
        peers = ["less"]
        if installed("info"):
            programs["info"] = (lambda n: [installed("info"), "--init-file", info_keys,
                                           "-f", info_text], b"q")
            peers.append("info")
        if installed("pinfo"):
            programs["pinfo"] = (lambda n: [installed("pinfo"), "-r", info_text], b"q")
            peers.append("pinfo")
        # Answers each key at once: the round trip of the terminal and this script.
        programs["floor"] = (lambda n: ["/bin/sh", "-c", "stty raw -echo; exec dd bs=64 "
                                        f"count={n + 1} status=none"], b"q")
        # Down first: every program starts at the top. Pages go down 4 and back up, lines 20.
        cases = {"line scroll": [DOWN] * 20 + [UP, DOWN] * ((opts.keys - 20) // 2),
                 "page": ([PGDN] * 4 + [PGUP] * 4) * (opts.keys // 8)}
        print(f"{'':14}{'program':>10}{'CPU a key':>12}{'bytes a key':>13}{'to last byte':>14}")
        for name, keys in cases.items():
            cpu = {p: [] for p in programs}
            sent = {p: [] for p in programs}
            latency = {p: [] for p in programs}
            bells = {p: 0 for p in programs}
            for _ in range(opts.runs):
                for program, (argv, quit_key) in programs.items():
                    base = session(argv(0), [], quit_key)[0]
                    used, nbytes, lat, rung = session(argv(len(keys)), keys, quit_key)
                    cpu[program].append((used - base) / len(keys) * 1e6)
                    sent[program].append(nbytes / len(keys))
                    latency[program].extend(lat)
                    bells[program] += rung
            for program in programs:
                cpu_text = "" if program == "floor" else f"{statistics.median(cpu[program]):9.0f} us"
                print(f"{name:14}{program:>10}{cpu_text:>12}"
                      f"{statistics.median(sent[program]):13.1f}"
                      f"{statistics.median(latency[program]):11.2f} ms")
            fastest = min(peers, key=lambda p: statistics.median(latency[p]))
            lv_ms = statistics.median(latency["lv"])
            peer_ms = statistics.median(latency[fastest])
            print(f"{name:14}lv to the last byte {lv_ms / peer_ms:.2f} x the fastest peer "
                  f"({fastest}); CPU {statistics.median(cpu['lv']) / statistics.median(cpu['less']):.2f}"
                  " x less's")
            for program, rung in bells.items():
                if rung:
                    print(f"keys.py: {program} rang the bell on {rung} of its {name} keys: "
                          "it did not take them as meant", file=sys.stderr)


if __name__ == "__main__":
    sys.exit(main())
