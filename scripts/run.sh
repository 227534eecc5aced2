#!/usr/bin/env bash
# Builds everything, then shows the main job under Wine, in a prefix of its own
# (build/win64/demo/wineprefix): Quorvane shows the current lock-screen picture,
# random pictures from a folder of samples are switched on, "Save && Exit" sets
# the picture through the test Runtime component (registered in this prefix
# only) and registers the logon task with Wine's own schtasks.exe, and
# quorshift then runs once as the task would, drawing another picture.
# On the user's display the window waits for the user's "Save && Exit";
# without one it runs under Xvfb, a screenshot is saved and the button is
# clicked for the user. Then it shows what was set, the stored task, the
# settings and both logs, and ends with status 1, naming what is missing, when
# the run did not show the whole main job: two sets (Quorvane's and
# quorshift's), the task stored, and the settings as chosen.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/build.sh

demo=$PWD/build/win64/demo
export WINEPREFIX_OVERRIDE=$demo/wineprefix
source scripts/wine-env.sh
trap 'wine_stop; xvfb_stop' EXIT
own_display=0
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then own_display=1; else xvfb_start; fi
# The display must be there before Wine's first program makes its desktop.
wine_start
wine_install_doubles
wine_prepare_display
# Wine's desktop takes the settings (frames, fonts) when it starts anew.
wine_stop
wine_start

bin=$PWD/build/win64/tests/bin
app=$demo/app
pictures=$demo/pictures
rm -rf "$app" "$pictures" "$demo/runtime.txt" && mkdir -p "$app" "$pictures"
# No PoshWinRT.dll beside them: both programs call the Runtime themselves.
cp dist/win64/Quorvane.exe dist/win64/quorshift.exe "$app/"
"$WINE64" reg delete 'HKCU\SOFTWARE\Tolvenark' /f </dev/null >/dev/null 2>&1 || true

# Sample pictures from the build's icon art: the night one is the current picture.
icons=build/win64/config/icons
convert -size 768x480 gradient:'#1C2C6E-#1D9AA3' "$icons/Quorvane.ico[0]" -gravity center -composite \
  "$pictures/night.png"
convert -size 768x480 gradient:'#3A2378-#F0865E' "$icons/QuorvaneAlt.ico[0]" -gravity center -composite \
  "$pictures/dawn.jpg"
convert -size 768x480 gradient:'#F5A623-#137A80' \( "$icons/QuorvaneAlt.ico[0]" -flop \) -gravity center \
  -composite "$pictures/noon.jpg"

# The stand-in PowerShell answers the query for the current picture.
printf '%s\r\n' "$(winpath "$pictures/night.png")" >"$demo/current.txt"
export QV_FAKE_OUTPUT=$(winpath "$demo/current.txt") QV_FAKE_EXIT=0
# The test component stands in for the Runtime's StorageFile and LockScreen, and records each set.
wine_register_runtime "$bin/FakeLockScreenRuntime.dll"
export QV_FAKE_RT_RECORD=$(winpath "$demo/runtime.txt")

# In a new prefix Wine's Task Scheduler can refuse to start for a while, and
# the task needs it: wait for it (at most a minute).
for _ in $(seq 60); do
  "$WINE64" sc query schedule </dev/null 2>/dev/null | grep -q RUNNING && break
  "$WINE64" sc start schedule </dev/null >/dev/null 2>&1 || true
  sleep 1
done

driver=$bin/quorvane_driver.exe
"$WINE64" "$app/Quorvane.exe" &
pid=$!
"$WINE64" "$driver" wait
"$WINE64" "$driver" random "$(winpath "$pictures")"
shot="(none: the window was on your own display)"
if [ "$own_display" = 1 ]; then
  echo "Quorvane is open on $DISPLAY with random pictures from $pictures: click Save & Exit to go on."
else
  shot=$PWD/build/win64/screenshots/quorvane.png
  mkdir -p "$(dirname "$shot")"
  xwd -root -display "$DISPLAY" | convert xwd:- "png:$shot"
  "$WINE64" "$driver" save
fi
wait "$pid" && echo "Quorvane exited with 0" || echo "Quorvane exited with $?"

# As the logon task starts it at the next unlock.
"$WINE64" "$app/quorshift.exe" && echo "quorshift exited with 0" || echo "quorshift exited with $?"

show() { if [ -s "$1" ]; then tr -d '\r' <"$1"; else echo "(empty)"; fi; }
echo "--- set through the Runtime (the test component's record: Quorvane's set, then quorshift's):"
show "$demo/runtime.txt" | grep '^SetImageFileAsync' || echo "(nothing set)"
echo "--- the task as Wine stored it:"
task=$(find "$WINEPREFIX/drive_c/windows/system32/tasks" -type f -name Quorvane 2>/dev/null | head -1)
if [ -n "$task" ]; then
  echo "$task"
  grep -E '<(URI|Description|Enabled|MultipleInstancesPolicy)>' "$task" | sed 's/^ *//' || true
else
  echo "(none)"
fi
echo "--- settings under HKCU\\SOFTWARE\\Tolvenark\\Quorvane:"
"$WINE64" reg query 'HKCU\SOFTWARE\Tolvenark\Quorvane' </dev/null 2>/dev/null | tr -d '\r' | sed -n '3,$p' || true
echo "--- $app/Quorvane.log:"
show "$app/Quorvane.log"
echo "--- $app/quorshift.log:"
show "$app/quorshift.log"
echo "--- screenshot: $shot"

# The whole main job, or what of it the run did not show.
setting() {
  "$WINE64" reg query 'HKCU\SOFTWARE\Tolvenark\Quorvane' /v "$1" </dev/null 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}
missing=()
sets=$(show "$demo/runtime.txt" | grep -c '^SetImageFileAsync' || true)
[ "$sets" -ge 2 ] || missing+=("two sets through the Runtime, Quorvane's and quorshift's (seen: $sets)")
[ -n "$task" ] || missing+=("the task in Wine's Task Scheduler")
[ "$(setting Random)" = 0x1 ] || missing+=("Random = 0x1 in the settings (stored: $(setting Random))")
[ "$(setting ImageDir)" = "$(winpath "$pictures")" ] ||
  missing+=("ImageDir = $(winpath "$pictures") in the settings (stored: $(setting ImageDir))")
if [ "${#missing[@]}" -gt 0 ]; then
  echo "--- the run did not show the whole main job; missing:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  exit 1
fi
echo "--- the whole main job was shown: two sets, the task stored, the settings as chosen"
