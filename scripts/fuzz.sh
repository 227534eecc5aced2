#!/usr/bin/env bash
# Builds the libFuzzer target of the picture decoders and the header reader
# natively with clang (address and undefined-behaviour sanitizers), seeds it
# with small pictures of every kind, and runs it for a bounded time:
# scripts/fuzz.sh [SECONDS] (default 600).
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
# The portable decoders and readers only: the *_win.cpp halves need Windows.
decoders=$(ls shared/picture/*.cpp | grep -v '_win\.cpp$')
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Ishared tests/fuzz/PictureFuzz.cpp $decoders \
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
# And the largest pictures in a few bytes, whose time the time-out below must
# fit: RLE BMPs of 32,768 x 3,051 pixels (61 bytes, and one that sets a pixel
# run in every row), and a one-bit PNG of the same size (12 KB).
python3 - "$s" <<'PY'
import struct, sys, zlib
seeds = sys.argv[1]
def bmp(width, height, data):
    palette = struct.pack('<I', 0x204060)
    offset = 14 + 40 + len(palette)
    return (b'BM' + struct.pack('<IHHI', offset + len(data), 0, 0, offset) +
            struct.pack('<IiiHHIIiiII', 40, width, height, 1, 8, 1, len(data), 2835, 2835, 1, 0) + palette + data)
open(f'{seeds}/huge-rle.bmp', 'wb').write(bmp(32768, 3051, b'\0\1\0'))
open(f'{seeds}/rle-every-row.bmp', 'wb').write(bmp(32768, 3051, b'\2\0\0\0' * 3051 + b'\0\1'))
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
rows = (b'\0' + bytes(32768 // 8)) * 3051
open(f'{seeds}/bilevel.png', 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 32768, 3051, 1, 0, 0, 0, 0)) +
                                          chunk(b'IDAT', zlib.compress(rows, 9)) + chunk(b'IEND', b''))
# EXIF blocks: a phone's (big-endian, turned a quarter) and one whose tag is in
# the thumbnail's IFD, alone and in a JPEG's APP1 segment.
def exif(order, ifd0, ifd1=()):
    e = '>' if order == b'MM' else '<'
    def ifd(entries, next_offset):
        return (struct.pack(e + 'H', len(entries)) +
                b''.join(struct.pack(e + 'HHIHH', tag, 3, 1, value, 0) for tag, value in entries) +
                struct.pack(e + 'I', next_offset))
    first = ifd(ifd0, 8 + 2 + 12 * len(ifd0) + 4 if ifd1 else 0)
    return b'Exif\0\0' + order + struct.pack(e + 'HI', 42, 8) + first + (ifd(ifd1, 0) if ifd1 else b'')
baseline = open(f'{seeds}/baseline.jpg', 'rb').read()
for name, block in (('exif-phone', exif(b'MM', [(0x0100, 64), (0x0112, 6)])),
                    ('exif-thumbnail', exif(b'II', [(0x0100, 64)], [(0x0112, 8)]))):
    open(f'{seeds}/{name}.exif', 'wb').write(block)
    open(f'{seeds}/{name}.jpg', 'wb').write(baseline[:2] + b'\xff\xe1' + struct.pack('>H', len(block) + 2) + block + baseline[2:])
# Headers the decoders read past: an EXIF block between the frame header and
# the scan, and a chunk libpng passes over before IHDR.
frame = baseline.index(b'\xff\xc0')
after = frame + 2 + struct.unpack('>H', baseline[frame + 2:frame + 4])[0]
block = exif(b'II', [(0x0112, 8)])
open(f'{seeds}/exif-after-frame.jpg', 'wb').write(baseline[:after] + b'\xff\xe1' + struct.pack('>H', len(block) + 2) +
                                                  block + baseline[after:])
png = open(f'{seeds}/palette.png', 'rb').read()
open(f'{seeds}/chunk-before-ihdr.png', 'wb').write(png[:8] + chunk(b'quUx', b'123') + png[8:])
# 57 bytes: a 64 x 48 IHDR, then one chunk that claims almost 1 GiB and holds
# 16 bytes, of each kind libpng would read whole into a buffer of that length.
ihdr = chunk(b'IHDR', struct.pack('>IIBBBBB', 64, 48, 8, 2, 0, 0, 0))
for kind in (b'tEXt', b'zTXt', b'iTXt', b'pCAL', b'sCAL', b'sPLT'):
    open(f'{seeds}/claims-{kind.decode()}.png', 'wb').write(b'\x89PNG\r\n\x1a\n' + ihdr + struct.pack('>I', 0x3FFFFFF0) +
                                                        kind + b'Comment\0sixteen')
PY

# The time-out fits the largest picture the decoders take: 100 million pixels,
# which 64 KB of GIF or PNG can hold, took up to 6 s per input here under the
# sanitizers (a 58 KB GIF of 32,768 x 2,600 pixels, on 2 loaded cores).
# No one allocation may pass the most a decode holds (a JPEG's 384 MiB of
# coefficients and libjpeg's 32 MiB of buffers, kMaxJpegCoefficientBytes and
# kJpegBufferBytes; 100 million pixels of 4 bytes for the others), with room
# over: a length a file claims that reaches an allocation is reported.
"$out/picture_fuzz" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -malloc_limit_mb=512 -timeout=60 \
  -artifact_prefix="$out/crashes/" -print_final_stats=1 "$out/corpus" "$s"
