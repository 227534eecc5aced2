/*
 * Pins down the arithmetic that turns a stored picture upright and places it on a screen. Both
 * tests run a table of worked cases and label a failure with the orientation or the case's name.
 * The first sends marked pixels through Upright and reads them back row by row; the second
 * compares the two rectangles and the flag that LayOutWholePicture returns. The tests share no
 * state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/DecodedPicture.h"
#include "picture/PictureGeometry.h"

namespace {

TEST(PictureGeometryTest, EachOrientationTurnsThePixelsUpright) {
  // Stored, three by two:  a b c / d e f
  DecodedPicture stored{3, 2, std::vector<std::uint8_t>(24, 255)};
  // Letter i goes into the first three bytes of pixel i and the fourth stays 255, so one byte a
  // pixel is enough to recognise it after the turn.
  for (std::size_t i = 0; i < 6; ++i) std::fill_n(&stored.bgra[i * 4], 3, static_cast<std::uint8_t>('a' + i));
  const struct {
    int orientation;
    int width;
    std::string upright;  // rows, top first
  } cases[] = {
      {1, 3, "abcdef"}, {2, 3, "cbafed"}, {3, 3, "fedcba"}, {4, 3, "defabc"},
      {5, 2, "adbecf"}, {6, 2, "daebfc"}, {7, 2, "fcebda"}, {8, 2, "cfbead"},
  };
  for (const auto& c : cases) {
    stored.orientation = c.orientation;
    const DecodedPicture upright = Upright(stored);
    std::string seen;
    for (std::size_t i = 0; i < upright.bgra.size(); i += 4) seen.push_back(static_cast<char>(upright.bgra[i]));
    EXPECT_EQ(upright.width, c.width) << c.orientation;
    EXPECT_EQ(seen, c.upright) << c.orientation;
  }
}

TEST(PictureGeometryTest, TheWholePictureFitsAndItsCoverCrops) {
  // First case: 3000 x 4000 scaled to a height of 1080 is 810 wide, which leaves (1920 - 810) / 2
  // = 555 on the left. The cover keeps all 3000 columns and 3000 * 1080 / 1920 = 1687.5, rounded
  // to 1688, rows, starting at (4000 - 1688) / 2 = 1156.
  const struct {
    const char* name;
    int width, height, orientation, screenWidth, screenHeight;
    PixelRect picture, cover;
    bool asIs;
  } cases[] = {
      {"portrait on a landscape screen", 3000, 4000, 1, 1920, 1080, {555, 0, 810, 1080}, {0, 1156, 3000, 1688}, false},
      {"landscape on a portrait screen", 4000, 3000, 1, 1080, 1920, {0, 555, 1080, 810}, {1156, 0, 1688, 3000}, false},
      {"the screen's shape", 3840, 2160, 1, 1920, 1080, {0, 0, 1920, 1080}, {0, 0, 3840, 2160}, true},
      {"within 1 % of it", 1930, 1080, 1, 1920, 1080, {0, 3, 1920, 1074}, {5, 0, 1920, 1080}, true},
      {"4 % off", 2000, 1080, 1, 1920, 1080, {0, 21, 1920, 1037}, {40, 0, 1920, 1080}, false},
      {"the screen's shape, stored turned", 2160, 3840, 6, 1920, 1080, {0, 0, 1920, 1080}, {0, 0, 3840, 2160}, false},
      {"the screen's shape, upside down", 3840, 2160, 3, 1920, 1080, {0, 0, 1920, 1080}, {0, 0, 3840, 2160}, false},
      {"a phone photo stored sideways", 4000, 3000, 6, 1920, 1080, {555, 0, 810, 1080}, {0, 1156, 3000, 1688}, false},
      {"tiny", 4, 3, 1, 1920, 1080, {240, 0, 1440, 1080}, {0, 0, 4, 2}, false},
      {"a 10:1 panorama", 10000, 1000, 1, 1920, 1080, {0, 444, 1920, 192}, {4111, 0, 1778, 1000}, false},
  };
  for (const auto& c : cases) {
    const WholePictureLayout layout =
        LayOutWholePicture(c.width, c.height, c.orientation, c.screenWidth, c.screenHeight);
    EXPECT_EQ(layout.picture, c.picture) << c.name;
    EXPECT_EQ(layout.cover, c.cover) << c.name;
    EXPECT_EQ(layout.asIs, c.asIs) << c.name;
  }
}

}  // namespace
