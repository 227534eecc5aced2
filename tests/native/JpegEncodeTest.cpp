/*
 * Encodes a small picture of three colours, decodes it again to compare them, and reads the frame
 * header in the encoded bytes to see that colour was not subsampled.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Error.h"
#include "PictureFixtures.h"
#include "picture/DecodedPicture.h"
#include "picture/JpegEncode.h"

namespace {

TEST(JpegEncodeTest, WritesEveryColourAtFullResolution) {
  const DecodedPicture picture = Filled(32, 16, [](int x, int y) {
    return x < 16  ? std::array<int, 3>{220, 30, 30}
           : y < 8 ? std::array<int, 3>{30, 220, 30}
                   : std::array<int, 3>{30, 30, 220};
  });
  const std::vector<std::uint8_t> bytes = EncodeJpeg(picture, 95, "copy.jpg");
  const DecodedPicture back = DecodeJpeg(bytes, {}, "copy.jpg");
  ASSERT_EQ(back.width, 32);
  ASSERT_EQ(back.height, 16);
  ExpectRgbNear(PixelAt(back, 4, 4), {220, 30, 30}, 6, "red");
  ExpectRgbNear(PixelAt(back, 28, 4), {30, 220, 30}, 6, "green");
  ExpectRgbNear(PixelAt(back, 28, 12), {30, 30, 220}, 6, "blue");
  // Colour held at full resolution: each component's sampling factors 1 x 1 in the frame header.
  const std::size_t sof = [&] {
    // Starts after the two-byte start marker, so index 0 is free to mean that no frame header was
    // found.
    for (std::size_t i = 2; i + 1 < bytes.size(); ++i) {
      if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) return i;
    }
    return std::size_t{0};
  }();
  ASSERT_NE(sof, 0u);
  ASSERT_EQ(bytes[sof + 9], 3) << "three components";
  // Each component has three bytes from +10 on: identifier, sampling factors, table number. The
  // factors are therefore at +11, +14 and +17.
  for (int c = 0; c < 3; ++c) EXPECT_EQ(bytes[sof + 11 + 3 * c], 0x11) << "component " << c;
  EXPECT_THROW(EncodeJpeg(DecodedPicture{}, 95, "empty.jpg"), QuorvaneError);
}

}  // namespace
