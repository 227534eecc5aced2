/*
 * Tells a picture's format by its first two bytes and hands the same reader on to that format's
 * parser, which carries on at the third byte. The reader bounds the work and keeps its failure:
 * after one failed read or skip, all later ones fail too, so a parser may check late.
 */
#include "picture/PictureHeader.h"

#include <fstream>

#include "picture/HeaderBytes.h"
#include "picture/PictureGeometry.h"

TargetSize PictureHeader::Upright() const { return UprightSize(width, height, orientation); }

bool HeaderBytes::Read(std::uint8_t* out, std::size_t count) {
  // Asking for more than is left of the bound fails before the source is touched. Written as a
  // subtraction, the test cannot overflow for a huge count.
  if (failed_ || count > kMaxPictureHeaderBytes - consumed_) {
    failed_ = true;
    return false;
  }
  const std::size_t got = ReadFully(source_, out, count);
  consumed_ += got;
  failed_ = got < count;
  return !failed_;
}

bool HeaderBytes::Skip(std::size_t count) {
  if (failed_ || count == 0) return !failed_;
  // Skipped bytes do not count towards the read bound, only the number of skips does; an empty
  // skip is free.
  failed_ = ++skips_ > kMaxPictureHeaderSegments || source_.Skip(count) < count;
  return !failed_;
}

std::optional<std::uint8_t> HeaderBytes::Byte() {
  std::uint8_t byte = 0;
  if (!Read(&byte, 1)) return std::nullopt;
  return byte;
}

std::optional<std::uint16_t> HeaderBytes::BigEndianWord() {
  std::uint8_t bytes[2];
  if (!Read(bytes, 2)) return std::nullopt;
  return BigEndian16(bytes);
}

std::optional<PictureHeader> HeaderOfSize(PictureFormat format, std::uint64_t width, std::uint64_t height,
                                          int orientation, std::int64_t maxPixels) {
  // Judged while the sides are still 64 bits wide: cast first, a claimed width of 4294967295 would
  // become -1.
  if (!PictureSizeAllowed(width, height, maxPixels)) return std::nullopt;
  return PictureHeader{format, static_cast<int>(width), static_cast<int>(height), orientation};
}

std::optional<PictureHeader> ReadPictureHeader(ByteSource& source) {
  HeaderBytes bytes(source);
  std::uint8_t start[2];
  if (!bytes.Read(start, 2)) return std::nullopt;
  const auto format = FormatOfSignature(start[0], start[1]);
  if (!format) return std::nullopt;
  switch (*format) {
    case PictureFormat::Jpeg: return ReadJpegHeader(bytes);
    case PictureFormat::Png: return ReadPngHeader(bytes);
    case PictureFormat::Gif: return ReadGifHeader(bytes);
    case PictureFormat::Bmp: return ReadBmpHeader(bytes);
    default: return std::nullopt;
  }
}

std::optional<PictureHeader> ReadPictureHeader(std::span<const std::uint8_t> bytes) {
  MemorySource source(bytes);
  return ReadPictureHeader(source);
}

std::optional<PictureHeader> ReadPictureHeaderFromFile(const std::string& path) {
  // As the decoders open files: a stream read piece by piece, ANSI paths on Windows.
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  StreamSource source(file);
  return ReadPictureHeader(source);
}
