#!/usr/bin/env python3
"""Times the making of the whole picture's fitted copy (scaled decode, render,
JPEG encode at quality 95) of a 6000 x 4000 JPEG for a 3840 x 2160 screen
against a full decode of the same photo, in one run, natively, and prints the
ratio (goal: at most 1.0), each part's share of the copy (reduced decode,
fitting, background, blur, encode) and each step's peak memory, also in
screen-sized buffers (3840 x 2160 x 4 bytes).

Run on a machine set up by scripts/setup.sh:  bench/whole_picture.py
Built here with plain optimisation and linked statically, as the programs are.

Smoke run (bench_mode.py), as scripts/test.sh makes it:
    QUORVANE_BENCH_SMOKE=1 bench/whole_picture.py
makes the copy of a 600 x 400 JPEG for a 384 x 216 screen, one round, in
build/bench-native-smoke; the goal of at most 1.0 is the full run's.
"""
import statistics
import subprocess

from bench_mode import SMOKE, rounds
from picture_build import CONVERT, ROOT, WORK, build_picture_program

PROGRAM = WORK / "whole_picture"
# The smoke run keeps the full run's proportions of photo to screen.
PHOTO, SCREEN = ((600, 400), (384, 216)) if SMOKE else ((6000, 4000), (3840, 2160))
ROUNDS = rounds(5)


def make_photo():
    size = f"{PHOTO[0]}x{PHOTO[1]}"
    photo = WORK / f"photo-{size}.jpg"
    if not photo.exists():
        subprocess.run([CONVERT, "-size", size, "gradient:#2a4d7a-#e8b06a",
                        "(", "-size", size, "radial-gradient:#ffffff-#303030", ")",
                        "-compose", "multiply", "-composite", "-quality", "92", str(photo)], check=True)
    return photo


def run(*args):
    """The step's seconds, as it measured them, its peak memory in bytes and
    its parts' seconds by name."""
    result = subprocess.run(["/usr/bin/time", "-f", "%M", str(PROGRAM), *map(str, args)], check=True,
                            capture_output=True, text=True)
    lines = result.stdout.splitlines()
    parts = {name: float(seconds) for name, seconds in (line.rsplit(" ", 1) for line in lines[1:])}
    return float(lines[0]), int(result.stderr.strip().splitlines()[-1]) * 1024, parts


def main():
    build_picture_program(PROGRAM)
    photo = make_photo()
    copy = WORK / "whole-picture-copy.jpg"
    fulls, reduceds, copies = [], [], []
    for _ in range(ROUNDS):
        fulls.append(run("full", photo))
        reduceds.append(run("reduced", photo, *SCREEN))
        copies.append(run("copy", photo, *SCREEN, copy))
    full_s = statistics.median(t for t, _, _ in fulls)
    copy_s = statistics.median(t for t, _, _ in copies)
    full_mem, copy_mem = max(m for _, m, _ in fulls), max(m for _, m, _ in copies)
    screen_buffer = SCREEN[0] * SCREEN[1] * 4
    print(f"{PHOTO[0]} x {PHOTO[1]} JPEG, {SCREEN[0]} x {SCREEN[1]} screen, median of {ROUNDS} rounds")
    print(f"full decode:        {full_s:.3f} s, peak {full_mem / 2**20:.0f} MiB")
    print(f"fitted copy made:   {copy_s:.3f} s, peak {copy_mem / 2**20:.0f} MiB "
          f"({copy_mem / screen_buffer:.1f} screen-sized buffers)")
    # The fitting runs as the rows come: its part, less the reduced decode alone.
    reduced_s = statistics.median(t for t, _, _ in reduceds)
    shares = {"reduced decode": reduced_s}
    for part in copies[0][2]:
        shares[part] = statistics.median(p[part] for _, _, p in copies)
    shares["fitting"] = max(0.0, shares["fitting"] - reduced_s)
    for part, seconds in shares.items():
        print(f"  {part + ':':17} {seconds:.3f} s, {seconds / copy_s:4.0%} of the copy, "
              f"{seconds / full_s:.2f} of a full decode")
    # A small photo's decode is mostly set-up, which the copy pays too: the
    # goal says something of the full run's photo only.
    goal = "no goal for a smoke run's small photo" if SMOKE else "goal <= 1.0"
    print(f"copy / full decode: ratio {copy_s / full_s:.2f} ({goal})")


if __name__ == "__main__":
    main()
