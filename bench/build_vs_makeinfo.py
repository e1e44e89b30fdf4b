#!/usr/bin/env python3
"""lvtool build of a 202-card manual against makeinfo --no-split of the same
manual in texinfo: medians of --runs, and the ratio against its floor of 0.05.

The manual comes from bench/manual202.py. Its card source is what lvtool makes of
the info file makeinfo writes (lvtool import info, then lvtool decompile), so both
programs compile the same text. makeinfo is the texinfo package's compiler; the
script skips the comparison without it.

    bench/build_vs_makeinfo.py build/lvtool [--runs 15] [--keep DIR]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

FLOOR = 0.05  # lvtool build at most this part of makeinfo's time


def run(argv, **kw):
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, **kw)


def median_ms(argv, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        run(argv)
        times.append(time.perf_counter() - start)
    return statistics.median(times) * 1000


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("lvtool")
    ap.add_argument("--runs", type=int, default=15)
    ap.add_argument("--keep", help="leave the manual's files in this folder")
    args = ap.parse_args()
    lvtool = os.path.abspath(args.lvtool)
    makeinfo = shutil.which("makeinfo")
    if not makeinfo:
        print("makeinfo not installed (Debian package texinfo): nothing to compare")
        return 0
    here = os.path.dirname(os.path.abspath(__file__))
    work = args.keep or tempfile.mkdtemp(prefix="lv-manual202-")
    os.makedirs(work, exist_ok=True)
    texi = os.path.join(work, "manual202.texi")
    info = os.path.join(work, "manual202.info")
    imported = os.path.join(work, "imported.lvc")
    source = os.path.join(work, "manual202.lvs")
    built = os.path.join(work, "manual202.lvc")
    run([sys.executable, os.path.join(here, "manual202.py"), texi])
    run([makeinfo, "--no-split", texi, "-o", info])
    run([lvtool, "import", "info", info, "-o", imported], stderr=subprocess.DEVNULL)
    run([lvtool, "decompile", imported, "-o", source])
    cards = sum(1 for line in open(source, encoding="utf-8") if line.startswith("@card "))

    # Both warmed (page cache, makeinfo's modules) by the runs above.
    lv_ms = median_ms([lvtool, "build", source, "-o", built], args.runs)
    mi_ms = median_ms([makeinfo, "--no-split", texi, "-o", info], max(3, args.runs // 3))

    print(f"manual: {cards} cards, {os.path.getsize(texi)} bytes of texinfo, "
          f"{os.path.getsize(source)} bytes of card source")
    print(f"lvtool build          {lv_ms:8.1f} ms")
    print(f"makeinfo --no-split   {mi_ms:8.1f} ms")
    print(f"ratio                 {lv_ms / mi_ms:8.3f}   floor {FLOOR}"
          f"   {'within' if lv_ms / mi_ms <= FLOOR else 'ABOVE'}")
    if not args.keep:
        shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
