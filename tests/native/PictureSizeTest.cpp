/*
 * Runs a table of widths and heights through CheckPictureSize and expects either no exception or a
 * QuorvaneError with the exact message. Each row carries its own pixel limit, so 16320 x 12240
 * passes under the JPEG limit and fails under the default one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "picture/DecodedPicture.h"

namespace {

struct SizeCase {
  // 64 bits let a row hold 2^32 x 2^32, whose product wraps to 0 and would slip past a check that
  // only multiplied.
  std::uint64_t width, height;
  std::optional<std::string> cause;  // nothing: allowed
  std::int64_t maxPixels = kMaxPicturePixels;
};

// The one check every decoder and loader calls once it knows a picture's size.
TEST(PictureSizeTest, LimitsEachSideAndThePixelsInAll) {
  const std::string tooLarge = "the picture is too large (";
  // Rows sit just inside and just outside the limits: 32768 x 3051 is 99,975,168 pixels and
  // passes, 32768 x 3052 is 100,007,936 and is refused.
  const SizeCase cases[] = {
      {1, 1, std::nullopt},
      {10000, 10000, std::nullopt},
      {10000, 10001, tooLarge + "10000 x 10001 pixels)"},
      {10001, 10000, tooLarge + "10001 x 10000 pixels)"},
      {20000, 20000, tooLarge + "20000 x 20000 pixels)"},
      {32768, 3051, std::nullopt},
      {32768, 3052, tooLarge + "32768 x 3052 pixels)"},
      {32769, 1, tooLarge + "32769 x 1 pixels)"},
      {1, 32769, tooLarge + "1 x 32769 pixels)"},
      {std::uint64_t{1} << 32, std::uint64_t{1} << 32, tooLarge + "4294967296 x 4294967296 pixels)"},
      {0, 10, "the picture has no pixels"},
      {10, 0, "the picture has no pixels"},
      // A JPEG reduced while it is decoded: the largest phone photos.
      {16320, 12240, std::nullopt, kMaxJpegPixels},
      {16384, 15258, std::nullopt, kMaxJpegPixels},
      {16384, 15259, tooLarge + "16384 x 15259 pixels)", kMaxJpegPixels},
      {32769, 7000, tooLarge + "32769 x 7000 pixels)", kMaxJpegPixels},
      {16320, 12240, tooLarge + "16320 x 12240 pixels)"},
  };
  for (const auto& c : cases) {
    const std::string size = std::to_string(c.width) + " x " + std::to_string(c.height);
    if (!c.cause) {
      EXPECT_NO_THROW(CheckPictureSize("a.bmp", c.width, c.height, c.maxPixels)) << size;
      continue;
    }
    // Caught by hand because EXPECT_THROW would check the type but not the message.
    try {
      CheckPictureSize("a.bmp", c.width, c.height, c.maxPixels);
      ADD_FAILURE() << size << " was allowed";
    } catch (const QuorvaneError& error) {
      EXPECT_EQ(std::string(error.what()), "Cannot load a.bmp: " + *c.cause) << size;
    }
  }
}

}  // namespace
