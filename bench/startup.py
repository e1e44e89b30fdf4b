#!/usr/bin/env python3
"""Start to first paint, bytes of the first paint and peak memory of lv on an
80 x 25 pseudo-terminal (medians of --runs), beside less showing the same text
and the floor of starting any program there (fork and exec of /bin/true), all
three measured in the same run, one after the other in every round.

less reads the card file's text as `lvtool decompile` gives it (lvtool is
looked for beside lv), or the file given with --text.

    bench/startup.py build/lv build/examples/lanternview.lvc
    bench/startup.py --tmux build/lv build/examples/lanternview.lvc

With --tmux, every round also runs lv as if it ran in a pane of a tmux server of
the benchmark's own (TMUX and TMUX_PANE set), so that it reads that pane's cursor
and contents before its first paint: once in a pane whose cursor is on a word
(--word, a keyword of the card file) and once in an empty one; the differences to
the first paint outside tmux are printed, and so are the tmux client program
alone (`tmux -V`) and the one client that asks for the pane, from Python, beside
the floor. With --before OTHER_LV, another build of lv runs in the same rounds
(outside and inside tmux), for figures before and after a change.
"""

import argparse
import fcntl
import os
import select
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time


def spawn(argv, tmux_env=None):
    """Runs argv on a new pseudo-terminal of 80 x 25; (pid, master fd, start time)."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8")
    for name in ("TMUX", "TMUX_PANE", "LV_TMUX_PANE"):
        env.pop(name, None)
    env.update(tmux_env or {})
    # posix_spawn (vfork-like) so that peak memory is the program's own, not a
    # copy of this script's; in its own session, the terminal opened first
    # becomes its controlling terminal.
    path = os.ttyname(slave)
    actions = [(os.POSIX_SPAWN_OPEN, 0, path, os.O_RDWR, 0),
               (os.POSIX_SPAWN_DUP2, 0, 1), (os.POSIX_SPAWN_DUP2, 0, 2),
               (os.POSIX_SPAWN_CLOSE, master)]
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, env, file_actions=actions, setsid=True)
    os.close(slave)
    return pid, master, start


def read_until_quiet(master, quiet_s=0.15):
    """Bytes read and the time the last of them arrived, once quiet_s passes without more."""
    data = b""
    last = None
    while True:
        ready, _, _ = select.select([master], [], [], quiet_s)
        if not ready:
            return data, last
        try:
            chunk = os.read(master, 65536)
        except OSError:
            return data, last
        if not chunk:
            return data, last
        data += chunk
        last = time.perf_counter()


def run_viewer(argv, tmux_env=None, quit_key=b"\x1b"):
    pid, master, start = spawn(argv, tmux_env)
    data, last = read_until_quiet(master)
    # Peak memory of the program itself while it waits for a key (the
    # resource usage reported at its end counts the image before exec too).
    with open(f"/proc/{pid}/status") as status:
        peak = next(int(line.split()[1]) for line in status if line.startswith("VmHWM:"))
    os.write(master, quit_key)
    read_until_quiet(master, 0.5)
    os.waitpid(pid, 0)
    os.close(master)
    return (last - start) * 1000.0, len(data), peak


def run_floor():
    pid, master, start = spawn(["/bin/true"])
    os.waitpid(pid, 0)
    end = time.perf_counter()
    os.close(master)
    return (end - start) * 1000.0


PANE_QUERY = ["display-message", "-p", "#{cursor_x} #{cursor_y} #{pane_width} #{pane_height}",
              ";", "capture-pane", "-p", "-e", "-N"]


def tmux_server(word):
    """A tmux server of its own with two 80 x 25 panes, the cursor on word in the
    first and on nothing in the second: (environment for a program in each pane,
    command that ends the server)."""
    socket = f"lv-bench-{os.getpid()}"
    tmux = ["tmux", "-L", socket]
    back = len(word)
    subprocess.run(tmux + ["-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25",
                           f"printf 'help on {word}\\033[{back}D'; sleep 3600"], check=True)
    subprocess.run(tmux + ["new-window", "-d", "sleep 3600"], check=True)
    panes = subprocess.run(tmux + ["list-panes", "-s", "-F", "#{socket_path},#{pid},0 #{pane_id}"],
                           check=True, capture_output=True, text=True).stdout.split()
    # Each pane has painted what it shows before lv asks for it.
    time.sleep(0.3)
    envs = [{"TMUX": panes[i], "TMUX_PANE": panes[i + 1]} for i in (0, 2)]
    return envs, tmux + ["kill-server"]


def run_program(argv, env):
    """Time of argv from its start to its end, from Python, its output discarded."""
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, dict(os.environ, **env),
                         file_actions=[(os.POSIX_SPAWN_OPEN, 0, "/dev/null", os.O_RDONLY, 0),
                                       (os.POSIX_SPAWN_OPEN, 1, "/dev/null", os.O_WRONLY, 0)])
    os.waitpid(pid, 0)
    return (time.perf_counter() - start) * 1000.0


def peer_text(opts):
    """The text less shows: --text, else the card file decompiled by the lvtool beside lv."""
    if opts.text:
        return opts.text
    lvtool = os.path.join(os.path.dirname(os.path.abspath(opts.lv)), "lvtool")
    card_files = [arg for arg in opts.args if not arg.startswith("-")]
    if not card_files or not os.access(lvtool, os.X_OK):
        sys.exit("startup.py: give --text FILE for less (no lvtool beside lv, or no card file)")
    out = tempfile.NamedTemporaryFile(prefix="lv-bench-", suffix=".txt", delete=False)
    out.close()
    subprocess.run([lvtool, "decompile", card_files[-1], "-o", out.name], check=True,
                   stdout=subprocess.DEVNULL)
    return out.name


def median_of(runs, field):
    return statistics.median(run[field] for run in runs)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("lv")
    parser.add_argument("args", nargs="*")
    parser.add_argument("--runs", type=int, default=30)
    parser.add_argument("--tmux", action="store_true")
    parser.add_argument("--text", help="the file less shows (default: the card file decompiled)")
    parser.add_argument("--word", default="context",
                        help="with --tmux: the keyword under the cursor of the first pane")
    parser.add_argument("--before", metavar="OTHER_LV", help="another lv to run in the same rounds")
    opts = parser.parse_args()
    text = peer_text(opts)
    less = subprocess.run(["sh", "-c", "command -v less"], capture_output=True,
                          text=True).stdout.strip()
    if not less:
        sys.exit("startup.py: less is not installed; it is the peer this benchmark runs")
    tmux = subprocess.run(["sh", "-c", "command -v tmux"], capture_output=True,
                          text=True).stdout.strip()
    if opts.tmux and not tmux:
        sys.exit("startup.py: --tmux needs tmux")
    builds = [("lv", [os.path.abspath(opts.lv)] + opts.args)]
    if opts.before:
        builds.append(("lv before", [os.path.abspath(opts.before)] + opts.args))
    panes, stop = tmux_server(opts.word) if opts.tmux else ([], None)
    places = [("", None)] + [(" in tmux, " + where, env)
                             for where, env in zip((f"on '{opts.word}'", "no word"), panes)]
    runs = {name + place: [] for name, _ in builds for place, _ in places}
    peer, floor, client_alone, client_query = [], [], [], []
    try:
        for _ in range(opts.runs):
            for name, argv in builds:
                for place, env in places:
                    runs[name + place].append(run_viewer(argv, env))
            peer.append(run_viewer([less, text], quit_key=b"q"))
            floor.append(run_floor())
            if opts.tmux:
                client_alone.append(run_program([tmux, "-V"], panes[0]))
                client_query.append(run_program([tmux] + PANE_QUERY, panes[0]))
    finally:
        if stop:
            subprocess.run(stop)
    if not opts.text:
        os.unlink(text)
    floor_ms = statistics.median(floor)
    print(f"{'':32}{'first paint':>12}{'own time':>10}{'bytes':>8}{'peak memory':>13}")
    for name, result in list(runs.items()) + [("less", peer)]:
        ms = median_of(result, 0)
        print(f"{name:32}{ms:9.2f} ms{ms - floor_ms:7.2f} ms{median_of(result, 1):8.0f}"
              f"{median_of(result, 2):10.0f} KB")
    print(f"{'fork+exec floor':32}{floor_ms:9.2f} ms   (/bin/true, same rounds)")
    lv_ms, less_ms = median_of(runs["lv"], 0), median_of(peer, 0)
    # Under a heavy load the floor's median can exceed a program's: no ratio of own times then.
    own = (f"{(lv_ms - floor_ms) / (less_ms - floor_ms):.2f} x" if less_ms > floor_ms
           else "none (less under the floor)")
    print(f"lv / less: first paint {lv_ms / less_ms:.2f} x, own time {own}, peak memory "
          f"{median_of(runs['lv'], 2) / median_of(peer, 2):.2f} x")
    if opts.tmux:
        for name, _ in builds:
            outside = median_of(runs[name], 0)
            added = ", ".join(f"{median_of(runs[name + place], 0) - outside:+.2f} ms{place}"
                              for place, _ in places[1:])
            print(f"{name} over its first paint outside tmux: {added}")
        print(f"tmux client from Python: tmux -V {statistics.median(client_alone):.2f} ms, "
              f"the pane's query {statistics.median(client_query):.2f} ms, "
              f"floor {floor_ms:.2f} ms (same rounds)")


if __name__ == "__main__":
    sys.exit(main())
