#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "PictureFixtures.h"
#include "picture/DecodedPicture.h"
#include "picture/ExifOrientation.h"
#include "picture/PictureGeometry.h"

namespace {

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

constexpr std::uint16_t kOrientation = 0x0112;
const Entry kMake{0x010F, 2, 6, 0};  // an ASCII string elsewhere; never followed

Entry Orientation(std::uint32_t value) { return {kOrientation, 3, 1, value}; }

TEST(ExifOrientationTest, EachOrientationInEitherByteOrder) {
  for (const bool bigEndian : {false, true}) {
    const ExifBlock block(bigEndian);
    for (std::uint32_t value = 1; value <= 8; ++value) {
      EXPECT_EQ(ExifOrientation(block.Bytes({kMake, Orientation(value)})), static_cast<int>(value))
          << (bigEndian ? "MM " : "II ") << value;
    }
  }
}

TEST(ExifOrientationTest, AnythingMalformedMeansAsShot) {
  const ExifBlock ii(false), mm(true);
  const auto good = mm.Bytes({kMake, Orientation(6)});
  std::vector<std::uint8_t> badHeader = good;
  badHeader[0] = 'e';
  std::vector<std::uint8_t> badMagic = good;
  badMagic[6 + 3] = 43;
  std::vector<std::uint8_t> badOrder = good;
  badOrder[6] = 'X';
  // IFD0's offset past the segment's end.
  std::vector<std::uint8_t> farIfd = good;
  farIfd[6 + 4] = 0x7F;
  // So many entries claimed that they would run past the segment.
  std::vector<std::uint8_t> manyEntries = good;
  manyEntries[6 + 8] = 0x10;
  const std::vector<std::uint8_t> cutInTheEntry(good.begin(), good.end() - 10);
  const struct {
    const char* name;
    std::vector<std::uint8_t> segment;
  } cases[] = {
      {"empty", {}},
      {"only the Exif header", {'E', 'x', 'i', 'f', 0, 0}},
      {"not an Exif block", badHeader},
      {"no TIFF magic number", badMagic},
      {"no byte order", badOrder},
      {"IFD0 past the segment", farIfd},
      {"entries past the segment", manyEntries},
      {"cut inside the entry", cutInTheEntry},
      {"no orientation tag", ii.Bytes({kMake})},
      {"the tag only in the thumbnail's IFD", ii.Bytes({kMake}, {Orientation(6)})},
      {"value 0", ii.Bytes({Orientation(0)})},
      {"value 9", mm.Bytes({Orientation(9)})},
      {"a LONG, not a SHORT", ii.Bytes({{kOrientation, 4, 1, 6}})},
      {"two values", ii.Bytes({{kOrientation, 3, 2, 6}})},
  };
  for (const auto& c : cases) EXPECT_EQ(ExifOrientation(c.segment), 1) << c.name;
  // IFD0 naming itself as the next IFD: read once, no loop.
  EXPECT_EQ(ExifOrientation(ii.Bytes({kMake}, {}, 8)), 1);
  EXPECT_EQ(ExifOrientation(ii.Bytes({kMake, Orientation(8)}, {}, 8)), 8);
  // IFD0's tag holds where the thumbnail's differs.
  EXPECT_EQ(ExifOrientation(mm.Bytes({Orientation(3)}, {Orientation(6)})), 3);
}

// A JPEG with an APP1 segment of `payload` right behind its start marker.
std::vector<std::uint8_t> WithApp1(std::vector<std::uint8_t> jpeg, const std::vector<std::uint8_t>& payload) {
  const std::size_t length = payload.size() + 2;
  std::vector<std::uint8_t> segment(4 + payload.size());
  segment[0] = 0xFF;
  segment[1] = 0xE1;
  segment[2] = static_cast<std::uint8_t>(length >> 8);
  segment[3] = static_cast<std::uint8_t>(length);
  std::copy(payload.begin(), payload.end(), segment.begin() + 4);
  jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
  return jpeg;
}

// Left half red, right half blue, as a sensor held a quarter turned stores it.
std::vector<std::uint8_t> HalvesJpeg(int width, int height) {
  return MakeJpeg(width, height, 3, false, [width](int x, int) {
    return x < width / 2 ? std::vector<int>{220, 20, 20} : std::vector<int>{20, 20, 220};
  });
}

TEST(ExifOrientationTest, TheJpegDecoderTellsTheOrientationAndScalesForTheUprightTarget) {
  const ExifBlock block(true);
  const auto picture = DecodeJpeg(WithApp1(HalvesJpeg(64, 32), block.Bytes({kMake, Orientation(6)})), {}, "a.jpg");
  EXPECT_EQ(picture.orientation, 6);
  const DecodedPicture upright = Upright(picture);
  ASSERT_EQ(upright.width, 32);
  ASSERT_EQ(upright.height, 64);
  EXPECT_EQ(upright.orientation, 1);
  // The stored left half is the upright top.
  EXPECT_GT(PixelAt(upright, 16, 8)[0], 180);
  EXPECT_GT(PixelAt(upright, 16, 56)[2], 180);

  // An upright target of 16 x 32 is 32 x 16 stored: 1/2 scale, not 1/4.
  const auto scaled = DecodeJpeg(WithApp1(HalvesJpeg(64, 32), block.Bytes({Orientation(8)})), {16, 32}, "b.jpg");
  EXPECT_EQ(scaled.width, 32);
  EXPECT_EQ(scaled.height, 16);

  // A broken block is no error.
  const std::vector<std::uint8_t> broken{'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0};
  const auto plain = DecodeJpeg(WithApp1(HalvesJpeg(64, 32), broken), {}, "c.jpg");
  EXPECT_EQ(plain.orientation, 1);
  EXPECT_EQ(plain.width, 64);
}

}  // namespace
