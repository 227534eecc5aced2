#pragma once
// Whether a picture has the screen's shape: what "only pictures of the
// screen's shape" draws, judged on the upright picture, so that a phone photo
// stored sideways counts as the portrait it is.

#include <string_view>

#include "picture/DecodedPicture.h"

enum class Shape { Landscape, Portrait, Square };

// Square where the longer side is at most 5 % longer than the shorter: a
// square photo cropped a few pixels off is still one.
Shape ShapeOf(TargetSize upright);
std::string_view ShapeName(Shape shape);

// A landscape screen takes landscape pictures, a portrait one portrait ones,
// and a square picture fits either; a square screen takes every shape.
bool FitsScreenShape(TargetSize upright, TargetSize screen);
