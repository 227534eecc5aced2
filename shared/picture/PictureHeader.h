#pragma once
// A picture's stored size and orientation, read from its header alone: what
// the decoders give for the same file at full size, at the cost of the
// header's bytes, so that thousands of pictures can be judged by their shape
// without decoding one.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "picture/DecodedPicture.h"

struct PictureHeader {
  PictureFormat format = PictureFormat::Jpeg;
  // As stored, as the decoder gives them at full size: a GIF's logical
  // screen (where it states no size, the first frame's extent from the
  // screen's corner), a BMP's height without its sign.
  int width = 0;
  int height = 0;
  // EXIF's, 1 to 8: a JPEG's first APP1 "Exif" block before its first scan;
  // 1 for the other formats, as their decoders take them.
  int orientation = 1;

  // The size once turned upright.
  TargetSize Upright() const;
  bool operator==(const PictureHeader&) const = default;
};

// The most a header is read for, and how many segments of it (a JPEG's APP
// and COM segments, a PNG's chunks before IHDR) are passed over unread on the
// way: a JPEG's header runs to its first scan, through segments such as
// EXIF with its thumbnail, ICC profiles and XMP, of up to 64 KiB each, which
// may take megabytes before the frame; only the frame and the one EXIF block
// are read. A header that needs more reading or more segments is not judged.
inline constexpr std::size_t kMaxPictureHeaderBytes = 512 * 1024;
inline constexpr std::size_t kMaxPictureHeaderSegments = 4096;

// JPEG, PNG, GIF or BMP, told by the file's signature, not its name. Nothing
// for another file, a header cut short or broken, a size of no pixels or past
// the decoders' limits (kMaxPictureSide on a side; kMaxJpegPixels in all for
// a JPEG, which is decoded reduced, kMaxPicturePixels for the others), a
// picture whose header alone makes its decoder refuse it (a JPEG of another
// precision than 8 bits, of a kind of frame or of sampling libjpeg does not
// decode; a BMP of pixels the decoder does not read), or a header past the
// bounds above. The pixels behind the header are not looked at: a file whose
// data is broken still states its size. Reads the source no further than the
// header's end: a JPEG's first scan header up to its components' selectors, a
// PNG's IHDR chunk, a GIF's first image descriptor with its colour table and
// code size, a BMP's file and info headers.
std::optional<PictureHeader> ReadPictureHeader(ByteSource& source);
std::optional<PictureHeader> ReadPictureHeader(std::span<const std::uint8_t> bytes);
// The same from a file, read piece by piece; nothing for one that cannot be opened.
std::optional<PictureHeader> ReadPictureHeaderFromFile(const std::string& path);
