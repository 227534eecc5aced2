#include "picture/ScatterReducer.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "picture/Reduce.h"

namespace {

// The largest factors whose squares' sums fit: colour alone up to 255 a
// pixel in 16 and in 32 bits, colour times alpha up to 255 x 255 in 32.
constexpr int kOpaque16FactorMax = 16;
constexpr int kOpaque32FactorMax = 4104;
constexpr int kAlpha32FactorMax = 257;

template <typename Sum>
using Rows = std::vector<std::vector<Sum>>;

template <typename Sum>
Rows<Sum> MakeRows(int outWidth, int outHeight, int channels) {
  return Rows<Sum>(static_cast<std::size_t>(outHeight),
                   std::vector<Sum>(static_cast<std::size_t>(outWidth) * channels));
}

}  // namespace

int ScatterReducer::SumBytesPerPixel(int factor, bool opaque) {
  if (factor == 1) return 0;
  if (opaque) return factor <= kOpaque16FactorMax ? 6 : factor <= kOpaque32FactorMax ? 12 : 24;
  return factor <= kAlpha32FactorMax ? 16 : 32;
}

void ScatterReducer::Start(int width, int height, TargetSize target, bool opaque) {
  width_ = width;
  height_ = height;
  factor_ = ReductionFactor(width, height, target);
  opaque_ = opaque;
  outWidth_ = (width + factor_ - 1) / factor_;
  outHeight_ = (height + factor_ - 1) / factor_;
  out_ = {outWidth_, outHeight_, {}};
  sums_ = std::monostate{};
  const int channels = opaque ? 3 : 4;
  if (factor_ == 1) {
    // Every pixel lands in the result itself; one never given stays clear.
    out_.bgra.assign(static_cast<std::size_t>(outWidth_) * outHeight_ * 4, 0);
  } else if (opaque && factor_ <= kOpaque16FactorMax) {
    sums_ = MakeRows<std::uint16_t>(outWidth_, outHeight_, channels);
  } else if (factor_ <= (opaque ? kOpaque32FactorMax : kAlpha32FactorMax)) {
    sums_ = MakeRows<std::uint32_t>(outWidth_, outHeight_, channels);
  } else {
    sums_ = MakeRows<std::uint64_t>(outWidth_, outHeight_, channels);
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
  std::visit(
      [&](auto& rows) {
        if constexpr (!std::is_same_v<std::decay_t<decltype(rows)>, std::monostate>) {
          if (opaque_) {
            Scatter<3>(rows, y, first, step, bgra, count);
          } else {
            Scatter<4>(rows, y, first, step, bgra, count);
          }
        }
      },
      sums_);
}

template <int Channels, typename Sum>
void ScatterReducer::Scatter(SumRows<Sum>& rows, int y, int first, int step, const std::uint8_t* bgra, int count) {
  // Every pixel of the largest interlaced picture passes here: the pixels of
  // one output square at a time, summed in registers, one division a square.
  Sum* row = rows[static_cast<std::size_t>(y / factor_)].data();
  int x = first;
  for (int i = 0; i < count;) {
    const int square = x / factor_;
    const int end = (square + 1) * factor_;
    // At most a square's sum in a register of the sums' own width or wider.
    using Wide = std::conditional_t<(sizeof(Sum) > 4), std::uint64_t, std::uint32_t>;
    Wide blue = 0, green = 0, red = 0, alpha = 0;
    for (; i < count && x < end; ++i, x += step, bgra += 4) {
      if constexpr (Channels == 3) {
        blue += bgra[0];
        green += bgra[1];
        red += bgra[2];
      } else {
        const Wide a = bgra[3];
        blue += bgra[0] * a;
        green += bgra[1] * a;
        red += bgra[2] * a;
        alpha += a;
      }
    }
    Sum* sum = row + static_cast<std::size_t>(square) * Channels;
    sum[0] = static_cast<Sum>(sum[0] + blue);
    sum[1] = static_cast<Sum>(sum[1] + green);
    sum[2] = static_cast<Sum>(sum[2] + red);
    if constexpr (Channels == 4) sum[3] = static_cast<Sum>(sum[3] + alpha);
  }
}

template <int Channels, typename Sum>
void ScatterReducer::Emit(SumRows<Sum>& rows) {
  out_.bgra.resize(static_cast<std::size_t>(outWidth_) * outHeight_ * 4);
  std::uint8_t* out = out_.bgra.data();
  for (int y = 0; y < outHeight_; ++y) {
    std::vector<Sum>& row = rows[static_cast<std::size_t>(y)];
    const std::uint64_t rowsCovered = static_cast<std::uint64_t>(std::min(factor_, height_ - y * factor_));
    for (int x = 0; x < outWidth_; ++x, out += 4) {
      const Sum* sum = row.data() + static_cast<std::size_t>(x) * Channels;
      // Every source pixel of the square counts, given or not.
      const std::uint64_t count = rowsCovered * static_cast<std::uint64_t>(std::min(factor_, width_ - x * factor_));
      // An opaque square's sums as RowReducer has them: colour times 255, and 255 a pixel.
      const std::uint64_t weight = Channels == 3 ? 255 : 1;
      const std::uint64_t alpha = Channels == 3 ? 255 * count : sum[Channels - 1];
      for (int c = 0; c < 3; ++c) {
        out[c] = alpha ? static_cast<std::uint8_t>((weight * sum[c] + alpha / 2) / alpha) : 0;
      }
      out[3] = static_cast<std::uint8_t>((alpha + count / 2) / count);
    }
    // Each row's sums go as soon as its pixels are made.
    std::vector<Sum>().swap(row);
  }
}

void ScatterReducer::Finish(DecodedPicture& picture) {
  std::visit(
      [&](auto& rows) {
        if constexpr (!std::is_same_v<std::decay_t<decltype(rows)>, std::monostate>) {
          if (opaque_) {
            Emit<3>(rows);
          } else {
            Emit<4>(rows);
          }
        }
      },
      sums_);
  sums_ = std::monostate{};
  picture = std::move(out_);
}
