// A JPEG's header as libjpeg reads it up to the first scan, which is where
// the decoder takes the size (the frame header, SOFn) and the orientation
// (the first APP1 segment that is an EXIF block, wherever it stands before the
// scan): the segments between are passed over by their lengths, unread.
#include <algorithm>
#include <string_view>
#include <vector>

#include "picture/ExifOrientation.h"
#include "picture/HeaderBytes.h"

namespace {

constexpr std::uint8_t kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA, kApp1 = 0xE1, kTem = 0x01;
constexpr std::string_view kExifStart("Exif\0\0", 6);

// Every SOFn shares the frame header's layout; C4 (DHT), C8 (JPG) and CC (DAC) are not frames.
bool IsFrameHeader(std::uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// RST0 to RST7 and TEM stand alone; every other marker heads a segment.
bool StandsAlone(std::uint8_t marker) { return marker == kTem || (marker >= 0xD0 && marker <= 0xD7); }

// The segments libjpeg passes over without reading them (APPn, COM, DNL):
// there a length that does not cover itself leaves nothing to pass over, and
// the next marker is looked for right behind it. Elsewhere it is refused.
bool PassedOverUnread(std::uint8_t marker) {
  return (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE || marker == 0xDC;
}

// The next marker's code, found as libjpeg finds it: past stray bytes, fill
// bytes (FF) and stuffed zeros (FF 00), which the decoder lets pass. Each
// turn reads a byte: the read bound ends an endless run.
std::optional<std::uint8_t> NextMarker(HeaderBytes& bytes) {
  for (;;) {
    auto byte = bytes.Byte();
    while (byte && *byte != 0xFF) byte = bytes.Byte();
    while (byte && *byte == 0xFF) byte = bytes.Byte();
    if (!byte) return std::nullopt;
    if (*byte != 0) return byte;
  }
}

struct Frame {
  std::uint16_t width = 0, height = 0;
};

// The kinds of frame libjpeg decodes: baseline, extended and progressive,
// with Huffman or arithmetic coding (SOF0, SOF1, SOF2, SOF9, SOF10). Lossless,
// hierarchical and the rest it refuses at their marker.
bool FrameDecoded(std::uint8_t marker) {
  return marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA;
}

// The frame header after its length: precision, height, width and the
// number of components, then three bytes for each (its id, its sampling,
// its table), which the length must cover exactly, as libjpeg requires.
// Nothing for a frame libjpeg refuses from these fields alone: another
// precision than its 8 bits, sampling factors outside 1 to 4, or another
// number of components than grey's 1, colour's 3 or CMYK's 4, the only ones
// it turns into pixels.
std::optional<Frame> ReadFrame(HeaderBytes& bytes, std::uint8_t marker, std::uint16_t length) {
  std::uint8_t fields[6];
  if (!FrameDecoded(marker) || !bytes.Read(fields, sizeof fields)) return std::nullopt;
  const unsigned components = fields[5];
  if (fields[0] != 8 || (components != 1 && components != 3 && components != 4) || length != 8 + 3 * components) {
    return std::nullopt;
  }
  std::uint8_t component[3];
  for (unsigned i = 0; i < components; ++i) {
    if (!bytes.Read(component, sizeof component)) return std::nullopt;
    const unsigned horizontal = component[1] >> 4, vertical = component[1] & 0x0F;
    if (horizontal < 1 || horizontal > 4 || vertical < 1 || vertical > 4) return std::nullopt;
  }
  return Frame{BigEndian16(fields + 3), BigEndian16(fields + 1)};
}

// An APP1 segment's orientation where it is an EXIF block, read whole, as
// libjpeg holds it for the decoder; nothing for another APP1 (XMP).
std::optional<int> ExifOrientationOf(HeaderBytes& bytes, std::size_t payload) {
  if (payload < kExifStart.size()) {
    bytes.Skip(payload);
    return std::nullopt;
  }
  std::vector<std::uint8_t> segment(kExifStart.size());
  if (!bytes.Read(segment.data(), segment.size())) return std::nullopt;
  if (!std::equal(kExifStart.begin(), kExifStart.end(), segment.begin())) {
    bytes.Skip(payload - segment.size());
    return std::nullopt;
  }
  segment.resize(payload);
  if (!bytes.Read(segment.data() + kExifStart.size(), payload - kExifStart.size())) return std::nullopt;
  return ExifOrientation(segment);
}

}  // namespace

std::optional<PictureHeader> ReadJpegHeader(HeaderBytes& bytes) {
  std::optional<Frame> frame;
  std::optional<int> orientation;
  for (;;) {
    const auto marker = NextMarker(bytes);
    // A second SOI, or the end before a scan, is no picture to libjpeg.
    if (!marker || *marker == kSoi || *marker == kEoi) return std::nullopt;
    if (*marker == kSos) break;
    if (StandsAlone(*marker)) continue;
    const auto length = bytes.BigEndianWord();
    if (!length || (*length < 2 && !PassedOverUnread(*marker))) return std::nullopt;
    const std::size_t payload = *length >= 2 ? *length - 2u : 0;
    if (IsFrameHeader(*marker)) {
      if (frame) return std::nullopt;
      frame = ReadFrame(bytes, *marker, *length);
      if (!frame) return std::nullopt;
    } else if (*marker == kApp1 && !orientation) {
      orientation = ExifOrientationOf(bytes, payload);
    } else {
      bytes.Skip(payload);
    }
    if (bytes.Failed()) return std::nullopt;
  }
  if (!frame) return std::nullopt;
  return HeaderOfSize(PictureFormat::Jpeg, frame->width, frame->height, orientation.value_or(1), kMaxJpegPixels);
}
