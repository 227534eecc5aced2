#!/usr/bin/env python3
"""Times quorshift's draw with "Only pictures of the screen's shape" on against
the same draw with it off, on trees of 100,000 pictures under Wine, and prints
the ratios: one tree where half the pictures have the screen's shape (goal: at
most 1.2), one where one in a hundred has it, and one where none has it, the
worst case. With the option on, a run reads the headers of the pictures it
draws until one fits: about two where half fit, about a hundred where one in a
hundred does, every one where none does (and then draws from all, and logs so). The pictures are PNG headers
alone (their IHDR is all a header read takes, and the draw hands the path on
without a decode); the screen is the display's, landscape.

Run after scripts/build.sh, with the Wine harness and a display started:
    source scripts/wine-env.sh && xvfb_start && wine_start && bench/screen_shape.py
Smoke run (bench_mode.py), as scripts/test.sh makes it, the same way with
QUORVANE_BENCH_SMOKE=1: trees of 300 pictures, one round, in
build/win64/bench-smoke.
"""
import os
import statistics
import struct
import sys
import zlib

from bench_mode import rounds
from wine_bench import (TREE_PICTURES, bench_folder, install, last_image, picture_tree, store_settings,
                        timed_quorshift, winpath)

WORK = bench_folder("shape")
ROUNDS = rounds(7)
# Trees by the share of pictures of the screen's shape: every second, every hundredth, none (0).
TREES = {"half": 2, "one in a hundred": 100, "none": 0}
# The one line a draw logs where no picture has the screen's shape.
NONE_FITS = "No picture of the screen's shape"


def png_header(width, height):
    """A PNG's signature and IHDR chunk: all that the header reader takes."""
    data = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    chunk = b"IHDR" + data
    return b"\x89PNG\r\n\x1a\n" + struct.pack(">I", len(data)) + chunk + struct.pack(">I", zlib.crc32(chunk))


def make_tree(name, every):
    """Each `every`-th picture landscape ("wide"), the rest (all for 0) portrait ("tall")."""
    tree = WORK / name.replace(" ", "-")
    wide, tall = png_header(1600, 900), png_header(900, 1600)

    def picture(n):
        fits = every > 0 and n % every == 0
        return f"{'wide' if fits else 'tall'}{n:06d}.png", wide if fits else tall

    picture_tree(tree, picture)
    return tree


def store_draw(tree, shape_only):
    store_settings({"Random": 1, "ImageDir": winpath(tree), "ScreenShapeOnly": int(shape_only)})


def timed_run(quorshift, log, none_fits=False):
    """One run's wall time. Its log may hold only the line of a draw where none fits, and only where none does."""
    return timed_quorshift(quorshift, log, NONE_FITS if none_fits else None)[0]


def main():
    if not os.environ.get("DISPLAY"):
        raise SystemExit("needs a display (xvfb_start): without one the screen's shape is not known")
    app = WORK / "app"
    log = install(app)
    quorshift = str(app / "quorshift.exe")
    trees = {name: make_tree(name, every) for name, every in TREES.items()}
    print(f"trees of {TREE_PICTURES} pictures, with " + ", ".join(f"{name} of the screen's shape" for name in TREES))

    # Warm the file cache and Wine once; rounds interleave all four ways.
    for name, tree in trees.items():
        store_draw(tree, True)
        timed_run(quorshift, log, TREES[name] == 0)
        if TREES[name] and "wide" not in last_image():
            raise SystemExit(f"with the option on, {last_image()!r} was drawn: not of the screen's shape")
    runs = {(name, on): [] for name in TREES for on in (False, True)}
    for _ in range(ROUNDS):
        for (name, on), times in runs.items():
            store_draw(trees[name], on)
            times.append(timed_run(quorshift, log, on and TREES[name] == 0))
    for name in TREES:
        off, on = (statistics.median(runs[(name, s)]) for s in (False, True))
        print(f"{name} of the screen's shape: median of {ROUNDS} runs, option off {off:.2f} s, on {on:.2f} s; "
              f"on / off: {on / off:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
