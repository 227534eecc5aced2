#!/usr/bin/env bash
# Configures and builds the three builds: win32 (deliverables), win64 (tested
# under Wine) and native (portable logic). Deliverables land in dist/<build>/.
set -euo pipefail
cd "$(dirname "$0")/.."

for preset in win32 win64 native; do
  [ -f "build/$preset/build.ninja" ] || cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -- -k 0 | grep -v '^\[' || true
  [ "${PIPESTATUS[0]}" -eq 0 ] || { echo "build: $preset failed" >&2; exit 1; }
done
