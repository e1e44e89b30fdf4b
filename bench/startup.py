#!/usr/bin/env python3
"""Start to first paint, bytes of the first paint and peak memory of lv on an
80 x 25 pseudo-terminal (medians of --runs), beside the floor of starting any
program there (fork and exec of /bin/true) and the peer's figures.

The peer's figures are fixed: they were measured once on the same kind of
harness (see docs/performance.md) and are printed as they were given; this
script does not run any other viewer.

    bench/startup.py build/lv build/examples/lanternview.lvc
    bench/startup.py --tmux build/lv build/examples/lanternview.lvc

With --tmux, each run of lv is also made as if it ran in a pane of a tmux server
of the benchmark's own (TMUX and TMUX_PANE set), so it reads that pane's cursor
and contents before its first paint, and the difference is printed.
"""

import argparse
import fcntl
import os
import select
import statistics
import struct
import subprocess
import sys
import termios
import time

PEER = {"first_paint_ms": 5.50, "peak_kb": 2292, "first_paint_bytes": 1389,
        "line_scroll_bytes": 69, "source": "measurement recorded in the performance issue"}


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


def run_viewer(argv, tmux_env=None):
    pid, master, start = spawn(argv, tmux_env)
    data, last = read_until_quiet(master)
    # Peak memory of the program itself while it waits for a key (the
    # resource usage reported at its end counts the image before exec too).
    with open(f"/proc/{pid}/status") as status:
        peak = next(int(line.split()[1]) for line in status if line.startswith("VmHWM:"))
    os.write(master, b"\x1b")   # Esc closes the viewer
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


def tmux_server():
    """A tmux server of its own with one 80 x 25 pane: (environment for a program
    in that pane, command that ends the server)."""
    socket = f"lv-bench-{os.getpid()}"
    subprocess.run(["tmux", "-L", socket, "new-session", "-d", "-x", "80", "-y", "25"], check=True)
    info = subprocess.run(["tmux", "-L", socket, "display-message", "-p",
                           "#{socket_path},#{pid},#{session_id} #{pane_id}"],
                          check=True, capture_output=True, text=True).stdout.split()
    tmux_var = info[0].replace(",$", ",")
    return {"TMUX": tmux_var, "TMUX_PANE": info[1]}, ["tmux", "-L", socket, "kill-server"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("lv")
    parser.add_argument("args", nargs="*")
    parser.add_argument("--runs", type=int, default=30)
    parser.add_argument("--tmux", action="store_true")
    opts = parser.parse_args()
    viewer = [run_viewer([os.path.abspath(opts.lv)] + opts.args) for _ in range(opts.runs)]
    floor = [run_floor() for _ in range(opts.runs)]
    ms = statistics.median(v[0] for v in viewer)
    nbytes = statistics.median(v[1] for v in viewer)
    kb = statistics.median(v[2] for v in viewer)
    print(f"lv first paint      {ms:7.2f} ms   ({ms / PEER['first_paint_ms']:.2f} x peer {PEER['first_paint_ms']} ms)")
    print(f"fork+exec floor     {statistics.median(floor):7.2f} ms   (/bin/true)")
    print(f"lv first-paint bytes {nbytes:6.0f}      (peer {PEER['first_paint_bytes']})")
    print(f"lv peak memory      {kb:7.0f} KB   ({kb / PEER['peak_kb']:.2f} x peer {PEER['peak_kb']} KB)")
    print(f"peer figures: {PEER['source']}")
    if opts.tmux:
        tmux_env, stop = tmux_server()
        try:
            inside = [run_viewer([os.path.abspath(opts.lv)] + opts.args, tmux_env)
                      for _ in range(opts.runs)]
        finally:
            subprocess.run(stop)
        tmux_ms = statistics.median(v[0] for v in inside)
        print(f"lv first paint in a tmux pane {tmux_ms:7.2f} ms   "
              f"(+{tmux_ms - ms:.2f} ms for the pane's cursor and contents)")


if __name__ == "__main__":
    sys.exit(main())
