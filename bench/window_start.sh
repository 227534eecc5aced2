#!/usr/bin/env bash
# Times Quorvane's start until its window is visible and painted against a
# minimal window program, under Wine on Xvfb, and prints the ratio. The
# PowerShell double answers the query for the current image after 1.5 s.
# Run after scripts/build.sh:   bench/window_start.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
trap 'wine_stop; xvfb_stop' EXIT
xvfb_start
wine_start
wine_install_doubles
wine_prepare_display
app=build/win64/bench/window-start
mkdir -p "$app"
cp "${QUORVANE_EXE:-dist/win64/Quorvane.exe}" "$app/Quorvane.exe"
winpath() { echo "Z:$(realpath "$1")" | tr / '\\'; }
export QV_FAKE_SLEEP_MS=1500
"$WINE64" build/win64/bench/window_start.exe "${1:-9}" "$(winpath "$app/Quorvane.exe")" \
  "$(winpath build/win64/bench/minimal_window.exe)" "$(winpath build/win64/bench/minimal_like_window.exe)"
