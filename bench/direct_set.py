#!/usr/bin/env python3
"""Times quorshift setting the image of a one-file folder through the Windows
Runtime directly (no PoshWinRT.dll; the test runtime component registered for
both classes) against the PowerShell way (PoshWinRT.dll present; the
PowerShell double at the system's PowerShell path), under the same Wine and
wineserver, in one run, and prints the ratio. A third program run, on an empty
folder where nothing is set, gives the start-up both share, so that the cost
of each way alone shows too. On Windows the real PowerShell start (0.25 to
0.6 s) comes on top of the PowerShell figure.

Run after scripts/build.sh, with the Wine harness started:
    source scripts/wine-env.sh && wine_start && bench/direct_set.py
"""
import os
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
WORK = ROOT / "build" / "win64" / "bench" / "direct-set"
WINE = "/usr/lib/wine/wine64"
COMPONENT = ROOT / "build" / "win64" / "tests" / "bin" / "FakeLockScreenRuntime.dll"
CLASSES = ("Windows.Storage.StorageFile", "Windows.System.UserProfile.LockScreen")
ACTIVATABLE = r"HKLM\Software\Microsoft\WindowsRuntime\ActivatableClassId" "\\"
ROUNDS = 21


def winpath(path):
    return "Z:" + str(path).replace("/", "\\")


def reg(*args):
    subprocess.run([WINE, "reg", *args], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def store_settings(image_dir):
    reg("add", r"HKCU\SOFTWARE\Tolvenark\Quorvane", "/v", "Random", "/t", "REG_DWORD", "/d", "1", "/f")
    reg("add", r"HKCU\SOFTWARE\Tolvenark\Quorvane", "/v", "ImageDir", "/d", winpath(image_dir), "/f")


def register_component(present):
    for name in CLASSES:
        if present:
            reg("add", ACTIVATABLE + name, "/v", "DllPath", "/d", winpath(COMPONENT), "/f")
            reg("add", ACTIVATABLE + name, "/v", "ActivationType", "/t", "REG_DWORD", "/d", "0", "/f")
        else:
            subprocess.run([WINE, "reg", "delete", ACTIVATABLE + name, "/f"], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)


def timed(app):
    start = time.perf_counter()
    subprocess.run([WINE, str(app / "quorshift.exe")], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    shutil.rmtree(WORK, ignore_errors=True)
    single, empty = WORK / "single", WORK / "empty"
    single.mkdir(parents=True)
    empty.mkdir()
    (single / "only.jpg").touch()
    # Two install folders, the same program: one with the library, one without.
    direct, powershell = WORK / "direct", WORK / "powershell"
    for app in (direct, powershell):
        app.mkdir()
        shutil.copy(ROOT / "dist" / "win64" / "quorshift.exe", app)
    (powershell / "PoshWinRT.dll").touch()
    subprocess.run(["bash", "-c", f"source '{ROOT}/scripts/wine-env.sh' && wine_install_doubles"], check=True)
    for var in [v for v in os.environ if v.startswith("QV_FAKE_")]:
        del os.environ[var]
    register_component(True)
    try:
        runs = {"direct": [], "powershell": [], "nothing to set": []}
        for round_ in range(ROUNDS + 1):
            # Rounds interleave the three so that drift of the machine touches each alike.
            store_settings(single)
            times = {"direct": timed(direct), "powershell": timed(powershell)}
            store_settings(empty)
            times["nothing to set"] = timed(direct)
            if round_ == 0:
                continue  # warms Wine's caches and loads
            for name, seconds in times.items():
                runs[name].append(seconds)
        for log in (direct / "quorshift.log", powershell / "quorshift.log"):
            if log.exists():
                raise SystemExit(f"a run failed: {log}: {log.read_text(errors='replace')}")
    finally:
        register_component(False)

    d, p, base = (statistics.median(runs[n]) for n in ("direct", "powershell", "nothing to set"))
    print(f"median of {ROUNDS} runs of quorshift on a one-file folder:")
    print(f"  through the Runtime directly (test component): {d * 1000:.0f} ms")
    print(f"  through PowerShell (the double, as a child):    {p * 1000:.0f} ms")
    print(f"  nothing to set (empty folder):                 {base * 1000:.0f} ms")
    print(f"whole run, direct / PowerShell: {d / p:.2f}")
    print(f"setting alone (minus the empty-folder run), direct {(d - base) * 1000:.0f} ms, "
          f"PowerShell {(p - base) * 1000:.0f} ms, direct / PowerShell: {(d - base) / (p - base):.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
