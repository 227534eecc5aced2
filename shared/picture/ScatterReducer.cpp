#include "picture/ScatterReducer.h"

#include <algorithm>
#include <cstring>

#include "picture/Reduce.h"

void ScatterReducer::Start(int width, int height, TargetSize target) {
  width_ = width;
  height_ = height;
  factor_ = ReductionFactor(width, height, target);
  outWidth_ = (width + factor_ - 1) / factor_;
  outHeight_ = (height + factor_ - 1) / factor_;
  narrow_.clear();
  wide_.clear();
  out_ = {outWidth_, outHeight_, {}};
  if (factor_ == 1) {
    // Every pixel lands in the result itself; one never given stays clear.
    out_.bgra.assign(static_cast<std::size_t>(outWidth_) * outHeight_ * 4, 0);
  } else if (factor_ <= kNarrowFactorMax) {
    narrow_.assign(static_cast<std::size_t>(outHeight_), std::vector<std::uint32_t>(static_cast<std::size_t>(outWidth_) * 4));
  } else {
    wide_.assign(static_cast<std::size_t>(outHeight_), std::vector<std::uint64_t>(static_cast<std::size_t>(outWidth_) * 4));
  }
}

void ScatterReducer::AddPixels(int y, int first, int step, const std::uint8_t* bgra, int count) {
  if (y < 0 || y >= height_ || first < 0 || step < 1 || count <= 0 || first >= width_) return;
  count = std::min(count, (width_ - 1 - first) / step + 1);
  if (factor_ == 1) {
    // As RowReducer gives a pixel alone in its square: no colour where there is no alpha.
    std::uint8_t* out = out_.bgra.data() + (static_cast<std::size_t>(y) * width_ + first) * 4;
    const std::size_t stride = static_cast<std::size_t>(step) * 4;
    for (int i = 0; i < count; ++i, bgra += 4, out += stride) {
      if (bgra[3]) {
        std::memcpy(out, bgra, 4);
      } else {
        std::memset(out, 0, 4);
      }
    }
    return;
  }
  if (!narrow_.empty()) {
    Scatter(narrow_, y, first, step, bgra, count);
  } else {
    Scatter(wide_, y, first, step, bgra, count);
  }
}

template <typename Sum>
void ScatterReducer::Scatter(std::vector<std::vector<Sum>>& rows, int y, int first, int step, const std::uint8_t* bgra,
                             int count) {
  // Every pixel of the largest interlaced picture passes here: the pixels of
  // one output square at a time, summed in registers, one division a square.
  Sum* row = rows[static_cast<std::size_t>(y / factor_)].data();
  int x = first;
  for (int i = 0; i < count;) {
    const int square = x / factor_;
    const int end = (square + 1) * factor_;
    Sum blue = 0, green = 0, red = 0, alpha = 0;
    for (; i < count && x < end; ++i, x += step, bgra += 4) {
      const Sum a = bgra[3];
      blue += bgra[0] * a;
      green += bgra[1] * a;
      red += bgra[2] * a;
      alpha += a;
    }
    Sum* sum = row + static_cast<std::size_t>(square) * 4;
    sum[0] += blue;
    sum[1] += green;
    sum[2] += red;
    sum[3] += alpha;
  }
}

template <typename Sum>
void ScatterReducer::Emit(std::vector<std::vector<Sum>>& rows) {
  out_.bgra.resize(static_cast<std::size_t>(outWidth_) * outHeight_ * 4);
  std::uint8_t* out = out_.bgra.data();
  for (int y = 0; y < outHeight_; ++y) {
    std::vector<Sum>& row = rows[static_cast<std::size_t>(y)];
    const std::uint64_t rowsCovered = static_cast<std::uint64_t>(std::min(factor_, height_ - y * factor_));
    for (int x = 0; x < outWidth_; ++x, out += 4) {
      const Sum* sum = row.data() + static_cast<std::size_t>(x) * 4;
      const std::uint64_t alpha = sum[3];
      // Every source pixel of the square counts, given or not.
      const std::uint64_t count = rowsCovered * static_cast<std::uint64_t>(std::min(factor_, width_ - x * factor_));
      for (int c = 0; c < 3; ++c) out[c] = alpha ? static_cast<std::uint8_t>((sum[c] + alpha / 2) / alpha) : 0;
      out[3] = static_cast<std::uint8_t>((alpha + count / 2) / count);
    }
    // Each row's sums go as soon as its pixels are made.
    std::vector<Sum>().swap(row);
  }
}

void ScatterReducer::Finish(DecodedPicture& picture) {
  if (!narrow_.empty()) {
    Emit(narrow_);
  } else if (!wide_.empty()) {
    Emit(wide_);
  }
  narrow_.clear();
  wide_.clear();
  picture = std::move(out_);
}
