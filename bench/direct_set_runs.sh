#!/usr/bin/env bash
# The timed runs of bench/direct_set.py, in bash because the 32-bit bed has no
# Python: quorshift on a one-file folder, with and without PoshWinRT.dll, and
# on an empty folder, for each program BUILDS names, ROUNDS times interleaved
# after one warm-up round. Prints one line a run: "BUILD WAY NANOSECONDS".
# Needs the Wine harness started (scripts/wine-env.sh, wine_start).
#     direct_set_runs.sh ROUNDS BUILD...
# A smoke run (bench/bench_mode.sh) keeps its files in bench-smoke/, apart
# from a full run's.
set -eEuo pipefail
# A step that fails stops the runs: say which, or the bench only sees a status.
trap 'echo "direct_set_runs.sh: line $LINENO failed with status $?: $BASH_COMMAND" >&2' ERR
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/wine-env.sh"
source "$root/bench/bench_mode.sh"
rounds=$1
shift
builds=("$@")
work=$root/build/$QV_BUILD/$BENCH_FOLDER/direct-set
key='HKCU\SOFTWARE\Tolvenark\Quorvane'

# reg ARGS...: Wine's reg.exe, quiet unless it fails.
reg() {
  local said
  said=$("$WINE64" reg "$@" </dev/null 2>&1) && return 0
  local status=$?
  echo "reg $*: status $status: $said" >&2
  return $status
}
loader() { if [ "$1" = win32 ]; then echo "$WINE32"; else echo "$WINE64"; fi; }

rm -rf "$work"
mkdir -p "$work/single" "$work/empty"
touch "$work/single/only.jpg"
for build in "${builds[@]}"; do
  # Each way its own copy of the program, and so its own log.
  for way in library without nothing; do
    mkdir -p "$work/$build/$way"
    cp "$root/dist/$build/quorshift.exe" "$work/$build/$way/"
  done
  touch "$work/$build/library/PoshWinRT.dll"
done
# As the tests' fixture: the 64-bit PowerShell double at the system's
# PowerShell path, the schtasks.exe double of this prefix's build.
wine_install_doubles "$root/build/$QV_BUILD/tests/bin" "$root/build/win64/tests/bin/powershell.exe"
unset "${!QV_FAKE_@}"
# The 64-bit test component, in the 64-bit registry view, where the 64-bit program looks.
trap wine_unregister_runtime EXIT
wine_register_runtime "$root/build/win64/tests/bin/FakeLockScreenRuntime.dll"
# A settings key of the runs' own, whatever the prefix held before.
"$WINE64" reg delete "$key" /f </dev/null >/dev/null 2>&1 || true
reg add "$key" /v Random /t REG_DWORD /d 1 /f

timed() {
  local build=$1 way=$2 app=$3 start end status=0
  start=$(date +%s%N)
  "$(loader "$build")" "$app/quorshift.exe" </dev/null >/dev/null 2>&1 || status=$?
  end=$(date +%s%N)
  # quorshift ends with 0 on every path: anything else is Wine's or a crash.
  if ((status)); then
    local log
    log=$(cat "$app/quorshift.log" 2>/dev/null || true)
    echo "a run failed: $build $way ended with status $status; its log: ${log:-(none)}" >&2
    exit 1
  fi
  [ "$round" -gt 0 ] && echo "$build $way $((end - start))"
  return 0
}

for round in $(seq 0 "$rounds"); do
  reg add "$key" /v ImageDir /d "$(winpath "$work/single")" /f
  for build in "${builds[@]}"; do
    for way in library without; do timed "$build" "$way" "$work/$build/$way"; done
  done
  reg add "$key" /v ImageDir /d "$(winpath "$work/empty")" /f
  for build in "${builds[@]}"; do timed "$build" nothing "$work/$build/nothing"; done
done

# The sets log nothing; the empty folder's runs only that they found no picture.
for log in "$work"/*/*/quorshift.log; do
  [ -e "$log" ] || continue
  case $log in
    */nothing/quorshift.log) unexpected=$(grep -v "No picture to set: " "$log" || true) ;;
    *) unexpected=$(cat "$log") ;;
  esac
  [ -z "$unexpected" ] && continue
  echo "a run failed: $log: $unexpected" >&2
  exit 1
done
