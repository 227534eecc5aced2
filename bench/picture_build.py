"""Builds a benchmark program of bench/ with the picture code natively: plain
optimisation, no sanitizers, linked statically as the programs are. A smoke
run (bench_mode.py) builds and works in build/bench-native-smoke."""
import os
import subprocess
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from bench_mode import work_folder

ROOT = Path(__file__).resolve().parent.parent
WORK = work_folder(ROOT / "build" / "bench-native")
CONVERT = "/usr/bin/convert"  # ImageMagick's own, not a stand-in earlier in PATH


def build_picture_program(program, *include_dirs):
    """bench/<name>.cpp with shared/picture's portable sources, as `program` (WORK / <name>).
    The sources compile side by side: one after another they took most of a
    smoke run's time."""
    objects = WORK / f"{program.name}-objects"
    objects.mkdir(parents=True, exist_ok=True)
    sources = [ROOT / "bench" / f"{program.name}.cpp",
               *(p for p in sorted((ROOT / "shared" / "picture").glob("*.cpp")) if not p.name.endswith("_win.cpp"))]
    includes = [f"-I{directory}" for directory in (ROOT / "shared", *include_dirs)]

    def compile_one(source):
        target = objects / f"{source.stem}.o"
        subprocess.run(["g++", "-std=c++20", "-O2", "-DNDEBUG", *includes, "-c", str(source), "-o", str(target)],
                       check=True)
        return str(target)

    with ThreadPoolExecutor(os.cpu_count()) as pool:
        built = list(pool.map(compile_one, sources))
    subprocess.run(["g++", "-static", *built, "-ljpeg", "-lpng", "-lgif", "-lz", "-lm", "-o", str(program)],
                   check=True)
