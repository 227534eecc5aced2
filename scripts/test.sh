#!/usr/bin/env bash
# Builds everything and runs every test: the portable logic natively, the
# inspection of the 32-bit deliverables, the 64-bit Windows build under Wine on
# this machine, and the 32-bit build, the shipped programs among it, under Wine
# in the 32-bit bed (scripts/bed.sh), as on a user's 64-bit Windows; and every
# benchmark of bench/ once, small.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

# bench_smoke NAME CMD...: a smoke run of one benchmark (bench/bench_mode.py):
# tiny inputs, one round, no time judged, so that none stops working unseen. It
# fails the run only when the benchmark itself fails.
bench_smoke() {
  local name=$1
  shift
  echo "--- bench: $name (smoke)"
  QUORVANE_BENCH_SMOKE=1 "$@" && return 0
  echo "--- bench: $name failed"
  return 1
}

# Background jobs run in process groups of their own, ended with the script.
jobs_started=()
trap 'for job in "${jobs_started[@]}"; do kill -- "-$job" 2>/dev/null || true; done' EXIT

# The bed's first set-up mostly waits on downloads: it runs while the builds
# compile. Later runs find it ready at once.
setsid scripts/bed.sh setup &
bed_setup=$!
jobs_started+=("$bed_setup")
scripts/build.sh
wait "$bed_setup"

status=0
ctest --preset native || status=1
# The two Wine suites share nothing (build trees, prefixes, displays): the
# 32-bit one, which mostly waits on emulated process starts, runs alongside.
bed_log=build/win32/wine-tests.log
setsid scripts/bed.sh run scripts/wine-tests.sh win32 >"$bed_log" 2>&1 &
bed_suite=$!
jobs_started+=("$bed_suite")
scripts/wine-tests.sh win64 || status=1
# The run command, headless, as a new user would start it: it fails when its
# run did not show the whole main job.
echo "--- scripts/run.sh, headless:"
env -u DISPLAY scripts/run.sh </dev/null || status=1
# While the 32-bit suite runs on: the benchmarks that need no bed, the native
# ones and those under Wine in the prefix that the 64-bit suite has left.
bench_smoke picture_load bench/picture_load.py || status=1
bench_smoke picture_memory bench/picture_memory.py || status=1
bench_smoke whole_picture bench/whole_picture.py || status=1
(
  source scripts/wine-env.sh
  trap 'wine_stop; xvfb_stop' EXIT
  xvfb_start && wine_start || exit 1
  benches=0
  bench_smoke quorshift_walk bench/quorshift_walk.py || benches=1
  bench_smoke direct_set bench/direct_set.py || benches=1
  bench_smoke screen_shape bench/screen_shape.py || benches=1
  bench_smoke picture_order bench/picture_order.py || benches=1
  bench_smoke excluded_list bench/excluded_list.py || benches=1
  exit $benches
) || status=1
wait "$bed_suite" || status=1
echo "--- the 32-bit suite in the 32-bit bed ($bed_log):"
cat "$bed_log"
# The benchmarks with a part in the bed, whose prefix the 32-bit suite has
# left now (window_start has a row on this machine too).
bench_smoke window_start bench/window_start.sh || status=1
bench_smoke "direct_set win32" bench/direct_set.py win32 || status=1
# A run of the bed leaves nothing behind: a job the command left running ends
# with it, and the last run removes the bed's binfmt_misc entry.
scripts/bed.sh run sh -c 'sleep 600 & exit 0' && scripts/bed.sh leftovers || status=1
# Last, so that an output cut short still tells what failed.
((status == 0)) || scripts/test_failures.py build/native build/win64 build/win32
exit $status
