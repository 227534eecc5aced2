/*
 * Sorts picture and screen sizes into three shapes and matches them by shape alone.
 */
#include "picture/ScreenShape.h"

#include <algorithm>
#include <cstdint>

Shape ShapeOf(TargetSize upright) {
  const std::int64_t longer = std::max(upright.width, upright.height);
  const std::int64_t shorter = std::min(upright.width, upright.height);
  // 105 x 100 is still square (10500 <= 10500), 106 x 100 is not; 64 bits keep the products from
  // overflowing.
  if (longer * 100 <= shorter * 105) return Shape::Square;
  return upright.width > upright.height ? Shape::Landscape : Shape::Portrait;
}

std::string_view ShapeName(Shape shape) {
  switch (shape) {
    case Shape::Landscape: return "landscape";
    case Shape::Portrait: return "portrait";
    // Leaves for the final return, which also serves values outside the enum.
    case Shape::Square: break;
  }
  return "square";
}

bool FitsScreenShape(TargetSize upright, TargetSize screen) {
  const Shape picture = ShapeOf(upright), wanted = ShapeOf(screen);
  return picture == wanted || picture == Shape::Square || wanted == Shape::Square;
}
