#!/usr/bin/env python3
"""Times quorshift setting the image of a one-file folder along each of its
three ways, and prints each way's whole run as a ratio to the PowerShell set
with PoshWinRT.dll of the same program (the PowerShell double at the system's
PowerShell path stands in for PowerShell):

- the 64-bit program without the library: the Windows Runtime in-process (the
  test runtime component registered for both classes), as a 32-bit program on
  32-bit Windows also does;
- the 32-bit program without the library on 64-bit Windows: the 64-bit
  PowerShell with the AsTask line (only where 32-bit programs run: in the
  32-bit bed);
- and, for the start-up all runs share, the same program on an empty folder,
  where nothing is set, so that the cost of each way alone shows too.

Rounds interleave all runs (bench/direct_set_runs.sh), under one Wine and
wineserver. On Windows the real PowerShell's start (0.25 to 0.6 s) and .NET's
loading come on top of both PowerShell figures.

Run after scripts/build.sh. On this machine (the 64-bit program only), with the
Wine harness started:
    source scripts/wine-env.sh && wine_start && bench/direct_set.py
In the 32-bit bed (both programs; the bed is started here):
    bench/direct_set.py win32
QUORVANE_BENCH_ROUNDS sets the rounds (21). Smoke run (bench_mode.py), as
scripts/test.sh makes it, either way with QUORVANE_BENCH_SMOKE=1: one round,
in build/<prefix's build>/bench-smoke/direct-set.
"""
import os
import statistics
import subprocess
import sys
from pathlib import Path

from bench_mode import ratio, rounds

ROOT = Path(__file__).resolve().parent.parent
BUILD = sys.argv[1] if len(sys.argv) > 1 else "win64"
# The programs timed: the bed runs the 32-bit one beside the 64-bit one.
BUILDS = ["win64", "win32"] if BUILD == "win32" else ["win64"]
ROUNDS = int(os.environ.get("QUORVANE_BENCH_ROUNDS", rounds(21)))
NAMES = {"win64": ("64-bit program", "the Runtime in-process"),
         "win32": ("32-bit program on 64-bit Windows", "64-bit PowerShell with AsTask")}


def timed_runs():
    """{(build, way): [seconds, ...]} from the runs script, here or in the bed."""
    if BUILD == "win32":
        inner = ("export QUORVANE_WINE_BUILD=win32; source scripts/wine-env.sh && trap wine_stop EXIT && "
                 f"wine_start && bench/direct_set_runs.sh {ROUNDS} win64 win32")
        command = [str(ROOT / "scripts" / "bed.sh"), "run", "bash", "-c", inner]
    else:
        command = [str(ROOT / "bench" / "direct_set_runs.sh"), str(ROUNDS), "win64"]
    # What stops the runs (a run that failed) goes to stderr, left to show.
    done = subprocess.run(command, cwd=ROOT, stdout=subprocess.PIPE, text=True)
    if done.returncode != 0:
        raise SystemExit(f"the timed runs exited with {done.returncode}: {command}")
    output = done.stdout
    runs = {}
    for line in output.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[2].isdigit():
            runs.setdefault((fields[0], fields[1]), []).append(int(fields[2]) / 1e9)
    short = [f"{build} {way}" for build in BUILDS for way in ("library", "without", "nothing")
             if len(runs.get((build, way), [])) != ROUNDS]
    if short:
        raise SystemExit(f"the runs did not print {ROUNDS} timings for: {', '.join(short)}; they printed:\n{output}")
    return runs


def main():
    runs = timed_runs()
    median = {key: statistics.median(values) for key, values in runs.items()}
    print(f"median of {ROUNDS} runs of quorshift on a one-file folder ({BUILD} prefix):")
    for build in BUILDS:
        program, way = NAMES[build]
        print(f"  {program}:")
        for label, key in (("PowerShell with PoshWinRT.dll (the double)", "library"),
                           (f"without the library: {way}", "without"), ("nothing to set (empty folder)", "nothing")):
            print(f"    {label + ':':55} {median[build, key] * 1000:5.0f} ms")
    print("whole run, ratio to the PowerShell set with PoshWinRT.dll of the same program"
          " (in brackets: the setting alone, minus the empty-folder run):")
    print(f"  {'PowerShell with PoshWinRT.dll:':72} 1.00")
    for build in BUILDS:
        program, way = NAMES[build]
        library, without, nothing = (median[build, w] for w in ("library", "without", "nothing"))
        print(f"  {way + ' (' + program + '):':72} {without / library:.2f}  "
              f"({ratio(without - nothing, library - nothing)})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
