"""What the benchmarks under Wine share: Wine's programs as scripts/wine.env
names them, paths as Windows programs see them, a settings key, an install
folder and a tree of pictures of the benchmark's own making, and a run of
quorshift timed."""
import os
import shutil
import subprocess
from pathlib import Path

from bench_mode import SMOKE, timed, work_folder

ROOT = Path(__file__).resolve().parent.parent
SETTINGS_KEY = r"HKCU\SOFTWARE\Tolvenark\Quorvane"
# The trees quorshift's draw is timed on: so many pictures, in folders of so many.
TREE_PICTURES, PER_FOLDER = (300, 100) if SMOKE else (100_000, 1000)


def wine_program(name):
    """The path scripts/wine.env gives Wine's program NAME (its "program:NAME=" line)."""
    prefix = f"program:{name}="
    for line in (ROOT / "scripts" / "wine.env").read_text().splitlines():
        if line.startswith(prefix):
            return line[len(prefix):]
    raise SystemExit(f"scripts/wine.env names no {name}")


WINE = wine_program("wine64")


def winpath(path):
    """PATH as Windows programs under Wine see it (Z: is the root)."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def delete_settings():
    subprocess.run([WINE, "reg", "delete", SETTINGS_KEY, "/f"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def last_image():
    """LastImage as the settings key holds it; empty where it holds none."""
    out = subprocess.run([WINE, "reg", "query", SETTINGS_KEY, "/v", "LastImage"], capture_output=True,
                         text=True).stdout
    return out.split("REG_SZ")[-1].strip() if "REG_SZ" in out else ""


def store_settings(values):
    """The settings key deleted and written whole with VALUES (name: int for a
    DWORD, str for a text), so that no earlier benchmark's or run's settings or
    records reach the run measured."""
    delete_settings()
    for name, value in values.items():
        data = ["/t", "REG_DWORD", "/d", str(value)] if isinstance(value, int) else ["/d", value]
        subprocess.run([WINE, "reg", "add", SETTINGS_KEY, "/v", name, *data, "/f"], check=True,
                       stdout=subprocess.DEVNULL)


def bench_folder(*names):
    """The folder a benchmark keeps its files in: build/win64/bench/NAMES..., or its smoke run's (bench_mode.py)."""
    return work_folder(ROOT / "build" / "win64" / "bench").joinpath(*names)


def wine_text(*args):
    """What a Wine program prints, without the blanks around it."""
    return subprocess.run([WINE, *args], check=True, capture_output=True, text=True).stdout.strip()


def local_data_file(name):
    """NAME in Quorvane's folder of the prefix's local application data, where
    both programs look for their lists: as a host path (its folder made) and as
    Windows programs name it."""
    windows = wine_text("cmd", "/c", "echo", "%LOCALAPPDATA%") + "\\Quorvane\\" + name
    host = Path(wine_text("winepath", "-u", windows))
    host.parent.mkdir(parents=True, exist_ok=True)
    return host, windows


def install(folder, programs=("quorshift.exe",)):
    """FOLDER made afresh as an install folder: PROGRAMS from dist/win64 with
    PoshWinRT.dll beside them, and the PowerShell double at the system's
    PowerShell path, where they start it, told nothing (no QV_FAKE_ variable
    left). Its quorshift.log, which no run has written yet."""
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    for program in programs:
        shutil.copy(ROOT / "dist" / "win64" / program, folder)
    (folder / "PoshWinRT.dll").touch()
    subprocess.run(["bash", "-c", f"source '{ROOT}/scripts/wine-env.sh' && wine_install_doubles"], check=True)
    for var in [v for v in os.environ if v.startswith("QV_FAKE_")]:
        del os.environ[var]
    return folder / "quorshift.log"


def picture_tree(tree, picture):
    """TREE_PICTURES files below TREE in folders of PER_FOLDER (d000, d001, ...),
    the n-th named and filled as picture(n) -> (name, bytes) says; made once and
    kept while a marker beside the tree says it was made whole at this size.
    The pictures' Windows paths, in the order made."""
    marker = tree.with_name(f"{tree.name}-{TREE_PICTURES}.complete")
    made = marker.exists()
    if not made:
        shutil.rmtree(tree, ignore_errors=True)
    base = winpath(tree)
    paths = []
    for n in range(TREE_PICTURES):
        folder, (name, data) = f"d{n // PER_FOLDER:03d}", picture(n)
        if not made:
            if n % PER_FOLDER == 0:
                (tree / folder).mkdir(parents=True)
            (tree / folder / name).write_bytes(data)
        paths.append(f"{base}\\{folder}\\{name}")
    marker.touch()
    return paths


def timed_quorshift(quorshift, log, expect_line=None):
    """One run of quorshift, timed as bench_mode.timed() times it. The run fails unless it
    logged nothing, or, with EXPECT_LINE, exactly one line holding that text;
    the log is taken away for the next run."""
    result = timed([WINE, quorshift])
    text = log.read_text(errors="replace") if log.exists() else ""
    log.unlink(missing_ok=True)
    lines = text.splitlines()
    expected = not lines if expect_line is None else len(lines) == 1 and expect_line in lines[0]
    if not expected:
        raise SystemExit(f"a run failed: {log} says\n{text}")
    return result
