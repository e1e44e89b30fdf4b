"""Wall time and peak resident memory of one program run to its end.

The peak comes from GNU time (Debian package time), which starts the program
from a small process of its own: a child spawned from Python counts Python's
pages in its peak too (the kernel carries over the peak of the image that exec
replaces), which hides any figure under about 15 MB."""

import collections
import os
import sys
import tempfile
import time

TIME = "/usr/bin/time"


# Wall time and CPU time (user and system) in ms, peak resident memory in KB.
Run = collections.namedtuple("Run", "ms cpu_ms kb")


def require_time(script):
    if not os.access(TIME, os.X_OK):
        sys.exit(f"{script}: needs GNU time for the peak memory (Debian package time)")


def timed(argv, env=None, quiet_stderr=True):
    """A Run of argv; exits when the run fails."""
    with tempfile.NamedTemporaryFile("r") as report:
        actions = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)]
        if quiet_stderr:
            actions.append((os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0))
        start = time.perf_counter()
        pid = os.posix_spawn(TIME, [TIME, "-f", "%M", "-o", report.name, *argv],
                             os.environ if env is None else env, file_actions=actions)
        # The CPU time of GNU time and of the child it waited for (its own is some us).
        _, status, usage = os.wait4(pid, 0)
        elapsed = (time.perf_counter() - start) * 1000.0
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit(f"{os.path.basename(sys.argv[0])}: {' '.join(argv)} failed")
        return Run(elapsed, (usage.ru_utime + usage.ru_stime) * 1000.0, int(report.read().split()[-1]))
