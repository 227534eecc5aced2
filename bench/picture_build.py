"""Builds a benchmark program of bench/ with the picture code natively: plain
optimisation, no sanitizers, linked statically as the programs are."""
import subprocess
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
WORK = ROOT / "build" / "bench-native"
CONVERT = "/usr/bin/convert"  # ImageMagick's own, not a stand-in earlier in PATH


def build_picture_program(program, *include_dirs):
    """bench/<name>.cpp with shared/picture's portable sources, as `program` (WORK / <name>)."""
    WORK.mkdir(parents=True, exist_ok=True)
    sources = [ROOT / "bench" / f"{program.name}.cpp",
               *(p for p in sorted((ROOT / "shared" / "picture").glob("*.cpp")) if not p.name.endswith("_win.cpp"))]
    includes = [f"-I{directory}" for directory in (ROOT / "shared", *include_dirs)]
    subprocess.run(["g++", "-std=c++20", "-O2", "-DNDEBUG", "-static", *includes, *map(str, sources),
                    "-ljpeg", "-lpng", "-lgif", "-lz", "-lm", "-o", str(program)], check=True)
