/*
 * Shrinks a picture by a whole factor, averaging square blocks of pixels while holding only one
 * band of sums. Start sets the factor, each added row goes into five sums per output pixel (three
 * colours weighted by alpha, alpha, pixel count), and a full band becomes one output row. Finish
 * moves the result out, so Start must come before any further rows.
 */
#include "picture/Reduce.h"

#include <algorithm>

DecidingSide FitDecidingSide(int width, int height, TargetSize target) {
  // width / target.width against height / target.height, without division.
  const bool byWidth = 1LL * width * target.height >= 1LL * height * target.width;
  return byWidth ? DecidingSide{width, target.width} : DecidingSide{height, target.height};
}

// The largest factor whose rounded-up result still covers the box on the deciding side. For a side
// of 1000 and a box of 300, factor 3 gives 334 and 4 would give 250, so it stops at 3.
int ReductionFactor(int width, int height, TargetSize target) {
  if (target.width <= 0 || target.height <= 0) return 1;
  const auto [side, box] = FitDecidingSide(width, height, target);
  // The picture's sides are at most kMaxPictureSide: a few thousand steps at
  // worst. A box of one pixel covers with any factor: the side itself is the last.
  int factor = 1;
  while (factor < side && (side + factor) / (factor + 1) >= box) ++factor;
  return factor;
}

void RowReducer::Start(int width, int height, TargetSize target, bool shortBandFirst) {
  width_ = width;
  factor_ = ReductionFactor(width, height, target);
  outWidth_ = (width + factor_ - 1) / factor_;
  out_ = {outWidth_, 0, {}};
  out_.bgra.reserve(static_cast<std::size_t>(outWidth_) * ((height + factor_ - 1) / factor_) * 4);
  sums_.assign(static_cast<std::size_t>(outWidth_) * 5, 0);
  // Counting the missing rows as already there makes the first band the short one: 10 rows by 4
  // start at 2, giving bands of 2, 4 and 4.
  rowsInBand_ = shortBandFirst && height % factor_ ? factor_ - height % factor_ : 0;
}

void RowReducer::AddRow(const std::uint8_t* bgra) {
  // Every pixel of the largest picture passes here: one output pixel's
  // sources at a time, summed in registers.
  std::uint64_t* sum = sums_.data();
  for (int start = 0; start < width_; start += factor_, sum += 5) {
    const int end = std::min(start + factor_, width_);
    std::uint64_t blue = 0, green = 0, red = 0, alpha = 0;
    const std::uint8_t* p = bgra + static_cast<std::size_t>(start) * 4;
    for (int x = start; x < end; ++x, p += 4) {
      const std::uint32_t a = p[3];
      blue += p[0] * a;
      green += p[1] * a;
      red += p[2] * a;
      alpha += a;
    }
    sum[0] += blue;
    sum[1] += green;
    sum[2] += red;
    sum[3] += alpha;
    sum[4] += static_cast<std::uint64_t>(end - start);
  }
  if (++rowsInBand_ == factor_) EmitRow();
}

// Only the pixel count grows, so the row lowers the band's alpha and leaves its colour alone.
void RowReducer::AddTransparentRow() {
  for (int x = 0; x < outWidth_; ++x) {
    const int covered = width_ - x * factor_;
    sums_[static_cast<std::size_t>(x) * 5 + 4] += static_cast<std::uint64_t>(covered < factor_ ? covered : factor_);
  }
  if (++rowsInBand_ == factor_) EmitRow();
}

void RowReducer::AddUniformRow(const std::uint8_t* bgra) {
  const std::uint64_t alpha = bgra[3];
  for (int x = 0; x < outWidth_; ++x) {
    // The last block may be narrower: at width 10 and factor 4, the third covers 2 columns.
    const int covered = width_ - x * factor_;
    const std::uint64_t count = static_cast<std::uint64_t>(covered < factor_ ? covered : factor_);
    std::uint64_t* sum = &sums_[static_cast<std::size_t>(x) * 5];
    for (int c = 0; c < 3; ++c) sum[c] += count * bgra[c] * alpha;
    sum[3] += count * alpha;
    sum[4] += count;
  }
  if (++rowsInBand_ == factor_) EmitRow();
}

void RowReducer::EmitRow() {
  for (int x = 0; x < outWidth_; ++x) {
    std::uint64_t* sum = &sums_[static_cast<std::size_t>(x) * 5];
    // Colours are divided by the alpha sum, so transparent pixels do not darken them: an opaque
    // blue of 200 beside a transparent pixel stays 200, with alpha 128.
    const std::uint64_t alpha = sum[3];
    for (int c = 0; c < 3; ++c) out_.bgra.push_back(alpha ? static_cast<std::uint8_t>((sum[c] + alpha / 2) / alpha) : 0);
    out_.bgra.push_back(sum[4] ? static_cast<std::uint8_t>((alpha + sum[4] / 2) / sum[4]) : 0);
    std::fill(sum, sum + 5, 0);
  }
  ++out_.height;
  rowsInBand_ = 0;
}

void RowReducer::Finish(DecodedPicture& picture) {
  // A last band short of rows still averages correctly, as its sums count the pixels really added.
  if (rowsInBand_ > 0) EmitRow();
  picture = std::move(out_);
}
