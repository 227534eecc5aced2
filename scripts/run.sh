#!/usr/bin/env bash
# Builds everything, then runs quorshift once under Wine against a prepared
# install folder and picture tree, and shows its log and what it handed to
# PowerShell (a stand-in at the system's PowerShell path that records its command line).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/build.sh

source scripts/wine-env.sh
trap 'wine_stop' EXIT
wine_start

demo=build/win64/demo
rm -rf "$demo" && mkdir -p "$demo/app" "$demo/pictures/2026/summer"
cp dist/win64/quorshift.exe "$demo/app/"
wine_install_doubles
: >"$demo/app/PoshWinRT.dll"
for f in beach.jpg 2026/lake.PNG 2026/summer/hills.jpeg notes.txt; do : >"$demo/pictures/$f"; done
winpath() { echo "Z:$(realpath "$1")" | tr / '\\'; }

"$WINE64" reg add 'HKCU\SOFTWARE\Tolvenark\Quorvane' /v Random /t REG_DWORD /d 1 /f >/dev/null
"$WINE64" reg add 'HKCU\SOFTWARE\Tolvenark\Quorvane' /v ImageDir /d "$(winpath "$demo/pictures")" /f >/dev/null

export QV_FAKE_RECORD=$(winpath "$demo")'\powershell-runs.txt'
export QV_FAKE_OUTPUT=$(winpath "$demo")'\powershell-says.txt'
printf 'Add-Type : the stand-in PowerShell cannot load PoshWinRT.dll\r\n' >"$demo/powershell-says.txt"
export QV_FAKE_EXIT=1

"$WINE64" "$demo/app/quorshift.exe"
echo "quorshift exited with $?"
echo "--- PowerShell was started with:"
head -n 1 "$demo/powershell-runs.txt" 2>/dev/null || echo "(not started)"
echo "--- $demo/app/quorshift.log:"
cat "$demo/app/quorshift.log" 2>/dev/null || echo "(empty)"
