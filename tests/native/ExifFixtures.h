#pragma once
// EXIF blocks the tests make themselves, and JPEGs that carry them.

#include <algorithm>
#include <cstdint>
#include <vector>

// An IFD entry: tag, type, count and the four bytes of its value field.
struct Entry {
  std::uint16_t tag;
  std::uint16_t type;
  std::uint32_t count;
  std::uint32_t value;  // a SHORT sits in the field's first two bytes
};

// An APP1 payload: "Exif\0\0", the TIFF header and IFD0 at offset 8, then, when
// given, IFD1 (the thumbnail's) right behind it.
class ExifBlock {
 public:
  explicit ExifBlock(bool bigEndian) : bigEndian_(bigEndian) {}

  std::vector<std::uint8_t> Bytes(const std::vector<Entry>& ifd0, const std::vector<Entry>& ifd1 = {},
                                  std::uint32_t nextOverride = 0) const {
    std::vector<std::uint8_t> tiff;
    Put16(tiff, bigEndian_ ? 0x4D4D : 0x4949);  // "MM" or "II", the same either way round
    Put16(tiff, 42);
    Put32(tiff, 8);
    const std::uint32_t ifd1Offset = ifd1.empty() ? 0 : static_cast<std::uint32_t>(8 + 2 + ifd0.size() * 12 + 4);
    PutIfd(tiff, ifd0, nextOverride ? nextOverride : ifd1Offset);
    if (!ifd1.empty()) PutIfd(tiff, ifd1, 0);
    std::vector<std::uint8_t> segment(6 + tiff.size());
    std::copy_n("Exif\0", 6, segment.begin());
    std::copy(tiff.begin(), tiff.end(), segment.begin() + 6);
    return segment;
  }

 private:
  void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) const {
    const auto high = static_cast<std::uint8_t>(v >> 8), low = static_cast<std::uint8_t>(v);
    out.push_back(bigEndian_ ? high : low);
    out.push_back(bigEndian_ ? low : high);
  }
  void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) const {
    if (bigEndian_) {
      Put16(out, static_cast<std::uint16_t>(v >> 16));
      Put16(out, static_cast<std::uint16_t>(v));
    } else {
      Put16(out, static_cast<std::uint16_t>(v));
      Put16(out, static_cast<std::uint16_t>(v >> 16));
    }
  }
  void PutIfd(std::vector<std::uint8_t>& out, const std::vector<Entry>& entries, std::uint32_t next) const {
    Put16(out, static_cast<std::uint16_t>(entries.size()));
    for (const Entry& e : entries) {
      Put16(out, e.tag);
      Put16(out, e.type);
      Put32(out, e.count);
      if (e.type == 3 && e.count == 1) {
        Put16(out, static_cast<std::uint16_t>(e.value));
        Put16(out, 0);
      } else {
        Put32(out, e.value);
      }
    }
    Put32(out, next);
  }

  bool bigEndian_;
};

inline constexpr std::uint16_t kOrientation = 0x0112;
inline const Entry kMake{0x010F, 2, 6, 0};  // an ASCII string elsewhere; never followed

inline Entry Orientation(std::uint32_t value) { return {kOrientation, 3, 1, value}; }

// A JPEG segment: its marker, its length and `payload`.
inline std::vector<std::uint8_t> JpegSegment(std::uint8_t marker, const std::vector<std::uint8_t>& payload) {
  const std::size_t length = payload.size() + 2;
  // Sized at once: GCC 12 warns of a growing insert here where none can overrun.
  std::vector<std::uint8_t> segment(payload.size() + 4);
  segment[0] = 0xFF, segment[1] = marker;
  segment[2] = static_cast<std::uint8_t>(length >> 8), segment[3] = static_cast<std::uint8_t>(length);
  std::copy(payload.begin(), payload.end(), segment.begin() + 4);
  return segment;
}

// A JPEG with an APP1 segment of `payload` right behind its start marker.
inline std::vector<std::uint8_t> WithApp1(std::vector<std::uint8_t> jpeg, const std::vector<std::uint8_t>& payload) {
  const auto segment = JpegSegment(0xE1, payload);
  jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
  return jpeg;
}
