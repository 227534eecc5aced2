#!/usr/bin/env python3
"""Times quorshift's draw in the two orders other than random against the
random one, on a tree of 100,000 pictures under Wine, and prints both ratios:
"Every picture once, then again" with 99,999 of them shown in this round
already (so Shown.txt holds 99,999 lines, read whole into a set, and only one
picture is left to draw; goal: at most 1.2), and "By name" (all the names
ordered by Explorer's rule at every run; goal: at most 1.2). It also prints
each order's peak memory (the Windows program's own, as GNU time sees the
Wine process): the list is read a piece at a time, never held as text.

The bench owns its inputs: the settings key is deleted and written whole
before every run, Shown.txt is written whole before every run of the rounds,
and the tree is its own. Each run of the rounds must draw the one picture not
shown, or the bench fails.

Run after scripts/build.sh, with the Wine harness started:
    source scripts/wine-env.sh && xvfb_start && wine_start && bench/picture_order.py
Smoke run (bench_mode.py), as scripts/test.sh makes it, the same way with
QUORVANE_BENCH_SMOKE=1: a tree of 300 pictures, one round, in
build/win64/bench-smoke.
"""
import os
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

from bench_mode import SMOKE, ratio, rounds, work_folder
from wine_bench import WINE, delete_settings, last_image, store_settings, winpath

ROOT = Path(__file__).resolve().parent.parent
WORK = work_folder(ROOT / "build" / "win64" / "bench") / "order"
FILES = 300 if SMOKE else 100_000
PER_FOLDER = 100 if SMOKE else 1000
ROUNDS = rounds(7)
ORDERS = {0: "random", 1: "every picture once", 2: "by name"}


def make_tree():
    """FILES one-byte pictures in folders of PER_FOLDER; their Windows paths, in the order made."""
    tree = WORK / "tree"
    names = [f"d{n // PER_FOLDER:03d}/img{n}.jpg" for n in range(FILES)]
    marker = WORK / f"tree-{FILES}.complete"
    if not marker.exists():
        shutil.rmtree(tree, ignore_errors=True)
        for n, name in enumerate(names):
            if n % PER_FOLDER == 0:
                (tree / name).parent.mkdir(parents=True)
            (tree / name).write_bytes(b"x")
        marker.touch()
    return tree, [winpath(tree / name) for name in names]


def wine_text(*args):
    return subprocess.run([WINE, *args], check=True, capture_output=True, text=True).stdout.strip()


def shown_list_file():
    """Shown.txt in the prefix's local data folder, as quorshift finds it."""
    local = wine_text("cmd", "/c", "echo", "%LOCALAPPDATA%")
    folder = Path(wine_text("winepath.exe", "-u", local)) / "Quorvane"
    folder.mkdir(parents=True, exist_ok=True)
    return folder / "Shown.txt"


def store_order(tree, order):
    """The key deleted and written whole: nothing a run before left counts."""
    store_settings({"Random": 1, "ImageDir": winpath(tree), "PictureOrder": order})


def timed_run(quorshift, log):
    """One run's wall time and peak memory in KiB; a run that logs anything failed."""
    start = time.perf_counter()
    run = subprocess.run(["/usr/bin/time", "-f", "%M", WINE, quorshift], check=True, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True)
    elapsed = time.perf_counter() - start
    if log.exists():
        raise SystemExit(f"a run failed: {log} says\n{log.read_text(errors='replace')}")
    return elapsed, int(run.stderr.strip().splitlines()[-1])


def main():
    app = WORK / "app"
    app.mkdir(parents=True, exist_ok=True)
    shutil.copy(ROOT / "dist" / "win64" / "quorshift.exe", app)
    (app / "PoshWinRT.dll").touch()
    log = app / "quorshift.log"
    log.unlink(missing_ok=True)
    # The PowerShell double at the system's PowerShell path, where quorshift starts it.
    subprocess.run(["bash", "-c", f"source '{ROOT}/scripts/wine-env.sh' && wine_install_doubles"], check=True)
    for var in [v for v in os.environ if v.startswith("QV_FAKE_")]:
        del os.environ[var]
    quorshift = str(app / "quorshift.exe")
    tree, pictures = make_tree()
    shown_file = shown_list_file()
    # Every picture but one in the middle of the walk is shown already.
    left = pictures[len(pictures) // 2]
    shown_text = "".join(p + "\r\n" for p in pictures if p != left).encode("ascii")
    print(f"a tree of {FILES} pictures; Shown.txt of {FILES - 1} lines ({len(shown_text) / 2**20:.1f} MiB)")

    def run(order):
        store_order(tree, order)
        if order == 1:
            shown_file.write_bytes(shown_text)
        result = timed_run(quorshift, log)
        if order == 1 and last_image().lower() != left.lower():
            raise SystemExit(f"the round drew {last_image()!r}, not the one picture left, {left!r}")
        return result

    try:
        for order in ORDERS:  # warms the file cache and Wine
            run(order)
        runs = {order: [] for order in ORDERS}
        for _ in range(ROUNDS):
            for order in ORDERS:
                runs[order].append(run(order))
    finally:
        shown_file.unlink(missing_ok=True)
        delete_settings()
    median = {order: statistics.median(t for t, _ in times) for order, times in runs.items()}
    for order, name in ORDERS.items():
        peak = max(m for _, m in runs[order]) / 1024
        print(f"{name}: median of {ROUNDS} runs {median[order]:.2f} s, peak memory {peak:.1f} MiB")
    print(f"every picture once / random: {ratio(median[1], median[0])}")
    print(f"by name / random: {ratio(median[2], median[0])}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
