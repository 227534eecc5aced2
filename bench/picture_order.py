#!/usr/bin/env python3
"""Times quorshift's draw in the two orders other than random against the
random one, on a tree of 100,000 pictures under Wine, and prints both ratios:
"Every picture once, then again" with 99,999 of them shown in this round
already (so Shown.txt holds 99,999 lines, read whole into a set, and only one
picture is left to draw; goal: at most 1.2), and "By name" (all the names
ordered by Explorer's rule at every run; goal: at most 1.2). It also prints
each order's peak memory (the Windows program's own: the Wine process's
peak resident size): the list is read a piece at a time, never held as text.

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
import statistics
import sys

from bench_mode import ratio, rounds
from wine_bench import (TREE_PICTURES, bench_folder, delete_settings, install, last_image, local_data_file,
                        picture_tree, store_settings, timed_quorshift, winpath)

WORK = bench_folder("order")
ROUNDS = rounds(7)
ORDERS = {0: "random", 1: "every picture once", 2: "by name"}


def store_order(tree, order):
    """The key deleted and written whole: nothing a run before left counts."""
    store_settings({"Random": 1, "ImageDir": winpath(tree), "PictureOrder": order})


def main():
    app = WORK / "app"
    log = install(app)
    quorshift = str(app / "quorshift.exe")
    tree = WORK / "tree"
    pictures = picture_tree(tree, lambda n: (f"img{n}.jpg", b"x"))
    shown_file, _ = local_data_file("Shown.txt")
    # Every picture but one in the middle of the walk is shown already.
    left = pictures[len(pictures) // 2]
    shown_text = "".join(p + "\r\n" for p in pictures if p != left).encode("ascii")
    print(f"a tree of {TREE_PICTURES} pictures; Shown.txt of {TREE_PICTURES - 1} lines "
          f"({len(shown_text) / 2**20:.1f} MiB)")

    def run(order):
        store_order(tree, order)
        if order == 1:
            shown_file.write_bytes(shown_text)
        result = timed_quorshift(quorshift, log)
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
