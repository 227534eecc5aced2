/*
 * Checks how a picture's width and height make it landscape, portrait or square, and which screens
 * that shape then fits. The rows sit on both sides of the 5 % limit, where a slip in the
 * comparison would show.
 */
#include <gtest/gtest.h>

#include "picture/ScreenShape.h"

namespace {

TEST(ScreenShapeTest, APictureFitsAScreenOfItsShapeAndASquareOneFitsEvery) {
  const TargetSize landscape{1920, 1080}, portrait{1080, 1920}, squareScreen{1200, 1200};
  const struct {
    const char* name;
    TargetSize picture;
    // The limit itself still counts as square: 1050 x 1000 is 1.05 and stays Square, 1051 x 1000
    // is 1.051 and becomes Landscape. The same holds with the sides swapped.
    Shape shape;
    bool onLandscape, onPortrait;
  } cases[] = {
      {"landscape photo", {6000, 4000}, Shape::Landscape, true, false},
      {"portrait photo", {3024, 4032}, Shape::Portrait, false, true},
      {"square", {1080, 1080}, Shape::Square, true, true},
      {"5 % wider: still square", {1050, 1000}, Shape::Square, true, true},
      {"5 % taller: still square", {1000, 1050}, Shape::Square, true, true},
      {"just past 5 % wider", {1051, 1000}, Shape::Landscape, true, false},
      {"just past 5 % taller", {1000, 1051}, Shape::Portrait, false, true},
      {"a panorama", {12000, 1000}, Shape::Landscape, true, false},
      {"one pixel", {1, 1}, Shape::Square, true, true},
      {"the largest sides", {32768, 1}, Shape::Landscape, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShapeOf(c.picture), c.shape);
    EXPECT_EQ(FitsScreenShape(c.picture, landscape), c.onLandscape);
    EXPECT_EQ(FitsScreenShape(c.picture, portrait), c.onPortrait);
    // Not a column of the table, because a square screen takes each picture, even the 12000 x 1000
    // panorama.
    EXPECT_TRUE(FitsScreenShape(c.picture, squareScreen));
  }
  EXPECT_EQ(ShapeName(Shape::Landscape), "landscape");
  EXPECT_EQ(ShapeName(Shape::Portrait), "portrait");
  EXPECT_EQ(ShapeName(Shape::Square), "square");
}

}  // namespace
