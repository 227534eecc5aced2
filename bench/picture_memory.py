#!/usr/bin/env python3
"""Prints the peak memory of decoding the largest pictures of each kind - a
10000 x 10000 Adam7 PNG of one bit, an interlaced GIF of that size, a
48-million-pixel progressive JPEG with colour at full resolution and a
200-million-pixel baseline JPEG (tests/native/LargestPictures.h) - and of
the 57-byte PNGs whose text, sPLT, pCAL or sCAL chunk claims almost 1 GiB
(refused, within the bound of the 64 x 48 pixels they state) with the
programs' decoders, for the preview's 384 x 240 box and for a 3840 x 2160
screen (the whole picture's copy), against the bound docs/pictures-and-memory.md states for
each decode. Each decode runs in a process of its own; its start-up (a decode
of an 8 x 8 picture) is subtracted.

Run on a machine set up by scripts/setup.sh:  bench/picture_memory.py
Built here with plain optimisation and linked statically, as the programs are.

Smoke run (bench_mode.py), as scripts/test.sh makes it:
    QUORVANE_BENCH_SMOKE=1 bench/picture_memory.py
decodes the same kinds with every side divided by 40 (250 x 250 to 306 x
408), the start-up once, in build/bench-native-smoke, against the bound the
same rule gives for their sizes.
"""
import subprocess
import sys

from bench_mode import SMOKE, rounds
from picture_build import CONVERT, ROOT, WORK, build_picture_program

PROGRAM = WORK / "picture_memory"
SHRINK = 40 if SMOKE else 1
FILES = ["interlaced.png", "interlaced.gif", "progressive.jpg", "baseline.jpg"]
CLAIMS = [f"claims-{kind}.png" for kind in ("tEXt", "zTXt", "iTXt", "pCAL", "sCAL", "sPLT")]
TARGETS = [("preview", 384, 240), ("4K screen", 3840, 2160)]
MIB = 2 ** 20


def peak(*args, refused=False):
    """Peak resident size in bytes of one run of the program, and its output;
    `refused`: the decode must fail (exit 1), else it must succeed."""
    done = subprocess.run(["/usr/bin/time", "-f", "%M", str(PROGRAM), *map(str, args)], capture_output=True,
                          text=True)
    if done.returncode != (1 if refused else 0):
        raise SystemExit(f"{args} failed: {done.stderr}")
    return int(done.stderr.strip().splitlines()[-1]) * 1024, done.stdout.split()


def main():
    build_picture_program(PROGRAM, ROOT / "tests" / "native")
    pictures = WORK / "largest"
    pictures.mkdir(exist_ok=True)
    subprocess.run([str(PROGRAM), "make", str(pictures), str(SHRINK)], check=True)
    tiny = WORK / "tiny.jpg"
    subprocess.run([CONVERT, "-size", "8x8", "xc:#336699", str(tiny)], check=True)
    start = min(peak("load", tiny, 384, 240)[0] for _ in range(rounds(3)))
    print(f"start-up (an 8 x 8 JPEG): {start / MIB:.1f} MiB, subtracted below")
    print(f"{'picture':<17} {'file':>9} {'target':<10} {'decoded':>11} {'peak':>9} {'bound':>9}  peak/bound")
    worst = 0.0
    for name in FILES + CLAIMS:
        path = pictures / name
        for target, width, height in TARGETS:
            used, _ = peak("load", path, width, height, refused=name in CLAIMS)
            stated = subprocess.run([str(PROGRAM), "bound", str(path), str(width), str(height), str(SHRINK)],
                                    check=True, capture_output=True, text=True).stdout
            bound, out_width, out_height = (int(v) for v in stated.split())
            used -= start
            worst = max(worst, used / bound)
            print(f"{name:<17} {path.stat().st_size / 1024:>6.0f} KiB {target:<10} {out_width:>5} x {out_height:<5}"
                  f" {used / MIB:>5.1f} MiB {bound / MIB:>5.1f} MiB  {used / bound:.2f}")
    print(f"largest share of its bound: {worst:.2f} (goal: at most 1.0)")
    return 0 if worst <= 1.0 else 1


if __name__ == "__main__":
    sys.exit(main())
