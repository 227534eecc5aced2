#pragma once
// The whole picture on a screen of another shape: fitted and centred over a
// copy of itself that covers the screen, blurred and darkened, so that nothing
// of the picture is cropped and no bare bars are left.

#include "picture/DecodedPicture.h"

// How strongly the background is blurred (a share of the screen's short side)
// and how much of its brightness is kept, in 256ths.
inline constexpr double kBackgroundBlurShare = 0.03;
inline constexpr int kBackgroundBrightness = 140;

// A screen-sized, opaque picture of `stored` (its pixels as decoded, turned
// upright by its orientation). Holds, besides the result, only a background
// of a few hundred pixels a side.
DecodedPicture RenderWholePicture(const DecodedPicture& stored, int screenWidth, int screenHeight);
