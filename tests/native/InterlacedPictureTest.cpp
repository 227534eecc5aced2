#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeapPeak.h"
#include "PictureFixtures.h"
#include "picture/DecodedPicture.h"
#include "picture/Reduce.h"
#include "picture/ScatterReducer.h"

namespace {

// Sizes whose passes and reduction squares end part-way, and one-pixel ones
// where some of Adam7's passes hold nothing.
const std::pair<int, int> kSizes[] = {{1, 1}, {2, 3}, {9, 9}, {67, 45}, {203, 151}};

// The boxes each picture is decoded for: full size, reductions by small and
// uneven factors, and one by more than 257 (the sums' wide form).
std::vector<TargetSize> Boxes(int width, int height) {
  return {{}, {40, 30}, {7, 5}, {2, 2}, {width / 2 + 2, height / 2 + 2}};
}

// A value that changes from pixel to pixel without a period the passes share.
int Noise(int x, int y, int c) { return (x * 131 + y * 71 + c * 29 + (x * y) % 23) * 2654435761u >> 13; }

struct PngCase {
  const char* name;
  int colorType;
  int bitDepth;
  std::vector<png_color> palette;
  std::vector<png_byte> transparency;
};

std::vector<png_color> Palette(int size) {
  std::vector<png_color> colors;
  for (int i = 0; i < size; ++i) {
    colors.push_back(
        {static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i * 11), static_cast<png_byte>(i * 89)});
  }
  return colors;
}

std::string Describe(const std::string& what, int width, int height, TargetSize box) {
  return what + ", " + std::to_string(width) + " x " + std::to_string(height) + " for " + std::to_string(box.width) +
         " x " + std::to_string(box.height);
}

void ExpectSamePicture(const DecodedPicture& interlaced, const DecodedPicture& plain, const std::string& where) {
  ASSERT_EQ(interlaced.width, plain.width) << where;
  ASSERT_EQ(interlaced.height, plain.height) << where;
  ASSERT_EQ(interlaced.bgra.size(), plain.bgra.size()) << where;
  for (std::size_t i = 0; i < plain.bgra.size(); ++i) {
    ASSERT_EQ(interlaced.bgra[i], plain.bgra[i])
        << where << ": pixel (" << (i / 4) % plain.width << ", " << (i / 4) / plain.width << "), channel " << i % 4;
  }
}

// An Adam7 file decodes to exactly the pixels of the same picture stored
// row by row, at full size and reduced, in every colour type and depth.
TEST(InterlacedPictureTest, AnAdam7PngDecodesAsTheSamePictureStoredRowByRow) {
  const PngCase cases[] = {
      {"1-bit grey", PNG_COLOR_TYPE_GRAY, 1, {}, {}},
      {"2-bit grey", PNG_COLOR_TYPE_GRAY, 2, {}, {}},
      {"4-bit palette", PNG_COLOR_TYPE_PALETTE, 4, Palette(16), {}},
      {"8-bit palette and tRNS", PNG_COLOR_TYPE_PALETTE, 8, Palette(200), {0, 255, 128, 1, 254, 0, 77, 200, 13}},
      {"8-bit grey", PNG_COLOR_TYPE_GRAY, 8, {}, {}},
      {"8-bit grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, {}, {}},
      {"8-bit RGB", PNG_COLOR_TYPE_RGB, 8, {}, {}},
      {"8-bit RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, {}, {}},
      {"16-bit RGB", PNG_COLOR_TYPE_RGB, 16, {}, {}},
      {"16-bit grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 16, {}, {}},
      {"16-bit RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 16, {}, {}},
  };
  for (const PngCase& c : cases) {
    const int maximum =
        c.colorType == PNG_COLOR_TYPE_PALETTE ? static_cast<int>(c.palette.size()) - 1 : (1 << c.bitDepth) - 1;
    const auto sample = [&](int x, int y, int channel) {
      const int value = Noise(x, y, channel) % (maximum + 1);
      // Alpha 0 and 255 often, as in real pictures, and every value between.
      if (channel == 1 && c.colorType == PNG_COLOR_TYPE_GRAY_ALPHA) return (x / 3 + y) % 4 == 0 ? 0 : value;
      if (channel == 3) return (x + y / 2) % 5 == 0 ? 0 : (x + y) % 5 == 1 ? maximum : value;
      return value;
    };
    // Wide and flat, to be reduced by more than 257, and by more than 4104
    // (the wide sums of an opaque picture).
    std::vector<std::pair<int, int>> sizes(std::begin(kSizes), std::end(kSizes));
    sizes.emplace_back(1100, 5);
    sizes.emplace_back(8300, 3);
    for (const auto& [width, height] : sizes) {
      PngShape shape{.width = width,
                     .height = height,
                     .colorType = c.colorType,
                     .bitDepth = c.bitDepth,
                     .palette = c.palette,
                     .transparency = c.transparency};
      const auto plain = MakePng(shape, sample);
      shape.interlaced = true;
      const auto interlaced = MakePng(shape, sample);
      auto boxes = Boxes(width, height);
      if (width > 1000) boxes.push_back({3, 2});
      for (const TargetSize box : boxes) {
        const std::string where = Describe(c.name, width, height, box);
        ExpectSamePicture(DecodePng(interlaced, box, "i.png"), DecodePng(plain, box, "p.png"), where);
        if (testing::Test::HasFatalFailure()) return;
      }
    }
  }
}

// An interlaced GIF's first frame decodes to exactly the pixels of the same
// frame stored row by row: on its screen, at an offset, with a transparent
// colour, running past the screen's edges, and with a full colour table and
// nothing clear (summed as opaque).
TEST(InterlacedPictureTest, AnInterlacedGifDecodesAsTheSameFrameStoredRowByRow) {
  const auto index = [](int x, int y) { return Noise(x, y, 0) % 4; };
  const auto anyIndex = [](int x, int y) { return Noise(x, y, 1) % 256; };
  const auto eightIndices = [](int x, int y) { return Noise(x, y, 2) % 8; };
  const struct {
    const char* name;
    int screenWidth, screenHeight;
    GifFrame frame;
    int colours;
  } cases[] = {
      {"frame fills its screen", 67, 45, {0, 0, 67, 45, false, -1, index}, 4},
      {"frame within the screen, index 1 transparent", 67, 45, {5, 3, 40, 30, false, 1, index}, 4},
      {"frame past the screen's edges", 67, 45, {50, 40, 30, 20, false, 2, index}, 4},
      {"one row", 203, 1, {0, 0, 203, 1, false, -1, index}, 4},
      {"large, wide and flat", 1100, 9, {3, 1, 1090, 7, false, 0, index}, 4},
      {"256 colours, none clear", 203, 151, {0, 0, 203, 151, false, -1, anyIndex}, 256},
      {"256 colours, wide and flat", 8300, 3, {0, 0, 8300, 3, false, -1, anyIndex}, 256},
      {"256 colours, frame within the screen", 203, 151, {1, 2, 200, 140, false, -1, anyIndex}, 256},
      {"256 colours, index 7 transparent", 203, 151, {0, 0, 203, 151, false, 7, eightIndices}, 256},
  };
  for (const auto& c : cases) {
    GifFrame frame = c.frame;
    const auto plain = MakeGif(c.screenWidth, c.screenHeight, {frame}, c.colours);
    frame.interlaced = true;
    const auto interlaced = MakeGif(c.screenWidth, c.screenHeight, {frame}, c.colours);
    auto boxes = Boxes(c.screenWidth, c.screenHeight);
    boxes.push_back({3, 2});
    for (const TargetSize box : boxes) {
      const std::string where = Describe(c.name, c.screenWidth, c.screenHeight, box);
      ExpectSamePicture(DecodeGif(interlaced, box, "i.gif"), DecodeGif(plain, box, "p.gif"), where);
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

// The stated bound of an interlaced decode: the result, the sums of a
// reduction, a few rows of the picture's width, and the libraries' own
// state (zlib's window, giflib's tables).
long long InterlacedBound(int width, int height, TargetSize box, bool opaque) {
  const int factor = ReductionFactor(width, height, box);
  const long long pixels = 1LL * ((width + factor - 1) / factor) * ((height + factor - 1) / factor);
  return pixels * (4 + ScatterReducer::SumBytesPerPixel(factor, opaque)) + 4LL * width * 4 + (512 << 10);
}

// An interlaced picture of 4000 x 4000 pixels (16 million) is never held at
// its full size: decoded for the preview's box it takes about what the same
// picture stored row by row takes, and decoded at full size nothing besides
// its result.
TEST(InterlacedPictureTest, AnInterlacedPictureIsNeverHeldWhole) {
  if (!HeapPeakOf([] {})) GTEST_SKIP() << "no sanitizer allocator to measure with here";
  constexpr int kSide = 4000;
  // Dark left, light right, and a stripe every 7 rows.
  const auto bilevelRow = [](int y, png_byte* row) {
    for (int x = 0; x < kSide; ++x) row[x] = x >= kSide / 2 || y % 7 == 0;
  };
  const auto gifIndex = [](int x, int y) { return x >= kSide / 2 || y % 7 == 0 ? 3 : 0; };
  const auto greyAlphaRow = [](int y, png_byte* row) {
    for (int x = 0; x < kSide; ++x)
      row[2 * x] = row[2 * x + 1] = static_cast<png_byte>(x >= kSide / 2 || y % 7 == 0 ? 255 : 0);
  };
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    DecodedPicture (*decode)(std::span<const std::uint8_t>, TargetSize, std::string_view);
    bool opaque;
  } pictures[] = {
      {"1-bit Adam7 PNG",
       MakePngRows(
           {.width = kSide, .height = kSide, .colorType = PNG_COLOR_TYPE_GRAY, .bitDepth = 1, .interlaced = true},
           bilevelRow),
       DecodePng, true},
      {"grey and alpha Adam7 PNG",
       MakePngRows(
           {.width = kSide, .height = kSide, .colorType = PNG_COLOR_TYPE_GRAY_ALPHA, .bitDepth = 8, .interlaced = true},
           greyAlphaRow),
       DecodePng, false},
      {"interlaced GIF of 256 colours", MakeGif(kSide, kSide, {GifFrame{0, 0, kSide, kSide, true, -1, gifIndex}}, 256),
       DecodeGif, true},
      {"interlaced GIF of 4 colours", MakeGif(kSide, kSide, {GifFrame{0, 0, kSide, kSide, true, -1, gifIndex}}),
       DecodeGif, false},
  };
  for (const auto& picture : pictures) {
    for (const TargetSize box : {TargetSize{384, 240}, TargetSize{1024, 768}, TargetSize{}}) {
      const std::string where = Describe(picture.name, kSide, kSide, box);
      DecodedPicture decoded;
      const auto peak = HeapPeakOf([&] { decoded = picture.decode(picture.bytes, box, "big"); });
      ASSERT_TRUE(peak.has_value());
      const long long bound = InterlacedBound(kSide, kSide, box, picture.opaque);
      std::printf("%s: peak %.2f MiB, bound %.2f MiB (%d x %d)\n", where.c_str(), *peak / 1048576.0, bound / 1048576.0,
                  decoded.width, decoded.height);
      EXPECT_LE(*peak, bound) << where;
      EXPECT_EQ(PixelAt(decoded, decoded.width * 3 / 4, decoded.height / 2 + 1)[3], 255) << where;
    }
  }
}

}  // namespace
