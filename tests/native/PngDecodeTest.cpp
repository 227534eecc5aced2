#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <array>
#include <functional>

#include "HeapPeak.h"
#include "PictureFixtures.h"
#include "picture/DecodedPicture.h"
#include "picture/Reduce.h"

namespace {

TEST(PngDecodeTest, DecodesPalettesDeepColourAndInterlacedFiles) {
  // Palette: 0 opaque red, 1 fully transparent green; left half 0, right half 1.
  PngShape palette{.colorType = PNG_COLOR_TYPE_PALETTE, .palette = {{200, 10, 10}, {10, 200, 10}},
                  .transparency = {255, 0}};
  const auto halves = [](int x, int, int) { return x < 32 ? 0 : 1; };
  auto picture = DecodePng(MakePng(palette, halves), {}, "p.png");
  ASSERT_EQ(picture.width, 64);
  ASSERT_EQ(picture.height, 48);
  EXPECT_EQ(PixelAt(picture, 5, 5), (std::array<int, 4>{200, 10, 10, 255}));
  EXPECT_EQ(PixelAt(picture, 60, 5)[3], 0);

  // 16-bit RGBA: the high byte of each sample.
  PngShape deep{.bitDepth = 16};
  picture = DecodePng(MakePng(deep, [](int, int, int c) { return std::array{0x1234, 0x8000, 0xFF00, 0xFFFF}[c]; }),
                      {}, "d.png");
  EXPECT_EQ(PixelAt(picture, 10, 10), (std::array<int, 4>{0x12, 0x80, 0xFF, 0xFF}));

  // Interlaced grey: every row in place after the seven passes.
  PngShape interlaced{.colorType = PNG_COLOR_TYPE_GRAY, .interlaced = true};
  picture = DecodePng(MakePng(interlaced, [](int, int y, int) { return y * 5; }), {}, "i.png");
  for (int y : {0, 1, 7, 33, 47}) EXPECT_EQ(PixelAt(picture, 3, y), (std::array<int, 4>{y * 5, y * 5, y * 5, 255}));
}

// Rows are averaged into the smallest size that still fits the box: the side
// with the larger ratio to the box decides, and still covers its side.
TEST(PngDecodeTest, ReducesRowByRowWithAlphaWeights) {
  const struct {
    int width, height;
    TargetSize box;
    int factor;
  } factors[] = {
      {6000, 4000, {384, 240}, 16},   // the height decides: 250 rows
      {4000, 6000, {384, 240}, 25},   // 160 x 240
      {766, 32768, {384, 240}, 137},  // 6 x 240, not 766 x 32,768
      {32768, 766, {384, 240}, 85},   // 386 x 10
      {384, 240, {384, 240}, 1},
      {100, 100, {384, 240}, 1},
      {100, 100, {}, 1},
      {300, 200, {1, 1}, 300},  // a box of one pixel: the whole picture in it
  };
  for (const auto& f : factors) {
    EXPECT_EQ(ReductionFactor(f.width, f.height, f.box), f.factor) << f.width << "x" << f.height;
  }
  PngShape shape{.width = 800, .height = 500};
  // Red stripes on every other column, the others transparent blue: the mean is red.
  const auto stripes = [](int x, int, int c) {
    const bool red = x % 2 == 0;
    return std::array{red ? 255 : 0, 0, red ? 0 : 255, red ? 255 : 0}[c];
  };
  for (const bool interlaced : {false, true}) {
    shape.interlaced = interlaced;
    const auto picture = DecodePng(MakePng(shape, stripes), {384, 240}, "big.png");
    EXPECT_EQ(picture.width, 400);
    EXPECT_EQ(picture.height, 250);
    EXPECT_EQ(PixelAt(picture, 100, 100), (std::array<int, 4>{255, 0, 0, 128})) << interlaced;
  }
}

TEST(PngDecodeTest, RefusesWhatIsBrokenOrTooLarge) {
  const auto good = MakePng({}, [](int x, int y, int c) { return (x + y + c) & 0xFF; });
  auto badCrc = good;
  badCrc[40] ^= 0x55;  // inside IDAT (after the 33 bytes of signature and IHDR)
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> broken = {
      {"empty", {}},
      {"cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2)},
      {"signature only", std::vector<std::uint8_t>(good.begin(), good.begin() + 8)},
      {"bad data", badCrc},
      {"not a PNG", std::vector<std::uint8_t>(good.size(), 0x42)},
  };
  for (const auto& [what, bytes] : broken) {
    EXPECT_THROW(DecodePng(bytes, {384, 240}, "bad.png"), QuorvaneError) << what;
  }
  // A size in IHDR, its CRC made right: one side too long, or each side
  // allowed and too many pixels in all; refused before any row buffer.
  for (const auto& [width, height] : {std::pair{40000u, 40000u}, std::pair{20000u, 20000u}}) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    auto huge = good;
    for (int i = 0; i < 4; ++i) {
      huge[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
      huge[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
    }
    const uLong crc = crc32(crc32(0, nullptr, 0), huge.data() + 12, 17);
    for (int i = 0; i < 4; ++i) huge[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    try {
      DecodePng(huge, {384, 240}, "huge.png");
      ADD_FAILURE() << "a " << size << " header was decoded";
    } catch (const QuorvaneError& error) {
      EXPECT_EQ(std::string(error.what()), "Cannot load huge.png: the picture is too large (" + size + " pixels)");
    }
  }
}

// A chunk's claimed length decides nothing that is allocated: the 57-byte
// PNG whose text, sPLT, pCAL or sCAL chunk claims almost 1 GiB is refused as
// cut short, holding no more than a small picture's decode.
TEST(PngDecodeTest, AChunkClaimingAGigabyteCostsNothing) {
  const auto small = MakePng({}, [](int x, int y, int c) { return (x + y + c) & 0xFF; });
  const auto smallPeak = HeapPeakOf([&] { DecodePng(small, {}, "small.png"); });
  if (!smallPeak) GTEST_SKIP() << "no heap figures without AddressSanitizer";
  for (const std::string& type : kChunksReadWhole) {
    SCOPED_TRACE(type);
    const auto bytes = PngClaimingAHugeChunk(type);
    ASSERT_EQ(bytes.size(), 57u);
    const auto peak = HeapPeakOf([&] {
      try {
        DecodePng(bytes, {384, 240}, "claims.png");
        ADD_FAILURE() << "decoded";
      } catch (const QuorvaneError& error) {
        EXPECT_NE(std::string(error.what()).find("cut short"), std::string::npos) << error.what();
      }
    });
    EXPECT_LE(*peak, *smallPeak + (1 << 20));
  }
}

}  // namespace
