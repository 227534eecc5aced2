#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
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

// Each channel of bit fields widened to 8 bits to the nearest step, as the
// exact value v * 255 / max rounds: every value of 5-6-5, 10-10-10 and a
// 3-bit channel, one pixel each.
TEST(BmpDecodeTest, BitFieldChannelsAreWidenedToTheNearestStep) {
  const struct {
    const char* name;
    int bits;
    std::vector<std::uint32_t> masks;  // red, green, blue
  } cases[] = {
      {"5-6-5", 16, {0xF800, 0x07E0, 0x001F}},
      {"10-10-10", 32, {0x3FF00000, 0x000FFC00, 0x000003FF}},
      {"3-3-2", 16, {0x00E0, 0x001C, 0x0003}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int widest = 0;
    for (const auto mask : c.masks) widest = std::max(widest, static_cast<int>(mask >> std::countr_zero(mask)));
    // Pixel v holds v in each channel, as far as the channel holds it.
    std::vector<std::uint8_t> pixels;
    for (int v = 0; v <= widest; ++v) {
      std::uint32_t pixel = 0;
      for (const auto mask : c.masks) pixel |= (static_cast<std::uint32_t>(v) << std::countr_zero(mask)) & mask;
      for (int i = 0; i < c.bits / 8; ++i) pixels.push_back(static_cast<std::uint8_t>(pixel >> (8 * i)));
    }
    while (pixels.size() % 4) pixels.push_back(0);
    const DecodedPicture picture = DecodeBmp(
        MakeBmp({.width = widest + 1, .height = -1, .bits = c.bits, .compression = 3, .masks = c.masks}, pixels), {},
        "fields.bmp");
    ASSERT_EQ(picture.width, widest + 1);
    for (int v = 0; v <= widest; ++v) {
      const Rgba got = PixelAt(picture, v, 0);
      for (int channel = 0; channel < 3; ++channel) {
        const std::uint32_t mask = c.masks[channel];
        const double max = mask >> std::countr_zero(mask);
        const int value = v & static_cast<int>(max);
        EXPECT_EQ(got[channel], std::lround(value * 255.0 / max)) << "value " << value << " of " << max;
      }
    }
  }
}

// A bottom-up BMP reduced is banded from its top, as the same picture stored
// top-down: where the height is no whole number of bands, the short band is
// the bottom one.
TEST(BmpDecodeTest, ABottomUpPictureReducedIsBandedFromItsTop) {
  constexpr int kWidth = 4, kHeight = 5;
  // Row y from the top: grey 40 * y.
  const auto rows = [](bool bottomUp) {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < kHeight; ++i) {
      const int y = bottomUp ? kHeight - 1 - i : i;
      for (int x = 0; x < kWidth; ++x) pixels.insert(pixels.end(), 3, static_cast<std::uint8_t>(40 * y));
    }
    return pixels;
  };
  const TargetSize box{2, 2};
  const DecodedPicture topDown =
      DecodeBmp(MakeBmp({.width = kWidth, .height = -kHeight, .bits = 24}, rows(false)), box, "top-down.bmp");
  const DecodedPicture bottomUp =
      DecodeBmp(MakeBmp({.width = kWidth, .height = kHeight, .bits = 24}, rows(true)), box, "bottom-up.bmp");
  ASSERT_LT(topDown.height, kHeight) << "not reduced";
  ASSERT_NE(kHeight % (kHeight / topDown.height), 0) << "no short band";
  EXPECT_EQ(bottomUp.width, topDown.width);
  EXPECT_EQ(bottomUp.height, topDown.height);
  EXPECT_EQ(bottomUp.bgra, topDown.bgra);
}

// 0xA0 is 1010 0000 and 0x40 begins with 01, which makes the ten pixels; the last six bits of the
// second byte are padding.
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
    // The exact file size, which proves that the input really is tiny before its decoding is
    // judged.
    std::size_t size;
    int width, height;
  } cases[] = {
      {"10,000 x 10,000", MakeHugeRleBmp(), 1080, 244, 244},
      {"766 x 32,768", MakeTallRleBmp(), 60, 6, 240},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(c.bytes.size(), c.size) << c.name;
    // The box is not a strict limit, as 244 rows are accepted for a height of 240. The shape is
    // kept: 766 * 240 / 32,768 is about 5.6, hence a width of 6.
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
