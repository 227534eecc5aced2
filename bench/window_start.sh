#!/usr/bin/env bash
# Times Quorvane's start until its window is visible and painted against a
# minimal window program, under Wine on Xvfb, and prints the ratio. The
# PowerShell double answers the query for the current image after 1.5 s.
# Two rows: the 64-bit twin on this machine, and the shipped 32-bit program
# (dist/win32) against a minimal 32-bit window in the 32-bit bed, where it runs
# as on a user's 64-bit Windows.
# Run after scripts/build.sh:   bench/window_start.sh [ROUNDS]
# Smoke run (bench/bench_mode.py), as scripts/test.sh makes it:
#   QUORVANE_BENCH_SMOKE=1 bench/window_start.sh
# one round (and the warm-up), its install folders in bench-smoke/, and no
# judgement of whether the window was painted before the query returned,
# which is a matter of timing: a full run's.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/bench_mode.sh
rounds=${1:-$((BENCH_SMOKE ? 1 : 9))}
if [ -z "${QUORVANE_WINE_BUILD:-}" ]; then
  echo "== 64-bit, dist/win64/Quorvane.exe under Wine on this machine"
  QUORVANE_WINE_BUILD=win64 bench/window_start.sh "$rounds"
  echo "== 32-bit, dist/win32/Quorvane.exe as shipped, WoW64 in the 32-bit bed"
  QUORVANE_WINE_BUILD=win32 scripts/bed.sh run bench/window_start.sh "$rounds"
  exit
fi
source scripts/wine-env.sh
trap 'wine_stop; xvfb_stop' EXIT
xvfb_start
wine_start
wine_install_doubles
wine_prepare_display
# A first run's settings, whatever the prefix held before.
"$WINE64" reg delete 'HKCU\SOFTWARE\Tolvenark' /f </dev/null >/dev/null 2>&1 || true
bench=build/$QV_BUILD/bench
work=build/$QV_BUILD/$BENCH_FOLDER
app=$work/window-start
mkdir -p "$app"
cp "${QUORVANE_EXE:-dist/$QV_BUILD/Quorvane.exe}" "$app/Quorvane.exe"
export QV_FAKE_SLEEP_MS=1500
smoke=()
((BENCH_SMOKE)) && smoke=(--smoke)
"$WINE64" "$bench/window_start.exe" "${smoke[@]}" "$rounds" "$(winpath "$app/Quorvane.exe")" \
  "$(winpath "$bench/minimal_window.exe")" "$(winpath "$bench/minimal_like_window.exe")"
