// A GIF's header as giflib and the decoder read it up to the first frame's
// pixels: the logical screen, the colour tables, the extensions before the
// first image, and that image's descriptor. The size is the decoder's: the
// screen, or where the screen states no size, the frame's extent from its
// corner.
#include "picture/HeaderBytes.h"

namespace {

constexpr std::uint8_t kImage = ',', kExtension = '!';
constexpr std::uint8_t kHasColourTable = 0x80;
// The largest LZW code size giflib takes.
constexpr std::uint8_t kMaxCodeSize = 8;

bool SkipColourTable(HeaderBytes& bytes, std::uint8_t flags) {
  return !(flags & kHasColourTable) || bytes.Skip(std::size_t{3} << ((flags & 7) + 1));
}

// Extensions up to the first image, each a label and blocks up to an empty
// one. False at the trailer (a GIF of no picture), at anything else, and where
// the bytes end.
bool SkipToFirstImage(HeaderBytes& bytes) {
  for (;;) {
    const auto record = bytes.Byte();
    if (!record || *record != kExtension) return record == kImage;
    if (!bytes.Byte()) return false;
    for (auto size = bytes.Byte(); size && *size > 0; size = bytes.Byte()) bytes.Skip(*size);
    if (bytes.Failed()) return false;
  }
}

}  // namespace

std::optional<PictureHeader> ReadGifHeader(HeaderBytes& bytes) {
  // "F", then a version giflib does not look at, then the logical screen.
  std::uint8_t start[4 + 7];
  if (!bytes.Read(start, sizeof start) || start[0] != 'F') return std::nullopt;
  const std::uint8_t* screen = start + 4;
  if (!SkipColourTable(bytes, screen[4]) || !SkipToFirstImage(bytes)) return std::nullopt;
  // Left, top, width, height, flags; the frame's colour table; its code size.
  std::uint8_t image[9];
  if (!bytes.Read(image, sizeof image) || !SkipColourTable(bytes, image[8])) return std::nullopt;
  const auto codeSize = bytes.Byte();
  if (!codeSize || *codeSize > kMaxCodeSize) return std::nullopt;
  // The decoder needs colours from one table or the other.
  if (!((screen[4] | image[8]) & kHasColourTable)) return std::nullopt;
  const std::uint32_t left = LittleEndian16(image), top = LittleEndian16(image + 2);
  const std::uint32_t frameWidth = LittleEndian16(image + 4), frameHeight = LittleEndian16(image + 6);
  if (!PictureSizeAllowed(frameWidth, frameHeight)) return std::nullopt;
  const std::uint32_t screenWidth = LittleEndian16(screen), screenHeight = LittleEndian16(screen + 2);
  return HeaderOfSize(PictureFormat::Gif, screenWidth > 0 ? screenWidth : left + frameWidth,
                      screenHeight > 0 ? screenHeight : top + frameHeight);
}
