"""How a benchmark of bench/ runs: in full by default, as docs/benchmarks.md reports
it, or as a smoke run with QUORVANE_BENCH_SMOKE=1, which scripts/test.sh makes
of every benchmark so that none stops working unseen: tiny inputs, one round,
its files in a folder apart from a full run's, and no judgement that only the
full run's inputs can bear (the run says which it leaves out). The shell
benchmarks take the same rule from bench_mode.sh. And how a benchmark times
one run of a program."""
import os
import subprocess
import time

SMOKE = os.environ.get("QUORVANE_BENCH_SMOKE", "0") not in ("", "0")


def rounds(full):
    """A full run's rounds, or one."""
    return 1 if SMOKE else full


def work_folder(full):
    """A full run's folder, or its sibling NAME-smoke for the smoke run."""
    return full.with_name(full.name + "-smoke") if SMOKE else full


def ratio(part, whole):
    """part / whole to two places. A start-up subtracted from a run of one
    round on tiny inputs can leave nothing to divide by."""
    return f"{part / whole:.2f}" if part > 0 and whole > 0 else "none (nothing is left once the start-up is taken off)"


def timed(args):
    """Runs one program to its end: its wall time and the peak resident size
    (KiB) of its own process (under Wine, the Windows program's), as GNU time
    counts it. Not from os.wait4: a child started from Python begins with
    Python's own size as its peak, which the count keeps across the exec. A
    program that fails ends the benchmark."""
    start = time.perf_counter()
    run = subprocess.run(["/usr/bin/time", "-f", "%M", *args], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         text=True, errors="replace")
    elapsed = time.perf_counter() - start
    if run.returncode != 0:
        raise SystemExit(f"{args} exited with {run.returncode}:\n{run.stderr}")
    return elapsed, int(run.stderr.strip().splitlines()[-1])
