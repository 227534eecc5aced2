"""What the benchmarks under Wine share: Wine's programs as scripts/wine.env
names them, paths as Windows programs see them, and a settings key of the
benchmark's own making."""
import subprocess
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SETTINGS_KEY = r"HKCU\SOFTWARE\Tolvenark\Quorvane"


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


def store_settings(values):
    """The settings key deleted and written whole with VALUES (name: int for a
    DWORD, str for a text), so that no earlier benchmark's or run's settings or
    records reach the run measured."""
    subprocess.run([WINE, "reg", "delete", SETTINGS_KEY, "/f"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for name, value in values.items():
        data = ["/t", "REG_DWORD", "/d", str(value)] if isinstance(value, int) else ["/d", value]
        subprocess.run([WINE, "reg", "add", SETTINGS_KEY, "/v", name, *data, "/f"], check=True,
                       stdout=subprocess.DEVNULL)
