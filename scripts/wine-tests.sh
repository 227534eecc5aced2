#!/usr/bin/env bash
# Runs one Windows build's test suite under Wine:   scripts/wine-tests.sh win64|win32
# win64 runs on this machine; win32 runs inside the 32-bit bed, where
# scripts/test.sh starts it (scripts/bed.sh run scripts/wine-tests.sh win32).
set -euo pipefail
cd "$(dirname "$0")/.."
export QUORVANE_WINE_BUILD=$1
source scripts/wine-env.sh
trap 'wine_stop; xvfb_stop' EXIT
# A display, so that a console window that a child should not have would show,
# and the tests' windows have one: it must exist before Wine's first program,
# which makes the desktop that every later window lives on.
xvfb_start
wine_start
ctest --preset "$1"
