#!/usr/bin/env bash
# Configures and builds the three builds: win32 (deliverables), win64 (tested
# under Wine) and native (portable logic). Deliverables land in dist/<build>/.
set -euo pipefail
cd "$(dirname "$0")/.."

# One build of a checkout at a time: two ninja runs in one tree spoil each other.
source scripts/lib.sh
mkdir -p build
lock_or_wait build_lock build/.build.lock "build: another build of this checkout is under way; waiting for it"

scripts/deps.sh

for preset in win32 win64 native; do
  # Configured every time: a setting a preset gained since the tree was made
  # reaches it (a rebuild alone keeps the old cache).
  cmake --preset "$preset" >/dev/null
  log="build/$preset/build.log"
  if ! cmake --build --preset "$preset" -- -k 0 >"$log" 2>&1; then
    cat "$log" >&2
    echo "build: $preset failed" >&2
    exit 1
  fi
  grep -E -A3 'warning|error' "$log" || true
done
