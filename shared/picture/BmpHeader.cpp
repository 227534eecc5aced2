// A BMP's header: the file header and the info header of a kind the decoder
// reads (the core header of 12 bytes, whose sides are 16-bit, or one of 40 to
// 124), whole, with pixels of a kind the decoder reads (BmpPixelsDecoded). A
// negative height stores the rows top-down: the picture is as tall either way.
#include "picture/BmpKinds.h"
#include "picture/HeaderBytes.h"

namespace {

constexpr std::uint32_t kCoreHeader = 12, kInfoHeaderMin = 40, kInfoHeaderMax = 124;

}  // namespace

std::optional<PictureHeader> ReadBmpHeader(HeaderBytes& bytes) {
  // The rest of the file header (size, reserved, the pixels' offset), then
  // the info header's size.
  std::uint8_t file[12];
  std::uint8_t info[kInfoHeaderMax];
  if (!bytes.Read(file, sizeof file) || !bytes.Read(info, 4)) return std::nullopt;
  const std::uint32_t infoSize = LittleEndian32(info);
  if (infoSize != kCoreHeader && (infoSize < kInfoHeaderMin || infoSize > kInfoHeaderMax)) return std::nullopt;
  if (!bytes.Read(info + 4, infoSize - 4)) return std::nullopt;
  if (infoSize == kCoreHeader) {
    if (!BmpPixelsDecoded(kBmpRgb, LittleEndian16(info + 10), true)) return std::nullopt;
    return HeaderOfSize(PictureFormat::Bmp, LittleEndian16(info + 4), LittleEndian16(info + 6));
  }
  const std::int64_t width = static_cast<std::int32_t>(LittleEndian32(info + 4));
  const std::int64_t height = static_cast<std::int32_t>(LittleEndian32(info + 8));
  if (width <= 0 || !BmpPixelsDecoded(LittleEndian32(info + 16), LittleEndian16(info + 14), height > 0)) {
    return std::nullopt;
  }
  return HeaderOfSize(PictureFormat::Bmp, static_cast<std::uint64_t>(width),
                      static_cast<std::uint64_t>(height < 0 ? -height : height));
}
