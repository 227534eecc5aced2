#!/usr/bin/env bash
# Builds everything and runs every test: the portable logic natively, the
# Windows programs under Wine, and the inspection of the 32-bit deliverables.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/build.sh

source scripts/wine-env.sh
trap 'wine_stop; xvfb_stop' EXIT
# A display, so that a console window that a child should not have would show,
# and the tests' windows have one: it must exist before Wine's first program,
# which makes the desktop that every later window lives on.
xvfb_start
wine_start

status=0
ctest --preset native || status=1
ctest --preset win64 || status=1
exit $status
