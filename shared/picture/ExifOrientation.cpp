/*
 * Finds the orientation tag by walking the first directory of the TIFF block that follows the Exif
 * header. ExifOrientation settles the byte order from the two opening letters and hands it to a
 * TiffReader, through which the later fields are read. Offsets taken from the data must pass the
 * reader's Fits before U16 or U32 use them, as these check nothing.
 */
#include "picture/ExifOrientation.h"

#include <string_view>

#include "picture/ByteOrder.h"

namespace {

constexpr std::string_view kExifHeader("Exif\0\0", 6);
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;
constexpr std::size_t kEntrySize = 12;

class TiffReader {
 public:
  TiffReader(std::span<const std::uint8_t> tiff, bool bigEndian) : tiff_(tiff), bigEndian_(bigEndian) {}

  // Comparing with what is left after the offset, rather than adding the two, keeps a huge offset
  // from wrapping round where size_t has 32 bits.
  bool Fits(std::size_t offset, std::size_t count) const {
    return offset <= tiff_.size() && count <= tiff_.size() - offset;
  }
  std::uint16_t U16(std::size_t offset) const {
    return bigEndian_ ? BigEndian16(&tiff_[offset]) : LittleEndian16(&tiff_[offset]);
  }
  std::uint32_t U32(std::size_t offset) const {
    return bigEndian_ ? BigEndian32(&tiff_[offset]) : LittleEndian32(&tiff_[offset]);
  }

 private:
  std::span<const std::uint8_t> tiff_;
  bool bigEndian_;
};

}  // namespace

int ExifOrientation(std::span<const std::uint8_t> segment) {
  // The 8 bytes past the header hold the byte order, the number 42 and the directory's offset, so
  // reads up to tiff[7] need no Fits.
  if (segment.size() < kExifHeader.size() + 8 ||
      std::string_view(reinterpret_cast<const char*>(segment.data()), kExifHeader.size()) != kExifHeader) {
    return 1;
  }
  const auto tiff = segment.subspan(kExifHeader.size());
  bool bigEndian;
  if (tiff[0] == 'I' && tiff[1] == 'I') {
    bigEndian = false;
  } else if (tiff[0] == 'M' && tiff[1] == 'M') {
    bigEndian = true;
  } else {
    return 1;
  }
  const TiffReader reader(tiff, bigEndian);
  if (reader.U16(2) != 42) return 1;
  // IFD0 only: the next IFD describes the thumbnail, whose tags do not apply.
  const std::size_t ifd = reader.U32(4);
  if (!reader.Fits(ifd, 2)) return 1;
  const std::size_t entries = reader.U16(ifd);
  if (!reader.Fits(ifd + 2, entries * kEntrySize)) return 1;
  for (std::size_t i = 0; i < entries; ++i) {
    const std::size_t entry = ifd + 2 + i * kEntrySize;
    if (reader.U16(entry) != kOrientationTag) continue;
    if (reader.U16(entry + 2) != kShortType || reader.U32(entry + 4) != 1) return 1;
    // A SHORT held in the value field sits at its start in either byte order.
    const int value = reader.U16(entry + 8);
    return value >= 1 && value <= 8 ? value : 1;
  }
  return 1;
}
