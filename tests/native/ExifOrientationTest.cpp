#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ExifFixtures.h"
#include "PictureFixtures.h"
#include "picture/DecodedPicture.h"
#include "picture/ExifOrientation.h"
#include "picture/PictureGeometry.h"

namespace {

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
