#include <gtest/gtest.h>

#include "picture/PictureGeometry.h"

namespace {

TEST(PictureGeometryTest, TheWholePictureFitsAndItsCoverCrops) {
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
