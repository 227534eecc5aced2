#include "picture/WholePicture.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "picture/PictureGeometry.h"

namespace {

// The blur runs on a copy whose short side is about this long.
constexpr int kBackgroundShortSide = 180;

// Source spans of each output pixel along one side, area-averaged: output
// pixel i covers source pixels [start[i], start[i + 1]), never none.
std::vector<int> Spans(int source, int output) {
  std::vector<int> start(static_cast<std::size_t>(output) + 1);
  for (int i = 0; i <= output; ++i) start[i] = static_cast<int>(1LL * i * source / output);
  for (int i = 1; i <= output; ++i) start[i] = std::max(start[i], std::min(start[i - 1] + 1, source));
  return start;
}

// Linear interpolation along one side: output pixel i reads source pixels
// index[i] and index[i] + 1 (clamped), the second with weight[i] / 256.
struct Taps {
  std::vector<int> index;
  std::vector<int> weight;
};
Taps LinearTaps(int source, int output) {
  Taps taps{std::vector<int>(output), std::vector<int>(output)};
  for (int i = 0; i < output; ++i) {
    const double at = std::clamp((i + 0.5) * source / output - 0.5, 0.0, source - 1.0);
    const int index = static_cast<int>(at);
    taps.index[i] = index;
    taps.weight[i] = index + 1 < source ? static_cast<int>((at - index) * 256 + 0.5) : 0;
  }
  return taps;
}

// Where resampled pixels are written: `rect` of a BGRA buffer `stride` pixels wide.
struct Target {
  std::uint8_t* bgra;
  int stride;
  PixelRect rect;
  std::uint8_t* Row(int y) const { return bgra + (static_cast<std::size_t>(rect.top + y) * stride + rect.left) * 4; }
};

// `source` (the part `from` of an upright view) into `to`: the mean of each
// covered area, weighted by alpha, when shrinking; linear when enlarging.
void Resample(const UprightView& view, PixelRect from, const Target& to) {
  const int ow = to.rect.width, oh = to.rect.height;
  if (from.width >= ow && from.height >= oh) {
    const std::vector<int> xs = Spans(from.width, ow), ys = Spans(from.height, oh);
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(ow) * 5);
    const std::ptrdiff_t step = view.stepU * 4;
    for (int y = 0; y < oh; ++y) {
      std::fill(sums.begin(), sums.end(), 0);
      for (int v = ys[y]; v < ys[y + 1]; ++v) {
        // Every source pixel passes here once: one row's span at a time,
        // summed in registers (a row's span is at most 32,768 pixels, whose
        // weighted sums fit 32 bits), the row walked by pointer.
        const std::uint8_t* row = view.Pixel(from.left, from.top + v);
        std::uint64_t* sum = sums.data();
        for (int x = 0; x < ow; ++x, sum += 5) {
          std::uint32_t b = 0, g = 0, r = 0, a = 0;
          const std::uint8_t* p = row + xs[x] * step;
          for (int u = xs[x]; u < xs[x + 1]; ++u, p += step) {
            const std::uint32_t alpha = p[3];
            b += p[0] * alpha, g += p[1] * alpha, r += p[2] * alpha, a += alpha;
          }
          sum[0] += b, sum[1] += g, sum[2] += r, sum[3] += a;
          sum[4] += static_cast<std::uint64_t>(xs[x + 1] - xs[x]);
        }
      }
      std::uint8_t* out = to.Row(y);
      for (const std::uint64_t* sum = sums.data(); sum != sums.data() + sums.size(); sum += 5, out += 4) {
        // One division a pixel, not four: 64-bit divisions would cost more than the sums.
        const std::uint64_t a = sum[3];
        const double perAlpha = a ? 1.0 / static_cast<double>(a) : 0.0;
        for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(static_cast<double>(sum[c]) * perAlpha + 0.5);
        out[3] = static_cast<std::uint8_t>(static_cast<double>(a) / static_cast<double>(sum[4]) + 0.5);
      }
    }
    return;
  }
  const Taps xs = LinearTaps(from.width, ow), ys = LinearTaps(from.height, oh);
  for (int y = 0; y < oh; ++y) {
    std::uint8_t* out = to.Row(y);
    const int v0 = from.top + ys.index[y], v1 = v0 + (ys.weight[y] ? 1 : 0), wy = ys.weight[y];
    for (int x = 0; x < ow; ++x, out += 4) {
      const int u0 = from.left + xs.index[x], u1 = u0 + (xs.weight[x] ? 1 : 0), wx = xs.weight[x];
      const std::uint8_t *p00 = view.Pixel(u0, v0), *p10 = view.Pixel(u1, v0), *p01 = view.Pixel(u0, v1),
                         *p11 = view.Pixel(u1, v1);
      for (int c = 0; c < 4; ++c) {
        const int top = p00[c] * (256 - wx) + p10[c] * wx, bottom = p01[c] * (256 - wx) + p11[c] * wx;
        out[c] = static_cast<std::uint8_t>((top * (256 - wy) + bottom * wy + 32768) >> 16);
      }
    }
  }
}

// A box blur of `radius` along rows (step 1) or columns (step = width), three
// times over: close to a Gaussian. Edges repeat the edge pixel.
void BoxBlurLines(std::vector<std::uint8_t>& bgra, int lines, int length, std::ptrdiff_t lineStep, std::ptrdiff_t step,
                  int radius) {
  std::vector<std::uint8_t> line(static_cast<std::size_t>(length) * 4);
  const int window = 2 * radius + 1;
  for (int l = 0; l < lines; ++l) {
    std::uint8_t* first = bgra.data() + l * lineStep * 4;
    for (int pass = 0; pass < 3; ++pass) {
      for (int i = 0; i < length; ++i) std::copy_n(first + i * step * 4, 4, &line[static_cast<std::size_t>(i) * 4]);
      for (int c = 0; c < 3; ++c) {
        auto at = [&](int i) { return line[static_cast<std::size_t>(std::clamp(i, 0, length - 1)) * 4 + c]; };
        int sum = 0;
        for (int i = -radius; i <= radius; ++i) sum += at(i);
        for (int i = 0; i < length; ++i) {
          first[i * step * 4 + c] = static_cast<std::uint8_t>((sum + window / 2) / window);
          sum += at(i + radius + 1) - at(i - radius);
        }
      }
    }
  }
}

// The background at a small size: the picture's covering part, blurred and
// darkened (the picture is opaque by now; black where it were not).
DecodedPicture SmallBackground(const UprightView& fitted, PixelRect cover, int screenWidth, int screenHeight,
                               const RenderStepDone& stepDone) {
  const int reduction = std::max(1, std::min(screenWidth, screenHeight) / kBackgroundShortSide);
  DecodedPicture small{std::max(1, screenWidth / reduction), std::max(1, screenHeight / reduction), {}};
  small.bgra.resize(static_cast<std::size_t>(small.width) * small.height * 4);
  Resample(fitted, cover, Target{small.bgra.data(), small.width, {0, 0, small.width, small.height}});
  for (std::size_t i = 0; i < small.bgra.size(); i += 4) {
    const int alpha = small.bgra[i + 3];
    for (int c = 0; c < 3; ++c) {
      small.bgra[i + c] = static_cast<std::uint8_t>(small.bgra[i + c] * alpha * kBackgroundBrightness / (255 * 256));
    }
    small.bgra[i + 3] = 255;
  }
  if (stepDone) stepDone("background");
  const double radius = kBackgroundBlurShare * std::min(screenWidth, screenHeight) / reduction;
  // Three box passes of radius r blur about as much as a Gaussian of sigma r.
  const int box = std::max(1, static_cast<int>(std::lround(radius)));
  BoxBlurLines(small.bgra, small.height, small.width, small.width, 1, box);
  BoxBlurLines(small.bgra, small.width, small.height, 1, small.width, box);
  if (stepDone) stepDone("blur");
  return small;
}

// The background under the fitted picture already on the screen: taken from
// it (a tenth of the pixels or fewer, and blurred beyond any difference),
// enlarged and laid under it by its alpha.
void LayBackground(DecodedPicture& screen, const WholePictureLayout& layout, TargetSize upright,
                   const RenderStepDone& stepDone) {
  const int screenWidth = screen.width, screenHeight = screen.height;
  const PixelRect& fit = layout.picture;
  const UprightView fitted{
      screen.bgra.data(), fit.width, fit.height, static_cast<std::ptrdiff_t>(fit.top) * screenWidth + fit.left, 1,
      screenWidth};
  const auto scale = [](int value, int to, int from) { return static_cast<int>(1LL * value * to / from); };
  PixelRect cover{scale(layout.cover.left, fit.width, upright.width),
                  scale(layout.cover.top, fit.height, upright.height),
                  std::max(1, scale(layout.cover.width, fit.width, upright.width)),
                  std::max(1, scale(layout.cover.height, fit.height, upright.height))};
  const DecodedPicture small = SmallBackground(fitted, cover, screenWidth, screenHeight, stepDone);

  const Taps xs = LinearTaps(small.width, screenWidth), ys = LinearTaps(small.height, screenHeight);
  std::uint8_t* out = screen.bgra.data();
  for (int y = 0; y < screenHeight; ++y) {
    const std::uint8_t* row0 = &small.bgra[static_cast<std::size_t>(ys.index[y]) * small.width * 4];
    const std::uint8_t* row1 = ys.weight[y] ? row0 + static_cast<std::size_t>(small.width) * 4 : row0;
    const int wy = ys.weight[y];
    const bool inRows = y >= fit.top && y < fit.top + fit.height;
    for (int x = 0; x < screenWidth; ++x, out += 4) {
      const bool inPicture = inRows && x >= fit.left && x < fit.left + fit.width;
      const int alpha = inPicture ? out[3] : 0;
      if (alpha == 255) continue;
      const int i0 = xs.index[x] * 4, i1 = (xs.weight[x] ? xs.index[x] + 1 : xs.index[x]) * 4, wx = xs.weight[x];
      for (int c = 0; c < 3; ++c) {
        const int top = row0[i0 + c] * (256 - wx) + row0[i1 + c] * wx;
        const int bottom = row1[i0 + c] * (256 - wx) + row1[i1 + c] * wx;
        const int back = (top * (256 - wy) + bottom * wy + 32768) >> 16;
        out[c] = static_cast<std::uint8_t>((out[c] * alpha + back * (255 - alpha) + 127) / 255);
      }
      out[3] = 255;
    }
  }
  if (stepDone) stepDone("background");
}

// Which way each stored axis runs on the upright picture, by EXIF orientation:
// a quarter turn makes stored rows upright columns.
struct AxisDirections {
  bool xReversed, yReversed;
};
AxisDirections DirectionsOf(int orientation) {
  switch (orientation) {
    case 2: return {true, false};
    case 3: return {true, true};
    case 4: return {false, true};
    case 6: return {false, true};
    case 7: return {true, true};
    case 8: return {true, false};
    default: return {false, false};  // 1 and 5
  }
}

}  // namespace

WholePictureRenderer::WholePictureRenderer(int screenWidth, int screenHeight, bool stopWhenAsIs,
                                           RenderStepDone stepDone)
    : screenWidth_(screenWidth),
      screenHeight_(screenHeight),
      stopWhenAsIs_(stopWhenAsIs),
      stepDone_(std::move(stepDone)) {}

bool WholePictureRenderer::Start(int width, int height, int orientation) {
  started_ = true;
  storedWidth_ = width;
  storedHeight_ = height;
  orientation_ = orientation;
  layout_ = LayOutWholePicture(width, height, orientation, screenWidth_, screenHeight_);
  if (stopWhenAsIs_ && layout_.asIs) {
    stopped_ = true;
    return false;
  }
  screen_ = DecodedPicture{screenWidth_, screenHeight_, {}};
  screen_.bgra.resize(static_cast<std::size_t>(screenWidth_) * screenHeight_ * 4);
  const TargetSize upright = UprightSize(width, height, orientation);
  const PixelRect& fit = layout_.picture;
  shrinking_ = upright.width >= fit.width && upright.height >= fit.height;
  if (!shrinking_) {
    held_ = DecodedPicture{width, height, {}, orientation};
    held_.bgra.resize(static_cast<std::size_t>(width) * height * 4);
    return true;
  }
  // The spans are those of the upright picture, so that any orientation
  // averages the same pixels.
  swapsSides_ = SwapsSides(orientation);
  const AxisDirections directions = DirectionsOf(orientation);
  const auto axis = [](int stored, int output, bool reversed) {
    Axis result{Spans(stored, output), reversed};
    if (reversed) {
      std::vector<int> upright = std::move(result.start);
      result.start.resize(upright.size());
      for (std::size_t i = 0; i < upright.size(); ++i) result.start[i] = stored - upright[upright.size() - 1 - i];
    }
    return result;
  };
  xs_ = axis(width, swapsSides_ ? fit.height : fit.width, directions.xReversed);
  ys_ = axis(height, swapsSides_ ? fit.width : fit.height, directions.yReversed);
  sums_.assign((xs_.start.size() - 1) * 5, 0);
  return true;
}

std::uint8_t* WholePictureRenderer::NextRowPlace() {
  if (shrinking_ || row_ >= storedHeight_) return nullptr;
  return held_.bgra.data() + static_cast<std::size_t>(row_) * storedWidth_ * 4;
}

namespace {

// Each pixel over the backdrop by its alpha, made opaque.
void LayOverBackdrop(const std::uint8_t* from, std::uint8_t* to, int width) {
  for (int x = 0; x < width; ++x, from += 4, to += 4) {
    const int alpha = from[3];
    for (int c = 0; c < 3; ++c) {
      to[c] = static_cast<std::uint8_t>((from[c] * alpha + kTransparencyBackdrop * (255 - alpha) + 127) / 255);
    }
    to[3] = 255;
  }
}

}  // namespace

const std::uint8_t* WholePictureRenderer::Opaque(const std::uint8_t* bgra) {
  const std::size_t size = static_cast<std::size_t>(storedWidth_) * 4;
  bool opaque = true;
  for (std::size_t i = 3; i < size && opaque; i += 4) opaque = bgra[i] == 255;
  if (opaque) return bgra;
  opaqueRow_.resize(size);
  LayOverBackdrop(bgra, opaqueRow_.data(), storedWidth_);
  return opaqueRow_.data();
}

void WholePictureRenderer::Row(const std::uint8_t* bgra) {
  if (row_ >= storedHeight_) throw QuorvaneError("The picture has more rows than it said");
  if (!shrinking_) {
    std::uint8_t* place = NextRowPlace();
    if (bgra != place) std::copy_n(bgra, static_cast<std::size_t>(storedWidth_) * 4, place);
    LayOverBackdrop(place, place, storedWidth_);
    ++row_;
    return;
  }
  bgra = Opaque(bgra);
  // Every stored pixel passes here once: one span at a time, summed in
  // registers (a span is at most 32,768 pixels, whose weighted sums fit
  // 32 bits).
  const int outputs = static_cast<int>(xs_.start.size()) - 1;
  std::uint64_t* sum = sums_.data();
  const std::uint8_t* p = bgra + static_cast<std::size_t>(xs_.start[0]) * 4;
  for (int i = 0; i < outputs; ++i, sum += 5) {
    std::uint32_t b = 0, g = 0, r = 0, a = 0;
    const std::uint8_t* end = bgra + static_cast<std::size_t>(xs_.start[i + 1]) * 4;
    for (; p != end; p += 4) {
      const std::uint32_t alpha = p[3];
      b += p[0] * alpha, g += p[1] * alpha, r += p[2] * alpha, a += alpha;
    }
    sum[0] += b, sum[1] += g, sum[2] += r, sum[3] += a;
    sum[4] += static_cast<std::uint64_t>(xs_.start[i + 1] - xs_.start[i]);
  }
  ++row_;
  if (row_ == ys_.start[outputRow_ + 1]) EmitRow();
}

// The output row of stored order `outputRow_`, onto the screen: an upright
// row, or a column where the picture is stored a quarter turned.
void WholePictureRenderer::EmitRow() {
  const PixelRect& fit = layout_.picture;
  const int along = ys_.At(outputRow_);
  std::uint8_t* const origin = screen_.bgra.data() + (static_cast<std::size_t>(fit.top) * screenWidth_ + fit.left) * 4;
  const std::ptrdiff_t rowStep = static_cast<std::ptrdiff_t>(screenWidth_) * 4;
  // Output pixel i of this row lies at origin + first + i * step.
  std::ptrdiff_t first, step;
  if (swapsSides_) {
    first = along * 4 + (xs_.reversed ? (fit.height - 1) * rowStep : 0);
    step = xs_.reversed ? -rowStep : rowStep;
  } else {
    first = along * rowStep + (xs_.reversed ? (fit.width - 1) * 4 : 0);
    step = xs_.reversed ? -4 : 4;
  }
  std::uint8_t* out = origin + first;
  for (const std::uint64_t* sum = sums_.data(); sum != sums_.data() + sums_.size(); sum += 5, out += step) {
    // One division a pixel, not four: 64-bit divisions would cost more than the sums.
    const std::uint64_t a = sum[3];
    const double perAlpha = a ? 1.0 / static_cast<double>(a) : 0.0;
    for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(static_cast<double>(sum[c]) * perAlpha + 0.5);
    out[3] = static_cast<std::uint8_t>(static_cast<double>(a) / static_cast<double>(sum[4]) + 0.5);
  }
  std::fill(sums_.begin(), sums_.end(), 0);
  ++outputRow_;
}

std::optional<DecodedPicture> WholePictureRenderer::Finish() {
  if (stopped_) return std::nullopt;
  if (!started_ || row_ != storedHeight_) throw QuorvaneError("The picture ended before its last row");
  if (!shrinking_) {
    const UprightView upright = ViewUpright(held_);
    Resample(upright, {0, 0, upright.width, upright.height},
             Target{screen_.bgra.data(), screenWidth_, layout_.picture});
    held_ = {};
  }
  if (stepDone_) stepDone_("fitting");
  LayBackground(screen_, layout_, UprightSize(storedWidth_, storedHeight_, orientation_), stepDone_);
  return std::move(screen_);
}

DecodedPicture RenderWholePicture(const DecodedPicture& stored, int screenWidth, int screenHeight,
                                  const RenderStepDone& stepDone) {
  WholePictureRenderer renderer(screenWidth, screenHeight, false, stepDone);
  renderer.Start(stored.width, stored.height, stored.orientation);
  const std::size_t stride = static_cast<std::size_t>(stored.width) * 4;
  for (int y = 0; y < stored.height; ++y) renderer.Row(stored.bgra.data() + y * stride);
  return *renderer.Finish();
}

std::optional<DecodedPicture> RenderWholePictureFromFile(PictureFormat format, const std::string& path,
                                                         int screenWidth, int screenHeight, bool stopWhenAsIs,
                                                         const RenderStepDone& stepDone) {
  WholePictureRenderer renderer(screenWidth, screenHeight, stopWhenAsIs, stepDone);
  DecodePixelRowsFromFile(format, path, TargetSize{screenWidth, screenHeight}, renderer);
  return renderer.Finish();
}
