#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <array>
#include <functional>

#include "picture/DecodedPicture.h"
#include "picture/Reduce.h"

namespace {

struct PngSpec {
  int width = 64;
  int height = 48;
  int colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<png_color> palette;
  std::vector<png_byte> transparency;  // alpha of each palette entry
};

// A PNG the test makes itself; `sample(x, y, channel)` gives each sample.
std::vector<std::uint8_t> MakePng(const PngSpec& spec, const std::function<int(int x, int y, int channel)>& sample) {
  std::vector<std::uint8_t> bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &bytes,
      [](png_structp p, png_bytep data, png_size_t length) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
        out->insert(out->end(), data, data + length);
      },
      nullptr);
  png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!spec.palette.empty()) png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
  if (!spec.transparency.empty()) {
    png_set_tRNS(png, info, spec.transparency.data(), static_cast<int>(spec.transparency.size()), nullptr);
  }
  png_write_info(png, info);
  const int channels = png_get_channels(png, info);
  const int bytesPerSample = spec.bitDepth == 16 ? 2 : 1;
  std::vector<std::vector<png_byte>> rows(spec.height, std::vector<png_byte>(spec.width * channels * bytesPerSample));
  std::vector<png_bytep> pointers;
  for (int y = 0; y < spec.height; ++y) {
    for (int x = 0; x < spec.width; ++x) {
      for (int c = 0; c < channels; ++c) {
        const int value = sample(x, y, c);
        png_byte* at = &rows[y][(x * channels + c) * bytesPerSample];
        if (bytesPerSample == 2) {
          at[0] = static_cast<png_byte>(value >> 8);
          at[1] = static_cast<png_byte>(value & 0xFF);
        } else {
          at[0] = static_cast<png_byte>(value);
        }
      }
    }
    pointers.push_back(rows[y].data());
  }
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

std::array<int, 4> PixelAt(const DecodedPicture& picture, int x, int y) {
  const auto* p = &picture.bgra[(static_cast<std::size_t>(y) * picture.width + x) * 4];
  return {p[2], p[1], p[0], p[3]};  // r, g, b, a
}

TEST(PngDecodeTest, DecodesPalettesDeepColourAndInterlacedFiles) {
  // Palette: 0 opaque red, 1 fully transparent green; left half 0, right half 1.
  PngSpec palette{.colorType = PNG_COLOR_TYPE_PALETTE, .palette = {{200, 10, 10}, {10, 200, 10}},
                  .transparency = {255, 0}};
  const auto halves = [](int x, int, int) { return x < 32 ? 0 : 1; };
  auto picture = DecodePng(MakePng(palette, halves), {}, "p.png");
  ASSERT_EQ(picture.width, 64);
  ASSERT_EQ(picture.height, 48);
  EXPECT_EQ(PixelAt(picture, 5, 5), (std::array<int, 4>{200, 10, 10, 255}));
  EXPECT_EQ(PixelAt(picture, 60, 5)[3], 0);

  // 16-bit RGBA: the high byte of each sample.
  PngSpec deep{.bitDepth = 16};
  picture = DecodePng(MakePng(deep, [](int, int, int c) { return std::array{0x1234, 0x8000, 0xFF00, 0xFFFF}[c]; }),
                      {}, "d.png");
  EXPECT_EQ(PixelAt(picture, 10, 10), (std::array<int, 4>{0x12, 0x80, 0xFF, 0xFF}));

  // Interlaced grey: every row in place after the seven passes.
  PngSpec interlaced{.colorType = PNG_COLOR_TYPE_GRAY, .interlaced = true};
  picture = DecodePng(MakePng(interlaced, [](int, int y, int) { return y * 5; }), {}, "i.png");
  for (int y : {0, 1, 7, 33, 47}) EXPECT_EQ(PixelAt(picture, 3, y), (std::array<int, 4>{y * 5, y * 5, y * 5, 255}));
}

// Rows are averaged into the smallest size that still covers the box.
TEST(PngDecodeTest, ReducesRowByRowWithAlphaWeights) {
  EXPECT_EQ(ReductionFactor(6000, 4000, {384, 240}), 15);
  EXPECT_EQ(ReductionFactor(384, 240, {384, 240}), 1);
  EXPECT_EQ(ReductionFactor(100, 100, {}), 1);
  PngSpec spec{.width = 800, .height = 500};
  // Red stripes on every other column, the others transparent blue: the mean is red.
  const auto stripes = [](int x, int, int c) {
    const bool red = x % 2 == 0;
    return std::array{red ? 255 : 0, 0, red ? 0 : 255, red ? 255 : 0}[c];
  };
  for (const bool interlaced : {false, true}) {
    spec.interlaced = interlaced;
    const auto picture = DecodePng(MakePng(spec, stripes), {384, 240}, "big.png");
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
  // 40000 x 40000 in IHDR, its CRC made right: refused before any row buffer.
  auto huge = good;
  const png_byte side[4] = {0x00, 0x00, 0x9C, 0x40};
  std::copy(side, side + 4, huge.begin() + 16);
  std::copy(side, side + 4, huge.begin() + 20);
  const uLong crc = crc32(crc32(0, nullptr, 0), huge.data() + 12, 17);
  for (int i = 0; i < 4; ++i) huge[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  try {
    DecodePng(huge, {384, 240}, "huge.png");
    FAIL() << "a 40000 x 40000 header was decoded";
  } catch (const QuorvaneError& error) {
    EXPECT_STREQ(error.what(), "Cannot load huge.png: the picture is too large (40000 x 40000 pixels)");
  }
}

}  // namespace
