#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Error.h"
#include "PictureFixtures.h"
#include "picture/DecodedPicture.h"

namespace {

using Rgba = std::array<int, 4>;
constexpr Rgba kRed{200, 0, 0, 255}, kGreen{0, 200, 0, 255}, kBlue{0, 0, 200, 255}, kBlack{0, 0, 0, 255};
// What every one of BmpKinds() decodes to.
const std::vector<Rgba> kExpected{kRed, kGreen, kBlue, kBlue, kBlack, kRed};

TEST(BmpDecodeTest, EveryKindOfPixelsDecodesUpright) {
  for (const BmpKind& c : BmpKinds()) {
    SCOPED_TRACE(c.name);
    const auto bytes = MakeBmp(c.shape, c.pixels);
    const DecodedPicture picture = DecodeBmp(bytes, {}, "case.bmp");
    ASSERT_EQ(picture.width, 3);
    ASSERT_EQ(picture.height, 2);
    for (int i = 0; i < 6; ++i) {
      // Five bits a channel come within a few steps of 200.
      const Rgba got = PixelAt(picture, i % 3, i / 3);
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[c], kExpected[i][c], 6) << "pixel " << i << " channel " << c;
    }
  }
}

TEST(BmpDecodeTest, OnePixelBitsReadFromTheTopBit) {
  const auto bytes = MakeBmp({.width = 10, .height = 1, .bits = 1, .palette = {0x000000, 0xFFFFFF}}, {0xA0, 0x40, 0, 0});
  const DecodedPicture picture = DecodeBmp(bytes, {}, "bits.bmp");
  std::string seen;
  for (int x = 0; x < 10; ++x) seen += PixelAt(picture, x, 0)[0] ? '1' : '0';
  EXPECT_EQ(seen, "1010000001");
}

// A few bytes that claim a huge picture cost the box, not the claim, whatever
// the claimed shape: the picture is reduced to fit the box while decoded.
TEST(BmpDecodeTest, AHugeRunLengthPictureIsReducedToTheBoxWhileDecoded) {
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::size_t size;
    int width, height;
  } cases[] = {
      {"10,000 x 10,000", MakeHugeRleBmp(), 1080, 244, 244},
      {"766 x 32,768", MakeTallRleBmp(), 60, 6, 240},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(c.bytes.size(), c.size) << c.name;
    const DecodedPicture picture = DecodeBmp(c.bytes, {384, 240}, "huge.bmp");
    EXPECT_EQ(picture.width, c.width) << c.name;
    EXPECT_EQ(picture.height, c.height) << c.name;
    EXPECT_EQ(PixelAt(picture, c.width / 2, c.height / 2), kBlack) << c.name;
  }
}

TEST(BmpDecodeTest, ARefusalNamesThePictureAndTheCause) {
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string cause;
  } cases[] = {
      {"not a BMP", {'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "not a BMP file"},
      {"too wide", MakeBmp({.width = 40000, .height = 1, .bits = 24}, {}), "too large (40000 x 1 pixels)"},
      {"too many pixels", MakeBmp({.width = 20000, .height = -20000, .bits = 24}, {}), "too large"},
      {"no pixels", MakeBmp({.width = 0, .height = 5, .bits = 24}, {}), "no pixels"},
      {"cut short", MakeBmp({.width = 4, .height = 4, .bits = 24}, std::vector<std::uint8_t>(20)), "cut short"},
      {"header cut short", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0}, "cut short"},
      {"JPEG inside", MakeBmp({.width = 4, .height = 4, .bits = 0, .compression = 4}, {}), "not supported"},
      {"top-down RLE", MakeBmp({.width = 4, .height = -4, .bits = 8, .compression = 1, .palette = kBmpPalette}, {0, 1}),
       "top-down"},
  };
  for (const auto& c : cases) {
    try {
      DecodeBmp(c.bytes, {}, "C:\\pics\\x.bmp");
      ADD_FAILURE() << c.name << ": not refused";
    } catch (const QuorvaneError& error) {
      const std::string text = error.what();
      EXPECT_EQ(text.rfind("Cannot load C:\\pics\\x.bmp: ", 0), 0u) << c.name << ": " << text;
      EXPECT_NE(text.find(c.cause), std::string::npos) << c.name << ": " << text;
    }
  }
}

}  // namespace
