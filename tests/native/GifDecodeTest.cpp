/*
 * Builds GIF files in memory with MakeGif, whose GifFrame function gives a colour index for each
 * point of a frame, decodes them with DecodeGif and reads pixels back as red, green, blue, alpha.
 * An empty target size asks for the full picture, a set one for a reduction by averaging. Bad
 * input has to end in a QuorvaneError.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "PictureFixtures.h"
#include "picture/DecodedPicture.h"

namespace {

constexpr std::array<int, 4> kRed{200, 0, 0, 255}, kBlue{0, 0, 200, 255}, kClear{0, 0, 0, 0};

TEST(GifDecodeTest, FirstFrameOnItsScreenWithTransparency) {
  // A 40 x 30 screen; the frame at (10, 5), 20 x 20: red left, index 1 (transparent) right.
  const GifFrame first{10, 5, 20, 20, false, 1, [](int x, int) { return x < 10 ? 0 : 1; }};
  const GifFrame second{0, 0, 40, 30, false, -1, [](int, int) { return 2; }};
  const auto picture = DecodeGif(MakeGif(40, 30, {first, second}), {}, "a.gif");
  ASSERT_EQ(picture.width, 40);
  ASSERT_EQ(picture.height, 30);
  EXPECT_EQ(PixelAt(picture, 12, 10), kRed);
  EXPECT_EQ(PixelAt(picture, 25, 10), kClear) << "the transparent index";
  EXPECT_EQ(PixelAt(picture, 2, 2), kClear) << "outside the frame";
  EXPECT_EQ(PixelAt(picture, 12, 27), kClear) << "the second frame is not drawn";
  // Halved: the rows around the frame are as transparent as when read whole.
  const auto half = DecodeGif(MakeGif(40, 30, {first, second}), {20, 15}, "a.gif");
  ASSERT_EQ(half.width, 20);
  ASSERT_EQ(half.height, 15);
  // Each reduced pixel covers 2 x 2 source pixels. Row 1 comes from rows 2 and 3, above the
  // frame's top at 5; row 14 comes from rows 28 and 29, below its last row, 24.
  EXPECT_EQ(PixelAt(half, 6, 1), kClear);
  EXPECT_EQ(PixelAt(half, 6, 6), kRed);
  EXPECT_EQ(PixelAt(half, 6, 14), kClear);
}

TEST(GifDecodeTest, InterlacedRowsLandInPlaceAndTheBoxReducesThem) {
  const GifFrame frame{0, 0, 32, 29, true, -1, [](int, int y) { return y % 2 ? 2 : 0; }};
  const auto bytes = MakeGif(32, 29, {frame});
  const auto full = DecodeGif(bytes, {}, "i.gif");
  for (int y = 0; y < 29; ++y) EXPECT_EQ(PixelAt(full, 5, y), y % 2 ? kBlue : kRed) << y;
  // 29 / 14 is just over 2, so the reduction is by 2, and the odd last row still gets a row: 15,
  // one more than the box.
  const auto reduced = DecodeGif(bytes, {16, 14}, "i.gif");
  EXPECT_EQ(reduced.width, 16);
  EXPECT_EQ(reduced.height, 15);
  // Rows 6 and 7 are averaged, one red and one blue: (200 + 0) / 2 = 100.
  EXPECT_EQ(PixelAt(reduced, 3, 3), (std::array<int, 4>{100, 0, 100, 255}));
}

TEST(GifDecodeTest, RefusesWhatIsBrokenOrTooLarge) {
  const GifFrame frame{0, 0, 40, 30, false, -1, [](int x, int y) { return (x + y) % 4; }};
  const auto good = MakeGif(40, 30, {frame});
  // Half a file must throw too, not yield a partly filled picture. Thirteen bytes hold just the
  // signature and the screen descriptor.
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> broken = {
      {"empty", {}},
      {"cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2)},
      {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 13)},
      {"not a GIF", std::vector<std::uint8_t>(good.size(), 0x42)},
  };
  for (const auto& [what, bytes] : broken) {
    EXPECT_THROW(DecodeGif(bytes, {384, 240}, "bad.gif"), QuorvaneError) << what;
  }
  auto huge = good;
  huge[6] = 0x40, huge[7] = 0x9C, huge[8] = 0x40, huge[9] = 0x9C;  // a 40000 x 40000 screen
  try {
    DecodeGif(huge, {384, 240}, "huge.gif");
    FAIL() << "a 40000 x 40000 screen was decoded";
  } catch (const QuorvaneError& error) {
    EXPECT_STREQ(error.what(), "Cannot load huge.gif: the picture is too large (40000 x 40000 pixels)");
  }
}

}  // namespace
