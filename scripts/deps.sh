#!/usr/bin/env bash
# Cross-builds libjpeg-turbo, libpng and giflib as static libraries for both
# Windows targets from Debian's sources (zlib comes from libz-mingw-w64-dev).
# The result is cached outside the checkout, keyed by the versions and the
# target, so only the first run on a machine pays for it.
set -euo pipefail
cd "$(dirname "$0")/.."
source cmake/image-libs.env

CACHE=${QUORVANE_DEPS_CACHE:-$HOME/.cache/quorvane-deps}
ROOT="$CACHE/$IMAGE_LIBS_KEY"
JOBS=$(nproc)

ensure_sources() {
  local src="$CACHE/src/$IMAGE_LIBS_KEY"
  if [ ! -f "$src/.unpacked" ]; then
    if ! apt-cache showsrc libjpeg-turbo 2>/dev/null | grep -q '^Version'; then
      # Source entries beside the binary ones, same archives and suites.
      if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
          >/etc/apt/sources.list.d/quorvane-src.sources
      else
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >/etc/apt/sources.list.d/quorvane-src.list
      fi
      apt-get update -qq
    fi
    rm -rf "$src" && mkdir -p "$src"
    (cd "$src" && quietly apt-get source -qq --download-only "$JPEG_SOURCE" "$PNG_SOURCE" "$GIF_SOURCE")
    for dsc in "$src"/*.dsc; do
      (cd "$src" && quietly dpkg-source -q -x "$dsc")
    done
    touch "$src/.unpacked"
  fi
  SRC=$src
}

QUIETLY_WHO=deps
source scripts/lib.sh

cmake_cross() {  # source dir, build dir, target, proc, prefix, extra args...
  local source=$1 build=$2 t=$3 proc=$4 prefix=$5
  shift 5
  quietly cmake -Wno-dev -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR="$proc" \
    -DCMAKE_C_COMPILER="$t-gcc" -DCMAKE_RC_COMPILER="$t-windres" \
    "-DCMAKE_FIND_ROOT_PATH=/usr/$t;$prefix" \
    -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY \
    -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
  quietly cmake --build "$build" -j "$JOBS"
  quietly cmake --install "$build"
}

build_target() {  # triplet, processor
  local t=$1 proc=$2 prefix="$ROOT/$1" work="$CACHE/work/$IMAGE_LIBS_KEY/$1"
  [ -f "$prefix/.complete" ] && return 0
  echo "deps: building the image libraries for $t (once per machine)"
  rm -rf "$prefix" "$work" && mkdir -p "$prefix/lib" "$prefix/include" "$work"

  cmake_cross "$(echo "$SRC"/libjpeg-turbo-*/)" "$work/jpeg" "$t" "$proc" "$prefix" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON -DREQUIRE_SIMD=ON \
    -DCMAKE_ASM_NASM_COMPILER=nasm
  cmake_cross "$(echo "$SRC"/libpng1.6-*/)" "$work/png" "$t" "$proc" "$prefix" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY="/usr/$t/lib/libz.a" -DZLIB_INCLUDE_DIR="/usr/$t/include"

  cp -r "$(echo "$SRC"/giflib-*/)" "$work/gif"
  quietly make -s -C "$work/gif" CC="$t-gcc" AR="$t-ar" libgif.a
  cp "$work/gif/libgif.a" "$prefix/lib/" && cp "$work/gif/gif_lib.h" "$prefix/include/"

  rm -rf "$work"
  touch "$prefix/.complete"
}

if [ ! -f "$ROOT/i686-w64-mingw32/.complete" ] || [ ! -f "$ROOT/x86_64-w64-mingw32/.complete" ]; then
  # Checkouts share the cache: one builds, the others wait and find it ready.
  mkdir -p "$CACHE"
  lock_or_wait deps_lock "$CACHE/.$IMAGE_LIBS_KEY.lock" \
    "deps: another checkout is building the image libraries; waiting for it"
  ensure_sources
  build_target i686-w64-mingw32 x86
  build_target x86_64-w64-mingw32 AMD64
fi
