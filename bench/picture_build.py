"""Builds a benchmark program of bench/ with the picture code natively: plain
optimisation, no sanitizers, linked statically as the programs are."""
import subprocess
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
WORK = ROOT / "build" / "bench-native"


def build_picture_program(name, *include_dirs):
    """bench/<name>.cpp with shared/picture's portable sources, as build/bench-native/<name>."""
    WORK.mkdir(parents=True, exist_ok=True)
    program = WORK / name
    sources = [ROOT / "bench" / f"{name}.cpp",
               *(p for p in sorted((ROOT / "shared" / "picture").glob("*.cpp")) if not p.name.endswith("_win.cpp"))]
    includes = [f"-I{directory}" for directory in (ROOT / "shared", *include_dirs)]
    subprocess.run(["g++", "-std=c++20", "-O2", "-DNDEBUG", "-static", *includes, *map(str, sources),
                    "-ljpeg", "-lpng", "-lgif", "-lz", "-lm", "-o", str(program)], check=True)
    return program
