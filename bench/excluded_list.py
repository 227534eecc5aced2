#!/usr/bin/env python3
"""Times quorshift's draw with a list of 100,000 excluded pictures against the
same draw with no list, under Wine, and prints the ratio (goal: at most 1.5);
then the window's Not This One on that list (goal: the list written within a
second, the window answering its messages all along).

The list is written as users write one: UTF-8 with Notepad's mark, CR LF,
most lines pictures that are gone from folders outside the tree (a thousand
folders), some quoted with forward slashes (Explorer's "Copy as path" edited),
some below the tree drawn from, and some in folders named by a short (8.3)
name, which alone cost a look-up, once a folder. The tree holds 100 pictures;
the settings key is deleted and written whole, the list written whole, and
both are taken away at the end.

Run after scripts/build.sh, with the Wine harness and a display started:
    source scripts/wine-env.sh && xvfb_start && wine_start && bench/excluded_list.py [LINES]
Smoke run (bench_mode.py), as scripts/test.sh makes it, the same way with
QUORVANE_BENCH_SMOKE=1: a list of 1,000 lines, one round, in
build/win64/bench-smoke, and no judgement of the goals.
"""
import os
import shutil
import statistics
import subprocess
import sys

from bench_mode import SMOKE, rounds
from wine_bench import (ROOT, WINE, bench_folder, delete_settings, install, local_data_file, store_settings,
                        timed_quorshift, winpath)

WORK = bench_folder("excluded")
# A full run may name another length: bench/excluded_list.py LINES
LINES = 1_000 if SMOKE else int(sys.argv[1]) if len(sys.argv) > 1 else 100_000
PICTURES = 100
ROUNDS = rounds(7)
WINDOW_ROUNDS = rounds(3)


def make_tree():
    tree = WORK / "tree"
    shutil.rmtree(tree, ignore_errors=True)
    tree.mkdir(parents=True)
    for n in range(PICTURES):
        (tree / f"p{n:03d}.jpg").touch()
    return tree


def list_text(tree):
    """LINES lines as users write them, in UTF-8 with its mark and CR LF."""
    lines = []
    base = winpath(tree)
    for n in range(LINES):
        kind = n % 100
        if kind < 90:
            lines.append(f"C:\\Users\\someone\\Pictures\\Holiday {n % 1000:03d}\\IMG_{n:06d} \u00e9t\u00e9.jpg")
        elif kind < 95:
            lines.append(f"  \"C:/Users/someone/Pictures/Trip {n % 1000:03d}/IMG_{n:06d}.jpg\"")
        elif kind < 99:
            lines.append(f"{base}\\gone{n:06d}.jpg")
        else:
            lines.append(f"C:\\PROGRA~1\\Pics {n % 10}\\IMG_{n:06d}.jpg")
        if n % 500 == 0:
            lines.append("")
    return "\ufeff" + "\r\n".join(lines) + "\r\n"


def store_draw(tree):
    store_settings({"Random": 1, "ImageDir": winpath(tree), "ScreenShapeOnly": 0, "WholePicture": 0})


def timed_run(quorshift, log):
    return timed_quorshift(quorshift, log)[0]


def main():
    if not os.environ.get("DISPLAY"):
        raise SystemExit("needs a display (xvfb_start) for the window's part")
    app = WORK / "app"
    log = install(app, ("quorshift.exe", "Quorvane.exe"))
    tree = make_tree()
    store_draw(tree)
    host_list, windows_list = local_data_file("Excluded.txt")
    text = list_text(tree).encode("utf-8")
    quorshift = str(app / "quorshift.exe")
    print(f"a tree of {PICTURES} pictures; a list of {LINES} lines, {len(text) / 1e6:.1f} MB")
    try:
        runs = {"none": [], "list": []}
        host_list.unlink(missing_ok=True)
        timed_run(quorshift, log)  # warms the file cache and Wine once
        for _ in range(ROUNDS):
            host_list.unlink(missing_ok=True)
            runs["none"].append(timed_run(quorshift, log))
            host_list.write_bytes(text)
            runs["list"].append(timed_run(quorshift, log))
        none, listed = (statistics.median(runs[k]) for k in ("none", "list"))
        print(f"draw, median of {ROUNDS} runs: no list {none:.3f} s, the list {listed:.3f} s; "
              f"list / none: {listed / none:.2f} (goal: at most 1.5)")

        # The window: the double names a picture of the tree as the current image.
        current = WORK / "current.txt"
        current.write_text(winpath(tree / "p000.jpg") + "\r\n")
        os.environ["QV_FAKE_OUTPUT"] = winpath(current)
        os.environ["QV_FAKE_ONLY_FOR"] = "::OriginalImageFile.LocalPath}"
        host_list.write_bytes(text)
        driver = ROOT / "build" / "win64" / "bench" / "not_this_one.exe"
        subprocess.run([WINE, str(driver), str(WINDOW_ROUNDS), winpath(app / "Quorvane.exe"), windows_list],
                       check=True)
        print("goal: the list written within 1 s, every message answered within a fraction of a second")
    finally:
        host_list.unlink(missing_ok=True)
        delete_settings()
    return 0


if __name__ == "__main__":
    sys.exit(main())
