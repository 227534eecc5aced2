// A JPEG's header as libjpeg reads it up to the first scan, which is where
// the decoder takes the size (the frame header, SOFn) and the orientation
// (the first APP1 segment that is an EXIF block, wherever it stands before the
// scan): the segments between are passed over by their lengths, unread.
#include <algorithm>
#include <array>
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

struct Component {
  std::uint8_t id = 0, horizontal = 1, vertical = 1;
};

struct Frame {
  std::uint16_t width = 0, height = 0;
  std::array<Component, 4> components{};
  unsigned count = 0;
};

// libjpeg's most blocks in one unit of a scan of several components.
constexpr unsigned kMaxBlocksInUnit = 10;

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
// precision than its 8 bits, sampling factors outside 1 to 4 or that do not
// divide the largest (its upsampling is of whole factors only), or another
// number of components than grey's 1, colour's 3 or CMYK's 4, the only ones
// it turns into pixels.
std::optional<Frame> ReadFrame(HeaderBytes& bytes, std::uint8_t marker, std::uint16_t length) {
  std::uint8_t fields[6];
  if (!FrameDecoded(marker) || !bytes.Read(fields, sizeof fields)) return std::nullopt;
  Frame frame{BigEndian16(fields + 3), BigEndian16(fields + 1)};
  frame.count = fields[5];
  if (fields[0] != 8 || (frame.count != 1 && frame.count != 3 && frame.count != 4) ||
      length != 8 + 3 * frame.count) {
    return std::nullopt;
  }
  unsigned largestHorizontal = 1, largestVertical = 1;
  for (unsigned i = 0; i < frame.count; ++i) {
    std::uint8_t fields[3];
    if (!bytes.Read(fields, sizeof fields)) return std::nullopt;
    Component& component = frame.components[i];
    component = {fields[0], static_cast<std::uint8_t>(fields[1] >> 4), static_cast<std::uint8_t>(fields[1] & 0x0F)};
    if (component.horizontal < 1 || component.horizontal > 4 || component.vertical < 1 || component.vertical > 4) {
      return std::nullopt;
    }
    largestHorizontal = std::max<unsigned>(largestHorizontal, component.horizontal);
    largestVertical = std::max<unsigned>(largestVertical, component.vertical);
  }
  for (unsigned i = 0; i < frame.count; ++i) {
    if (largestHorizontal % frame.components[i].horizontal || largestVertical % frame.components[i].vertical) {
      return std::nullopt;
    }
  }
  return frame;
}

// The first scan header after its marker, as far as libjpeg judges it before
// a pixel: its length covers the number of components (1 to 4) and a
// selector and tables for each; a scan of several components holds at most
// kMaxBlocksInUnit blocks of them in each unit. A selector that names no
// component of the frame, or a frame whose ids repeat, is left to the decoder.
bool FirstScanDecoded(HeaderBytes& bytes, const Frame& frame) {
  const auto length = bytes.BigEndianWord();
  const auto count = bytes.Byte();
  if (!length || !count || *count < 1 || *count > 4 || *length != 6 + 2 * *count) return false;
  unsigned blocks = 0;
  bool judged = true;
  for (unsigned i = 0; i < *count; ++i) {
    std::uint8_t selector[2];
    if (!bytes.Read(selector, sizeof selector)) return false;
    const auto named = [&](const Component& c) { return c.id == selector[0]; };
    const auto end = frame.components.begin() + frame.count;
    const auto component = std::find_if(frame.components.begin(), end, named);
    judged = judged && component != end && std::count_if(frame.components.begin(), end, named) == 1;
    if (component != end) blocks += unsigned{component->horizontal} * component->vertical;
  }
  return !judged || *count == 1 || blocks <= kMaxBlocksInUnit;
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
  if (!frame || !FirstScanDecoded(bytes, *frame)) return std::nullopt;
  return HeaderOfSize(PictureFormat::Jpeg, frame->width, frame->height, orientation.value_or(1), kMaxJpegPixels);
}
