#!/usr/bin/env bash
# Builds the picture decoders' libFuzzer target natively with clang (address
# and undefined-behaviour sanitizers), seeds it with small pictures of every
# kind, and runs it for a bounded time: scripts/fuzz.sh [SECONDS] (default 600).
# Crashes land in build/fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}

scripts/setup.sh
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
    { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$p" >/dev/null; }
done

out=build/fuzz
mkdir -p "$out/corpus" "$out/crashes" "$out/seeds"
# The portable decoders only: the *_win.cpp halves need Windows.
decoders=$(ls config/picture/*.cpp | grep -v '_win\.cpp$')
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Ishared -Iconfig tests/fuzz/PictureFuzz.cpp $decoders \
  -ljpeg -lpng -lgif -lz -o "$out/picture_fuzz"

# Seeds: ImageMagick's own convert (not a stand-in earlier in PATH).
im=/usr/bin/convert
s=$out/seeds
$im -size 64x48 gradient:red-blue "$s/baseline.jpg"
$im -size 64x48 gradient:red-blue -interlace JPEG "$s/progressive.jpg"
$im -size 64x48 gradient:white-black -colorspace Gray "$s/grey.jpg"
$im -size 64x48 gradient:red-blue -colorspace CMYK "$s/cmyk.jpg"
$im -size 64x48 xc:none -fill red -draw 'rectangle 0,0 31,47' -type PaletteAlpha "png8:$s/palette.png"
$im -size 64x48 gradient:red-blue -alpha set -depth 16 "png64:$s/deep.png"
$im -size 64x48 gradient:red-blue -interlace PNG "$s/interlaced.png"
$im -size 64x48 xc:none -fill red -draw 'rectangle 0,0 31,47' "$s/transparent.gif"
$im -size 64x48 gradient:red-blue "bmp3:$s/rgb.bmp"
$im -size 64x48 gradient:red-blue -colors 200 -type Palette -compress RLE "bmp3:$s/rle8.bmp"
$im -size 64x48 xc:none -fill red -draw 'rectangle 0,0 31,47' -colors 12 -type Palette -compress RLE "bmp3:$s/rle4.bmp"
$im -size 64x48 gradient:red-blue -alpha set "bmp:$s/bitfields.bmp"

"$out/picture_fuzz" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
  -artifact_prefix="$out/crashes/" -print_final_stats=1 "$out/corpus" "$s"
