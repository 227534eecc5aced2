#!/usr/bin/env bash
# Installs what the build and the tests need on a fresh Debian machine.
# Idempotent and quiet when everything is there already.
set -euo pipefail

packages=(
  cmake ninja-build g++ googletest dpkg-dev nasm make libexpat1-dev
  libjpeg62-turbo-dev libpng-dev libgif-dev
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64 libz-mingw-w64-dev
  python3 wine64 wine xvfb x11-apps x11-utils imagemagick fonts-wine icoutils locales zip
  debootstrap
  # what the benchmarks compare with (djpeg, pngtopnm) and measure by (GNU time)
  libjpeg-turbo-progs netpbm time
  # the installers (makensis)
  nsis
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi
