#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "PictureFixtures.h"
#include "picture/DecodedPicture.h"
#include "picture/PictureGeometry.h"
#include "picture/WholePicture.h"

namespace {

TEST(WholePictureTest, ThePictureSitsWholeOverADarkerBlurOfItself) {
  // A portrait picture, one colour: the sides are that colour, darkened.
  const DecodedPicture portrait = Filled(20, 40, [](int, int) { return std::array<int, 3>{200, 100, 50}; });
  // The picture is fitted 18 x 36 at x (64 - 18) / 2 = 23, so column 32 lies inside it and columns
  // 2 and 61 lie in the background.
  const DecodedPicture screen = RenderWholePicture(portrait, 64, 36);
  ASSERT_EQ(screen.width, 64);
  ASSERT_EQ(screen.height, 36);
  ExpectRgbNear(PixelAt(screen, 32, 18), {200, 100, 50}, 1, "centre");
  // The brightness is a share of 256. Multiplying comes first, because in integers a share below
  // 256 divided by 256 would be 0.
  const std::array<int, 3> darkened{200 * kBackgroundBrightness / 256, 100 * kBackgroundBrightness / 256,
                                    50 * kBackgroundBrightness / 256};
  ExpectRgbNear(PixelAt(screen, 2, 18), darkened, 2, "left side");
  ExpectRgbNear(PixelAt(screen, 61, 2), darkened, 2, "right side");
}

TEST(WholePictureTest, TheBackgroundBlendsThePicturesEdgesAndTheOrientationHolds) {
  // Stored 40 x 20, left half red, right half blue, to be turned a quarter
  // clockwise: upright 20 x 40, red above blue.
  DecodedPicture stored = Filled(40, 20, [](int x, int) {
    return x < 20 ? std::array<int, 3>{230, 0, 0} : std::array<int, 3>{0, 0, 230};
  });
  // Only the orientation changes; the pixels stay in their stored order, and turning them is left
  // to the renderer.
  stored.orientation = 6;
  const DecodedPicture screen = RenderWholePicture(stored, 160, 90);
  // Fitted 45 x 90 at x 57: red on top, blue below.
  ExpectRgbNear(PixelAt(screen, 80, 10), {230, 0, 0}, 2, "picture's top");
  ExpectRgbNear(PixelAt(screen, 80, 80), {0, 0, 230}, 2, "picture's bottom");
  // Beside it, the picture's covering middle: red above blue, darkened, and
  // blurred into each other where they meet.
  const int red = 230 * kBackgroundBrightness / 256;
  // The cover is 20 wide and 20 * 90 / 160 = 11.25, so 11 rows high, from upright row 14. The
  // colours meet at row 20, about 6/11 down the screen near row 49, which leaves rows 5 and 85
  // clear of the blend. The value red serves for blue too, as both start from 230.
  ExpectRgbNear(PixelAt(screen, 10, 5), {red, 0, 0}, 2, "side's top");
  ExpectRgbNear(PixelAt(screen, 150, 85), {0, 0, red}, 2, "side's bottom");
  bool blended = false;
  // The whole column is searched, since how far the blend reaches depends on the blur; a hard edge
  // would have no pixel with both colours.
  for (int y = 0; y < 90; ++y) {
    const auto side = PixelAt(screen, 10, y);
    blended = blended || (side[0] > 20 && side[2] > 20);
  }
  EXPECT_TRUE(blended);
}

TEST(WholePictureTest, APictureOfTheScreensShapeIsCopiedUnchanged) {
  const DecodedPicture picture = Filled(64, 36, [](int x, int y) {
    return std::array<int, 3>{x * 4, y * 7, (x + y) % 256};
  });
  // Equal bytes show that no scaling or blur touched the pixels.
  EXPECT_EQ(RenderWholePicture(picture, 64, 36).bgra, picture.bgra);
}

// Transparent parts are laid over a light neutral grey before the picture and
// its background are made: a black drawing on transparency shows as black on
// light grey over a darkened blur of both, not as a black screen; half
// transparent, half of each.
TEST(WholePictureTest, TransparentPartsAreLaidOverALightGrey) {
  const auto drawing = [](int alpha) {
    DecodedPicture picture = Filled(36, 36, [](int, int) { return std::array<int, 3>{0, 0, 0}; });
    for (int y = 0; y < 36; ++y) {
      for (int x = 18; x < 36; ++x) picture.bgra[(static_cast<std::size_t>(y) * 36 + x) * 4 + 3] = static_cast<std::uint8_t>(alpha);
    }
    return picture;
  };
  const int grey = kTransparencyBackdrop, darkened = grey * kBackgroundBrightness / 256;
  const struct {
    const char* name;
    TargetSize screen;
  } screens[] = {{"shrunk", {32, 18}}, {"enlarged", {128, 72}}};
  for (const auto& [name, screen] : screens) {
    SCOPED_TRACE(name);
    const DecodedPicture shown = RenderWholePicture(drawing(0), screen.width, screen.height);
    const int middle = screen.width / 2, row = screen.height / 2, quarter = screen.height / 4;
    ExpectRgbNear(PixelAt(shown, middle - quarter, row), {0, 0, 0}, 0, "the drawing");
    ExpectRgbNear(PixelAt(shown, middle + quarter, row), {grey, grey, grey}, 0, "its transparent part");
    ExpectRgbNear(PixelAt(shown, screen.width - 1, row), {darkened, darkened, darkened}, 2, "the background's right");
    EXPECT_EQ(PixelAt(shown, 0, row)[3], 255);
    const DecodedPicture half = RenderWholePicture(drawing(128), screen.width, screen.height);
    const int mixed = (grey * 127 + 127) / 255;
    ExpectRgbNear(PixelAt(half, middle + quarter, row), {mixed, mixed, mixed}, 1, "its half transparent part");
  }
}

TEST(WholePictureTest, EveryOrientationAveragesThePixelsOfItsUprightPicture) {
  // Stored rows are fitted as they come, in the stored order: turned or
  // mirrored, each screen pixel must still be the mean of the same upright
  // pixels, transparency included.
  const struct {
    const char* name;
    int width, height, screenWidth, screenHeight;
  } cases[] = {
      {"shrunk by odd factors", 97, 61, 40, 30},
      {"shrunk onto a portrait screen", 97, 61, 30, 40},
      {"shrunk along one side only", 50, 41, 48, 40},
      {"enlarged", 7, 5, 64, 36},
  };
  for (const auto& c : cases) {
    DecodedPicture stored = Filled(c.width, c.height, [](int x, int y) {
      return std::array<int, 3>{(x * 37 + y * 11) % 256, (x * x + 3 * y) % 256, (x * y) % 256};
    });
    // Alpha runs from 159 to 255 and changes from pixel to pixel, so a weight taken from the wrong
    // pixel alters the result.
    for (std::size_t i = 3; i < stored.bgra.size(); i += 4) stored.bgra[i] = static_cast<std::uint8_t>(255 - i % 97);
    for (int orientation = 1; orientation <= 8; ++orientation) {
      stored.orientation = orientation;
      // Upright moves the pixels into place beforehand, while the other call gets them as stored.
      // The bytes must be equal, so the order in which pixels are summed may not show even in the
      // rounding.
      const DecodedPicture upright = Upright(stored);
      EXPECT_EQ(RenderWholePicture(stored, c.screenWidth, c.screenHeight).bgra,
                RenderWholePicture(upright, c.screenWidth, c.screenHeight).bgra)
          << c.name << ", orientation " << orientation;
    }
  }
}

TEST(WholePictureTest, AJpegFileIsFittedAsItIsDecoded) {
  const std::vector<std::uint8_t> jpeg = MakeJpeg(300, 160, 3, true, [](int x, int y) {
    return std::vector<int>{x % 256, (y * 3) % 256, (x + y) % 256};
  });
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "whole-picture-rows.jpg";
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // it is read below.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), jpeg.size());
  const auto streamed = RenderWholePictureFromFile(PictureFormat::Jpeg, file.string(), 64, 48, true);
  ASSERT_TRUE(streamed);
  // The same bytes decoded in memory and then rendered are the reference for the file's path.
  EXPECT_EQ(streamed->bgra, RenderWholePicture(DecodeJpeg(jpeg, {64, 48}, "rows.jpg"), 64, 48).bgra);
  // Of the screen's shape, the picture is set as it is: nothing is rendered.
  EXPECT_FALSE(RenderWholePictureFromFile(PictureFormat::Jpeg, file.string(), 150, 80, true));
  // 300 x 160 and 150 x 80 have the same shape, 1.875 to 1. The last argument decides: with true
  // such a picture gives no result, with false it is rendered all the same.
  EXPECT_TRUE(RenderWholePictureFromFile(PictureFormat::Jpeg, file.string(), 150, 80, false));
  std::filesystem::remove(file);
}

}  // namespace
