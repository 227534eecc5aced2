/*
 * Converts layout measures from 96 dpi to the screen's dpi, building scaled copies field by field
 * from one rounding function.
 */
#include "ui/Layout.h"

#include <cstdint>

int ScaleToDpi(int value, int dpi) {
  // As MulDiv(value, dpi, 96) rounds.
  const std::int64_t product = static_cast<std::int64_t>(value) * dpi;
  // Division truncates towards zero, so the half takes the product's sign: 2 at 120 dpi gives 288
  // / 96 = 3, and -2 gives -3.
  const std::int64_t half = product < 0 ? -48 : 48;
  return static_cast<int>((product + half) / 96);
}

FontChoice ScaledFont(const FontChoice& font, int dpi) { return {font.face, ScaleToDpi(font.height, dpi)}; }

ControlSpec ScaledControl(const ControlSpec& control, int dpi) {
  ControlSpec scaled = control;
  scaled.x = ScaleToDpi(control.x, dpi);
  scaled.y = ScaleToDpi(control.y, dpi);
  scaled.width = ScaleToDpi(control.width, dpi);
  scaled.height = ScaleToDpi(control.height, dpi);
  scaled.font = ScaledFont(control.font, dpi);
  return scaled;
}
