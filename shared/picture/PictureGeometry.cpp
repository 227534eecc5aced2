#include "picture/PictureGeometry.h"

#include <algorithm>
#include <cstdlib>

#include "geometry/Centring.h"

bool SwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

TargetSize UprightSize(int storedWidth, int storedHeight, int orientation) {
  return SwapsSides(orientation) ? TargetSize{storedHeight, storedWidth} : TargetSize{storedWidth, storedHeight};
}

TargetSize StoredTarget(TargetSize uprightTarget, int orientation) {
  return UprightSize(uprightTarget.width, uprightTarget.height, orientation);
}

UprightView ViewUpright(const DecodedPicture& stored) {
  const int orientation = stored.orientation;
  const std::ptrdiff_t w = stored.width, h = stored.height;
  const std::ptrdiff_t last = (h - 1) * w;  // first pixel of the last row
  struct Steps {
    std::ptrdiff_t base, stepU, stepV;
  };
  // Each orientation names where the upright picture's top-left pixel and its
  // next pixel to the right and below lie in the stored rows.
  const Steps steps = [&]() -> Steps {
    switch (orientation) {
      case 2:
        return {w - 1, -1, w};  // mirrored
      case 3:
        return {last + w - 1, -1, -w};  // turned half round
      case 4:
        return {last, 1, -w};  // mirrored upside down
      case 5:
        return {0, w, 1};  // mirrored along the diagonal
      case 6:
        return {last, -w, 1};  // stored a quarter anticlockwise
      case 7:
        return {last + w - 1, -w, -1};  // mirrored along the other diagonal
      case 8:
        return {w - 1, w, -1};  // stored a quarter clockwise
      default:
        return {0, 1, w};
    }
  }();
  const TargetSize upright = UprightSize(stored.width, stored.height, orientation);
  return {stored.bgra.data(), upright.width, upright.height, steps.base, steps.stepU, steps.stepV};
}

DecodedPicture Upright(DecodedPicture stored) {
  if (stored.orientation < 2 || stored.orientation > 8) {
    stored.orientation = 1;
    return stored;
  }
  const UprightView view = ViewUpright(stored);
  DecodedPicture upright{view.width, view.height, {}};
  upright.bgra.resize(stored.bgra.size());
  std::uint8_t* out = upright.bgra.data();
  for (int v = 0; v < view.height; ++v) {
    for (int u = 0; u < view.width; ++u, out += 4) std::copy_n(view.Pixel(u, v), 4, out);
  }
  return upright;
}

namespace {

// `inner` scaled by `num / den`, rounded, at least one pixel.
int Scaled(long long side, long long num, long long den) {
  return static_cast<int>(std::max<long long>(1, (side * num + den / 2) / den));
}

PixelRect Centred(int width, int height, int outerWidth, int outerHeight) {
  return {CentredStart(outerWidth, width), CentredStart(outerHeight, height), width, height};
}

}  // namespace

WholePictureLayout LayOutWholePicture(int storedWidth, int storedHeight, int orientation, int screenWidth,
                                      int screenHeight) {
  const TargetSize upright = UprightSize(storedWidth, storedHeight, orientation);
  const long long w = upright.width, h = upright.height, sw = screenWidth, sh = screenHeight;
  WholePictureLayout layout;
  // w / h against sw / sh, without division: wider than the screen when w * sh > h * sw.
  const bool wider = w * sh >= h * sw;
  layout.picture = wider ? Centred(screenWidth, std::min(screenHeight, Scaled(h, sw, w)), screenWidth, screenHeight)
                         : Centred(std::min(screenWidth, Scaled(w, sh, h)), screenHeight, screenWidth, screenHeight);
  layout.cover =
      wider ? Centred(std::min(upright.width, Scaled(sw, h, sh)), upright.height, upright.width, upright.height)
            : Centred(upright.width, std::min(upright.height, Scaled(sh, w, sw)), upright.width, upright.height);
  // Within 1 %: |w/h - sw/sh| <= (sw/sh) / 100.
  const bool sameShape = std::llabs(w * sh - h * sw) * 100 <= h * sw;
  layout.asIs = sameShape && orientation == 1;
  return layout;
}
