/*
 * Supplies the decoders with bytes, chooses a format from a name or the leading bytes, holds sizes
 * to the limits and runs the decoder for a format. FormatToDecode looks at two bytes through a
 * stream of its own, and the functions that decode from a file open another, so decoding starts at
 * byte 0. Refusals here end in RefusePicture, which throws, so the code behind one runs only for
 * accepted input. Running out of memory inside a decoder is turned into the same kind of refusal.
 */
#include "picture/DecodedPicture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <new>

#include "text/AsciiText.h"

std::size_t MemorySource::Read(std::uint8_t* out, std::size_t count) {
  // offset_ never passes the size, because it grows only by what was taken, so this subtraction
  // cannot wrap around.
  const std::size_t taken = std::min(count, bytes_.size() - offset_);
  // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (taken > 0) std::memcpy(out, bytes_.data() + offset_, taken);
  offset_ += taken;
  return taken;
}

std::size_t MemorySource::Skip(std::size_t count) {
  const std::size_t taken = std::min(count, bytes_.size() - offset_);
  offset_ += taken;
  return taken;
}

std::size_t ByteSource::Skip(std::size_t count) {
  std::array<std::uint8_t, 4096> scratch;
  std::size_t skipped = 0;
  while (skipped < count) {
    const std::size_t piece = ReadFully(*this, scratch.data(), std::min(count - skipped, scratch.size()));
    if (piece == 0) break;
    skipped += piece;
  }
  return skipped;
}

std::size_t StreamSource::Skip(std::size_t count) {
  // good() is tested first because seekg clears the end-of-file flag, so a stream already at its
  // end could otherwise seem to skip.
  if (stream_.good() && stream_.seekg(static_cast<std::streamoff>(count), std::ios::cur)) return count;
  // A source that cannot seek, such as a pipe, can still be read once failbit is gone; the
  // end-of-file and bad flags stay, so a real end still stops the reading below.
  stream_.clear(stream_.rdstate() & ~std::ios::failbit);
  return ByteSource::Skip(count);
}

std::size_t ReadFully(ByteSource& source, std::uint8_t* out, std::size_t count) {
  std::size_t got = 0;
  while (got < count) {
    const std::size_t piece = source.Read(out + got, count - got);
    // A short piece is not taken for the end; only a read of zero bytes is.
    if (piece == 0) break;
    got += piece;
  }
  return got;
}

std::optional<PictureFormat> FormatForExtension(std::string_view fileName) {
  // The folders go first, so that a dot in one is not taken for the extension's: "a.png\photo"
  // gives nothing.
  const auto slash = fileName.find_last_of("\\/");
  const auto name = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const auto extension = name.substr(dot + 1);
  for (const PictureExtension& known : kPictureExtensions) {
    if (EqualIgnoringAsciiCase(extension, known.extension)) return known.format;
  }
  return std::nullopt;
}

PictureFormat RequireFormatForExtension(std::string_view fileName) {
  const auto format = FormatForExtension(fileName);
  if (!format) RefusePicture(fileName, "the file's extension names no picture format that can be shown");
  return *format;
}

std::optional<PictureFormat> FormatOfSignature(std::uint8_t first, std::uint8_t second) {
  static constexpr struct {
    std::uint8_t first, second;
    PictureFormat format;
  } kSignatures[] = {{0xFF, 0xD8, PictureFormat::Jpeg},
                     {0x89, 'P', PictureFormat::Png},
                     {'G', 'I', PictureFormat::Gif},
                     {'B', 'M', PictureFormat::Bmp}};
  for (const auto& signature : kSignatures) {
    if (first == signature.first && second == signature.second) return signature.format;
  }
  return std::nullopt;
}

PictureFormat FormatToDecode(const std::string& path) {
  const PictureFormat named = RequireFormatForExtension(path);
  std::ifstream file(path, std::ios::binary);
  std::uint8_t start[2] = {};
  StreamSource source(file);
  // A file that cannot be opened or has fewer than two bytes is no error here: the name decides,
  // and the decoding that follows reports the trouble.
  if (!file || ReadFully(source, start, sizeof start) < sizeof start) return named;
  return FormatOfSignature(start[0], start[1]).value_or(named);
}

void RefusePicture(std::string_view name, std::string_view cause) {
  throw QuorvaneError("Cannot load " + std::string(name) + ": " + std::string(cause));
}

void RefuseTooLarge(std::string_view name, std::uint64_t width, std::uint64_t height, std::string_view reason) {
  std::string cause =
      "the picture is too large (" + std::to_string(width) + " x " + std::to_string(height) + " pixels)";
  if (!reason.empty()) cause += ": " + std::string(reason);
  RefusePicture(name, cause);
}

bool PictureSizeAllowed(std::uint64_t width, std::uint64_t height, std::int64_t maxPixels) {
  // The sides first: their product then cannot overflow.
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= static_cast<std::uint64_t>(maxPixels);
}

void CheckPictureSize(std::string_view name, std::uint64_t width, std::uint64_t height, std::int64_t maxPixels) {
  // Tested apart from the limits, so that an empty picture is not reported as too large.
  if (width == 0 || height == 0) RefusePicture(name, "the picture has no pixels");
  if (!PictureSizeAllowed(width, height, maxPixels)) RefuseTooLarge(name, width, height);
}

namespace {

// A 32-bit program's address space can run out within the limits.
[[noreturn]] void RefuseOutOfMemory(std::string_view name) {
  RefusePicture(name, "there is not enough memory to decode the picture");
}

}  // namespace

DecodedPicture DecodePixels(PictureFormat format, ByteSource& source, TargetSize target, std::string_view name) {
  try {
    switch (format) {
      case PictureFormat::Jpeg: return DecodeJpeg(source, target, name);
      case PictureFormat::Png: return DecodePng(source, target, name);
      case PictureFormat::Gif: return DecodeGif(source, target, name);
      case PictureFormat::Bmp: return DecodeBmp(source, target, name);
      default: RefusePicture(name, "the picture's format is not decoded into pixels");
    }
  } catch (const std::bad_alloc&) {
    // Only bad_alloc is caught; a decoder's own refusal passes through with its text unchanged.
    RefuseOutOfMemory(name);
  }
}

DecodedPicture DecodePixelsFromFile(PictureFormat format, const std::string& path, TargetSize target) {
  std::ifstream file(path, std::ios::binary);
  if (!file) RefusePicture(path, "the file cannot be read");
  StreamSource source(file);
  return DecodePixels(format, source, target, path);
}

void DecodePixelRowsFromFile(PictureFormat format, const std::string& path, TargetSize target, PictureRowSink& sink) {
  if (format != PictureFormat::Jpeg) {
    const DecodedPicture picture = DecodePixelsFromFile(format, path, target);
    // The picture is already decoded whole at this point, so a false from Start saves only the
    // handing over of rows.
    if (!sink.Start(picture.width, picture.height, picture.orientation)) return;
    const std::size_t stride = static_cast<std::size_t>(picture.width) * 4;
    // Each pointer leads into `picture`, which is gone when this function returns, so a sink must
    // copy what it wants to keep.
    for (int y = 0; y < picture.height; ++y) sink.Row(picture.bgra.data() + y * stride);
    return;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) RefusePicture(path, "the file cannot be read");
  StreamSource source(file);
  // This path bypasses DecodePixels and so needs its own translation of bad_alloc, which also
  // covers one thrown by the sink while the decoder calls it.
  try {
    DecodeJpegRows(source, target, path, sink);
  } catch (const std::bad_alloc&) {
    RefuseOutOfMemory(path);
  }
}
