#pragma once
// What the header readers of each format share: the bytes read in order, only
// as far as asked and never past kMaxPictureHeaderBytes in all, the segments
// between passed over unread and no more than kMaxPictureHeaderSegments of
// them, so that no file makes a reader run on; and the readers themselves,
// each called once its signature's first two bytes have been read.

#include <cstdint>
#include <optional>

#include "picture/ByteOrder.h"
#include "picture/DecodedPicture.h"
#include "picture/PictureHeader.h"

class HeaderBytes {
 public:
  explicit HeaderBytes(ByteSource& source) : source_(source) {}

  // All `count` bytes, or false: the file ended or the bound was reached,
  // after which every read fails.
  bool Read(std::uint8_t* out, std::size_t count);
  // Passes over a segment's `count` bytes without reading them: false where
  // the file is known to end first or the segments' bound was passed, after
  // which every read fails. Passing over nothing is no segment.
  bool Skip(std::size_t count);
  std::optional<std::uint8_t> Byte();
  std::optional<std::uint16_t> BigEndianWord();
  bool Failed() const { return failed_; }

 private:
  ByteSource& source_;
  std::size_t consumed_ = 0;
  std::size_t skips_ = 0;
  bool failed_ = false;
};


// The header of a stated size, where the size passes the limits the format's
// decoder applies (PictureSizeAllowed).
std::optional<PictureHeader> HeaderOfSize(PictureFormat format, std::uint64_t width, std::uint64_t height,
                                          int orientation = 1, std::int64_t maxPixels = kMaxPicturePixels);

// After FF D8.
std::optional<PictureHeader> ReadJpegHeader(HeaderBytes& bytes);
// After 89 "P".
std::optional<PictureHeader> ReadPngHeader(HeaderBytes& bytes);
// After "GI".
std::optional<PictureHeader> ReadGifHeader(HeaderBytes& bytes);
// After "BM".
std::optional<PictureHeader> ReadBmpHeader(HeaderBytes& bytes);
