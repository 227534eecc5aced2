#!/usr/bin/env python3
"""Times the preview's loading of a 6000 x 4000 JPEG and PNG for the 384 x 240
box against a full decode of the same file (djpeg, pngtopnm), natively, in one
run, and prints the ratios and each program's peak memory.

Run on a machine set up by scripts/setup.sh:  bench/picture_load.py
The loader is built here with plain optimisation and linked statically, as
the programs are (the native test build carries sanitizers, which would skew
both figures).

Smoke run (bench_mode.py), as scripts/test.sh makes it:
    QUORVANE_BENCH_SMOKE=1 bench/picture_load.py
loads 600 x 400 pictures, one round, in build/bench-native-smoke.
"""
import os
import statistics
import subprocess
import sys

from bench_mode import SMOKE, ratio, rounds, timed
from picture_build import CONVERT, ROOT, WORK, build_picture_program

LOADER = WORK / "picture_load"
ROUNDS = rounds(5)
# Still larger than the box, so that the preview reduces it.
WIDTH, HEIGHT = (600, 400) if SMOKE else (6000, 4000)


def make_pictures():
    """A smooth, photo-like picture: gradients and soft shapes, no noise."""
    jpeg, png = WORK / "photo.jpg", WORK / "photo.png"
    if not jpeg.exists() or not png.exists():
        base = WORK / "photo.miff"
        size = f"{WIDTH}x{HEIGHT}"
        at = lambda *values: ",".join(str(v * WIDTH // 6000) for v in values)
        subprocess.run([CONVERT, "-size", size, "gradient:#2a4d7a-#e8b06a",
                        "(", "-size", size, "radial-gradient:#ffffff-#303030", ")",
                        "-compose", "multiply", "-composite",
                        "-fill", "#6a8f3c", "-draw", f"ellipse {at(2000, 3000)} {at(1800, 700)} 0,360",
                        "-fill", "#d8d0c0", "-draw", f"circle {at(4500, 1000)} {at(4500, 1500)}",
                        "-blur", f"0x{40 * WIDTH // 6000}", str(base)], check=True)
        subprocess.run([CONVERT, str(base), "-quality", "90", str(jpeg)], check=True)
        subprocess.run([CONVERT, str(base), str(png)], check=True)
        base.unlink()
    return jpeg, png


def median_time(args):
    return statistics.median(timed(args)[0] for _ in range(ROUNDS))


def measure(name, ours, full, tiny):
    """`tiny(args)` gives the same command for an 8 x 8 picture: the start-up cost."""
    runs = {"ours": [], "full": []}
    for _ in range(ROUNDS):
        runs["ours"].append(timed(ours))
        runs["full"].append(timed(full))
    ours_s, full_s = (statistics.median(t for t, _ in runs[k]) for k in ("ours", "full"))
    ours_peak, full_peak = (max(m for _, m in runs[k]) / 1024 for k in ("ours", "full"))
    ours_start, full_start = median_time(tiny(ours)), median_time(tiny(full))
    print(f"{name}: preview {ours_s:.3f} s, full decode {full_s:.3f} s, ratio {ours_s / full_s:.2f}; "
          f"peak memory preview {ours_peak:.1f} MiB, full decode {full_peak:.1f} MiB")
    print(f"{name}: start-up on an 8 x 8 picture: preview {ours_start:.3f} s, full decode {full_start:.3f} s; "
          f"decoding alone, ratio {ratio(ours_s - ours_start, full_s - full_start)}")


def main():
    build_picture_program(LOADER)
    jpeg, png = make_pictures()
    print(f"{WIDTH} x {HEIGHT} pictures: JPEG {jpeg.stat().st_size / 2**20:.1f} MiB, "
          f"PNG {png.stat().st_size / 2**20:.1f} MiB; median of {ROUNDS} interleaved runs")
    tiny = {suffix: WORK / f"tiny{suffix}" for suffix in (".jpg", ".png")}
    for path in tiny.values():
        subprocess.run([CONVERT, "-size", "8x8", "xc:#336699", str(path)], check=True)
    swap = lambda big, small: lambda args: [str(small) if a == str(big) else a for a in args]
    measure("JPEG", [str(LOADER), str(jpeg)], ["djpeg", "-outfile", os.devnull, str(jpeg)],
            swap(jpeg, tiny[".jpg"]))
    measure("PNG", [str(LOADER), str(png)], ["pngtopnm", str(png)], swap(png, tiny[".png"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
