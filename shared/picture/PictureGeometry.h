#pragma once
// Where a picture goes on a screen of another shape, and how a picture stored
// as the sensor saw it is turned upright.

#include <cstddef>

#include "picture/DecodedPicture.h"

struct PixelRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

// EXIF orientations 5 to 8 turn the picture a quarter: its sides swap.
bool SwapsSides(int orientation);
// The upright size of a stored picture.
TargetSize UprightSize(int storedWidth, int storedHeight, int orientation);
// A target for the upright picture, as a target for the stored one.
TargetSize StoredTarget(TargetSize uprightTarget, int orientation);

// An upright view of stored pixels: pixel (u, v) of the upright picture is
// at pixel index Base + u * StepU + v * StepV of the stored one.
struct UprightView {
  const std::uint8_t* bgra = nullptr;
  int width = 0;  // upright
  int height = 0;
  std::ptrdiff_t base = 0;
  std::ptrdiff_t stepU = 1;
  std::ptrdiff_t stepV = 0;

  const std::uint8_t* Pixel(int u, int v) const { return bgra + (base + u * stepU + v * stepV) * 4; }
};
// By the picture's own orientation.
UprightView ViewUpright(const DecodedPicture& stored);
DecodedPicture Upright(DecodedPicture stored);

// The whole picture on a screen: `picture`, the upright picture scaled to fit
// and centred; `cover`, the part of the upright picture that, scaled, covers
// the screen (centred, as the lock screen itself crops). `asIs`: the picture
// is upright and of the screen's shape within 1 %, and is shown unchanged.
struct WholePictureLayout {
  PixelRect picture;
  PixelRect cover;
  bool asIs = false;
};
WholePictureLayout LayOutWholePicture(int storedWidth, int storedHeight, int orientation, int screenWidth,
                                      int screenHeight);
