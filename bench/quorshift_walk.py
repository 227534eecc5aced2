#!/usr/bin/env python3
"""Times quorshift's search of a 100,000-file tree under Wine against the floor
(a bare FindFirstFileExA/FindNextFileA walk of the same tree) and against
`cmd /c dir /s /b`, all in one run with one persistent wineserver, and prints
the ratios and quorshift's peak memory.

Run after scripts/build.sh, with the Wine harness started:
    source scripts/wine-env.sh && wine_start && bench/quorshift_walk.py
Smoke run (bench_mode.py), as scripts/test.sh makes it, the same way with
QUORVANE_BENCH_SMOKE=1: a tree of 324 files, one round, in
build/win64/bench-smoke.
"""
import shutil
import statistics
import subprocess
import sys

from bench_mode import SMOKE, ratio, rounds, timed
from wine_bench import ROOT, WINE, bench_folder, install, store_settings, winpath

WORK = bench_folder()
TREE = WORK / "tree"
# Folders a level below each folder, and files in each leaf: three levels.
FAN, LEAF_FILES = (3, 12) if SMOKE else (10, 100)
FILES = FAN ** 3 * LEAF_FILES
ROUNDS = rounds(5)


def make_tree():
    """Depth 4: FAN x FAN x FAN folders with LEAF_FILES files in each leaf; a third images, mixed case."""
    marker = WORK / f"tree-{FILES}.complete"
    if marker.exists():
        return
    shutil.rmtree(TREE, ignore_errors=True)
    kinds = [".jpg", ".JPG", ".Png", ".txt", ".doc", ".jpeg", ".GIF", ".xml", ".dat"]
    n = 0
    for a in range(FAN):
        for b in range(FAN):
            for c in range(FAN):
                leaf = TREE / f"d{a}" / f"e{b}" / f"f{c}"
                leaf.mkdir(parents=True)
                for _ in range(LEAF_FILES):
                    (leaf / f"file{n:06d}{kinds[n % len(kinds)]}").touch()
                    n += 1
    marker.touch()


def store_walk(image_dir):
    store_settings({"Random": 1, "ImageDir": winpath(image_dir)})


def fixed_costs(quorshift, barewalk, folder):
    """Start-up and hand-over without the big tree: both programs on a one-file folder."""
    store_walk(folder)
    q = statistics.median(timed([WINE, quorshift])[0] for _ in range(ROUNDS))
    w = statistics.median(timed([WINE, barewalk, winpath(folder)])[0] for _ in range(ROUNDS))
    store_walk(TREE)
    return q, w


def main():
    make_tree()
    app = WORK / "app"
    install(app)
    single = WORK / "single"
    single.mkdir(exist_ok=True)
    (single / "only.jpg").touch()
    store_walk(TREE)

    barewalk = ROOT / "build" / "win64" / "bench" / "barewalk.exe"
    counted = int(subprocess.run([WINE, str(barewalk), winpath(TREE)], check=True, capture_output=True).stdout)
    if counted != FILES:
        raise SystemExit(f"the bare walk met {counted} files below {TREE}, not the {FILES} made")
    print(f"tree: {counted} files below {TREE}")

    # Warm the file cache and Wine's own start-up once before measuring.
    subprocess.run([WINE, str(barewalk), winpath(TREE)], check=True, stdout=subprocess.DEVNULL)
    # Rounds interleave the three so that drift of the machine touches each alike.
    programs = {
        "walk": [WINE, str(barewalk), winpath(TREE)],
        "quorshift": [WINE, str(app / "quorshift.exe")],
        "dir": [WINE, "cmd", "/c", "dir", "/s", "/b", winpath(TREE)],
    }
    runs = {name: [] for name in programs}
    for _ in range(ROUNDS):
        for name, args in programs.items():
            runs[name].append(timed(args))
    walk_s, quorshift_s, dir_s = (statistics.median(t for t, _ in runs[n]) for n in ("walk", "quorshift", "dir"))
    walk_peak, quorshift_peak = (max(m for _, m in runs[n]) for n in ("walk", "quorshift"))

    print(f"median of {ROUNDS} runs: quorshift {quorshift_s:.2f} s, bare walk {walk_s:.2f} s, dir /s /b {dir_s:.2f} s")
    print(f"quorshift / bare walk: {quorshift_s / walk_s:.2f}")
    print(f"quorshift / dir /s /b: {quorshift_s / dir_s:.2f}")
    q_fixed, w_fixed = fixed_costs(str(app / "quorshift.exe"), str(barewalk), single)
    print(f"one-file folder: quorshift {q_fixed:.2f} s (starting PowerShell included), bare walk {w_fixed:.2f} s")
    print(f"search alone, quorshift / bare walk: {ratio(quorshift_s - q_fixed, walk_s - w_fixed)}")
    print(f"peak resident size of the Wine process: quorshift {quorshift_peak / 1024:.1f} MiB, "
          f"bare walk {walk_peak / 1024:.1f} MiB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
