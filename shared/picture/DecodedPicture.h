#pragma once
// Pictures decoded into pixels, portable: the decoders read bytes in memory,
// never a path, and refuse what is corrupt, cut short or too large by raising
// QuorvaneError with a text that names the picture and the cause.

#include <cstdint>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Error.h"
#include "picture/PictureExtensions.h"

// Rows from the top, four bytes a pixel: blue, green, red, alpha (not premultiplied).
struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bgra;
  // How to turn the pixels upright: an EXIF orientation, 1 to 8 (1: as stored).
  int orientation = 1;
};

// The size a caller will show the picture at, stretched: a decoder that can
// reduce the picture cheaply stops at the smallest size that still fits it
// (see ReductionFactor). Zero: full size.
struct TargetSize {
  int width = 0;
  int height = 0;
};

// What no header may claim: more pixels on a side, or in all. PNG, GIF and
// BMP are read pixel by pixel, and a picture decoded at its full size is held
// whole: kMaxPicturePixels is their true cost.
inline constexpr int kMaxPictureSide = 32768;
inline constexpr std::int64_t kMaxPicturePixels = 100'000'000;
// libjpeg reduces each 8 x 8 block as it reads it, so a JPEG decoded at a
// reduced scale costs far less than its pixels: the largest phone photos
// (200 million pixels) pass. What it is decoded into is still held to
// kMaxPicturePixels.
inline constexpr std::int64_t kMaxJpegPixels = 250'000'000;
// A JPEG of several scans (progressive, as editors and web services save
// photos) is decoded from all its coefficients held at once: 2 bytes a sample
// of each component at its own resolution, 288 MB for 48 million pixels with
// colour at full resolution. libjpeg is given room for this much, which takes
// a 64-million-pixel photo at full colour resolution, and no more.
inline constexpr std::int64_t kMaxJpegCoefficientBytes = std::int64_t{384} << 20;

// The format a file's extension names, letter case ignored; nothing for any other.
std::optional<PictureFormat> FormatForExtension(std::string_view fileName);

// The same, refusing a name whose extension names no format.
PictureFormat RequireFormatForExtension(std::string_view fileName);

// JPEG, PNG, GIF or BMP, by a file's first two bytes (FF D8, 89 "P", "GI",
// "BM"); nothing for any other.
std::optional<PictureFormat> FormatOfSignature(std::uint8_t first, std::uint8_t second);

// The format a file is decoded by: among the names RequireFormatForExtension
// takes (it refuses the others), the format its content starts with where
// that is one of the four above (a PNG named .jpg is a PNG, as the header
// reader takes it), else the one its name names.
PictureFormat FormatToDecode(const std::string& path);

// Raises QuorvaneError("Cannot load <name>: <cause>").
[[noreturn]] void RefusePicture(std::string_view name, std::string_view cause);
// The one rule for a picture's size: no side of no pixels, none past
// kMaxPictureSide, at most `maxPixels` in all.
bool PictureSizeAllowed(std::uint64_t width, std::uint64_t height, std::int64_t maxPixels = kMaxPicturePixels);
// The one check of a picture's size, for every decoder and loader as soon as
// it knows the size and before any buffer is sized for it: refuses a side of
// no pixels, or sizes past the limits ("the picture is too large (W x H pixels)").
void CheckPictureSize(std::string_view name, std::uint64_t width, std::uint64_t height,
                      std::int64_t maxPixels = kMaxPicturePixels);
// Raises "Cannot load <name>: the picture is too large (W x H pixels)", with
// ": <reason>" after it when one is given.
[[noreturn]] void RefuseTooLarge(std::string_view name, std::uint64_t width, std::uint64_t height,
                                 std::string_view reason = {});

// Where a decoder reads its bytes: all in memory, or piece by piece from a
// stream, so that a large file is never held whole.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `count` bytes; fewer only at the end. Never raises.
  virtual std::size_t Read(std::uint8_t* out, std::size_t count) = 0;
  // Passes over up to `count` bytes without handing them over: fewer only at
  // the end, as far as the source can tell there (a file may be passed beyond
  // its end unseen; the next read then finds the end). Never raises. Reads
  // them, unless the source can move on without.
  virtual std::size_t Skip(std::size_t count);
};

// As many of `count` bytes as the source holds: reads on where a source hands
// over less than asked before its end, as one that reads a few bytes at a time
// does. Fewer only at the end.
std::size_t ReadFully(ByteSource& source, std::uint8_t* out, std::size_t count);

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t Read(std::uint8_t* out, std::size_t count) override;
  std::size_t Skip(std::size_t count) override;

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
};

class StreamSource : public ByteSource {
 public:
  explicit StreamSource(std::istream& stream) : stream_(stream) {}
  std::size_t Read(std::uint8_t* out, std::size_t count) override {
    stream_.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
    return static_cast<std::size_t>(stream_.gcount());
  }
  // A file's position moves on without a read.
  std::size_t Skip(std::size_t count) override;

 private:
  std::istream& stream_;
};

// Takes a picture row by row as a decoder makes it, so that a caller that
// wants only a smaller result never holds the whole picture.
class PictureRowSink {
 public:
  virtual ~PictureRowSink() = default;
  // The stored size and orientation of the rows to come; false stops the
  // decoder, which then sends no rows.
  virtual bool Start(int width, int height, int orientation) = 0;
  // Where the decoder may write the next row; nothing: in a place of its own.
  virtual std::uint8_t* NextRowPlace() { return nullptr; }
  // The next row from the top, `width` BGRA pixels.
  virtual void Row(const std::uint8_t* bgra) = 0;
};

// A JPEG's pixels as stored, with the orientation its EXIF block names; the
// target is for the upright picture.
DecodedPicture DecodeJpeg(ByteSource& source, TargetSize target, std::string_view name);
// The same, row by row.
void DecodeJpegRows(ByteSource& source, TargetSize target, std::string_view name, PictureRowSink& sink);
DecodedPicture DecodePng(ByteSource& source, TargetSize target, std::string_view name);
// The first frame.
DecodedPicture DecodeGif(ByteSource& source, TargetSize target, std::string_view name);
// Uncompressed, RLE8, RLE4 and bit-field BMPs, shown opaque.
DecodedPicture DecodeBmp(ByteSource& source, TargetSize target, std::string_view name);

// One of the four decoders above, by format; refuses the others.
DecodedPicture DecodePixels(PictureFormat format, ByteSource& source, TargetSize target, std::string_view name);
// The same, from a file read piece by piece.
DecodedPicture DecodePixelsFromFile(PictureFormat format, const std::string& path, TargetSize target);
// The same, row by row: a JPEG straight from its decoder, the others once decoded.
void DecodePixelRowsFromFile(PictureFormat format, const std::string& path, TargetSize target, PictureRowSink& sink);

inline DecodedPicture DecodeJpeg(std::span<const std::uint8_t> bytes, TargetSize target, std::string_view name) {
  MemorySource source(bytes);
  return DecodeJpeg(source, target, name);
}
inline DecodedPicture DecodePng(std::span<const std::uint8_t> bytes, TargetSize target, std::string_view name) {
  MemorySource source(bytes);
  return DecodePng(source, target, name);
}
inline DecodedPicture DecodeGif(std::span<const std::uint8_t> bytes, TargetSize target, std::string_view name) {
  MemorySource source(bytes);
  return DecodeGif(source, target, name);
}
inline DecodedPicture DecodeBmp(std::span<const std::uint8_t> bytes, TargetSize target, std::string_view name) {
  MemorySource source(bytes);
  return DecodeBmp(source, target, name);
}
