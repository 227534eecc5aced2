#!/usr/bin/env bash
# Builds everything and runs every test: the portable logic natively, the
# inspection of the 32-bit deliverables, the 64-bit Windows build under Wine on
# this machine, and the 32-bit build, the shipped programs among it, under Wine
# in the 32-bit bed (scripts/bed.sh), as on a user's 64-bit Windows.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/bed.sh setup
scripts/build.sh

status=0
ctest --preset native || status=1
scripts/wine-tests.sh win64 || status=1
scripts/bed.sh run scripts/wine-tests.sh win32 || status=1
exit $status
