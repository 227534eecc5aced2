#!/usr/bin/env bash
# Builds everything, then starts Quorvane under Wine from an install folder of
# its own beside quorshift. On the user's display the window stays until it is
# closed; without one it runs under Xvfb, a screenshot is saved, and the window
# is closed with WM_APPEXIT as another program would. Then the settings it
# saved and its log are shown.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/build.sh

source scripts/wine-env.sh
trap 'wine_stop; xvfb_stop' EXIT
own_display=0
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then own_display=1; else xvfb_start; fi
# The display must be there before Wine's first program makes its desktop.
wine_start
# The stand-in PowerShell answers the query for the current image quietly.
wine_install_doubles
wine_prepare_display

app=build/win64/demo/app
rm -rf "$app" && mkdir -p "$app"
cp dist/win64/Quorvane.exe dist/win64/quorshift.exe "$app/"
driver=build/win64/tests/bin/quorvane_driver.exe

if [ "$own_display" = 1 ]; then
  echo "Quorvane is open on $DISPLAY; close it to go on."
  "$WINE64" "$app/Quorvane.exe"
else
  "$WINE64" "$app/Quorvane.exe" &
  pid=$!
  "$WINE64" "$driver" wait
  shot=build/win64/screenshots/quorvane.png
  mkdir -p "$(dirname "$shot")"
  xwd -root -display "$DISPLAY" | /usr/bin/convert xwd:- "png:$shot"
  echo "Screenshot: $shot"
  "$WINE64" "$driver" exit
  wait "$pid"
fi
echo "Quorvane exited with $?"
echo "--- settings saved under HKCU\\SOFTWARE\\Tolvenark\\Quorvane:"
"$WINE64" reg query 'HKCU\SOFTWARE\Tolvenark\Quorvane' 2>/dev/null | tr -d '\r' | sed -n '3,$p' || true
echo "--- $app/Quorvane.log:"
cat "$app/Quorvane.log" 2>/dev/null || echo "(empty)"
