// A PNG's header: the signature, then IHDR whole and with its CRC, holding
// values libpng takes. Before IHDR the decoder passes over every ancillary
// chunk but tRNS, the only one whose content it uses; any other chunk there
// libpng refuses. PNG's own orientation (an eXIf chunk) is not read:
// the decoder shows every PNG as stored.
#include <zlib.h>

#include <algorithm>
#include <string_view>

#include "picture/HeaderBytes.h"

namespace {

constexpr std::uint8_t kSignatureRest[6] = {'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::string_view kIhdr = "IHDR";
constexpr std::uint32_t kIhdrLength = 13;
// The one ancillary chunk the decoder reads, refused before IHDR.
constexpr std::string_view kReadAncillary = "tRNS";

// The bit depths each colour type allows: grey, RGB, palette, grey and alpha, RGBA.
bool DepthFitsColourType(std::uint8_t depth, std::uint8_t colourType) {
  switch (colourType) {
    case 0:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
      return depth == 8 || depth == 16;
    default:
      return false;
  }
}

// A chunk the decoder steps over before IHDR: a name of four letters,
// ancillary (its first letter lower case), not tRNS.
bool PassedOverBeforeIhdr(std::string_view name) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  return std::all_of(name.begin(), name.end(), letter) && (name[0] & 0x20) && name != kReadAncillary;
}

// Past the chunks before IHDR: IHDR's length, or nothing at a chunk libpng
// would refuse there.
std::optional<std::uint32_t> FindIhdr(HeaderBytes& bytes) {
  for (;;) {
    std::uint8_t start[8];  // length and type
    if (!bytes.Read(start, sizeof start)) return std::nullopt;
    const std::string_view name(reinterpret_cast<const char*>(start + 4), 4);
    if (name == kIhdr) return BigEndian32(start);
    // The chunk's data and its CRC, which libpng checks for an ancillary chunk only to warn.
    if (!PassedOverBeforeIhdr(name) || !bytes.Skip(std::size_t{BigEndian32(start)} + 4)) return std::nullopt;
  }
}

}  // namespace

std::optional<PictureHeader> ReadPngHeader(HeaderBytes& bytes) {
  std::uint8_t signature[sizeof kSignatureRest];
  if (!bytes.Read(signature, sizeof signature) || !std::equal(signature, std::end(signature), kSignatureRest)) {
    return std::nullopt;
  }
  // The fields, then the CRC over the type and the fields.
  std::uint8_t fields[kIhdrLength + 4];
  const auto length = FindIhdr(bytes);
  if (length != kIhdrLength || !bytes.Read(fields, sizeof fields)) return std::nullopt;
  const uLong crc = crc32(crc32(0, reinterpret_cast<const Bytef*>(kIhdr.data()), 4), fields, kIhdrLength);
  if (crc != BigEndian32(fields + kIhdrLength)) return std::nullopt;
  const std::uint8_t depth = fields[8], colourType = fields[9], compression = fields[10], filter = fields[11],
                     interlace = fields[12];
  if (!DepthFitsColourType(depth, colourType) || compression != 0 || filter != 0 || interlace > 1) {
    return std::nullopt;
  }
  return HeaderOfSize(PictureFormat::Png, BigEndian32(fields), BigEndian32(fields + 4));
}
