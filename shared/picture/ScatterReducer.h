#pragma once
// Shrinks a picture whose pixels arrive out of order: the passes of an
// interlaced PNG (Adam7) or GIF. Each pixel goes at once into the sums of the
// output pixel it falls in, so the picture itself is never held: only the
// reduced picture's sums, or, at full size, the result.
//
// The result is RowReducer's for the same pixels, bit for bit: the same
// factor, the same squares, the same alpha weights and rounding. A source
// pixel that never arrives counts as transparent, as RowReducer's transparent
// rows do.

#include <cstdint>
#include <vector>

#include "picture/DecodedPicture.h"

class ScatterReducer {
 public:
  void Start(int width, int height, TargetSize target);
  // `count` BGRA pixels of source row `y`, at columns first, first + step, ...
  // Pixels outside the picture are left out.
  void AddPixels(int y, int first, int step, const std::uint8_t* bgra, int count);
  void Finish(DecodedPicture& picture);

  // What a reduction holds besides its result, per output pixel: four sums
  // (blue, green and red weighted by alpha, and alpha) of 32 bits, or of 64
  // where more than 257 x 257 source pixels make one. Nothing at full size.
  static int SumBytesPerPixel(int factor) { return factor == 1 ? 0 : factor <= kNarrowFactorMax ? 16 : 32; }

 private:
  // The largest factor whose squares' sums of colour x alpha (up to
  // 255 x 255 a pixel) fit 32 bits.
  static constexpr int kNarrowFactorMax = 257;

  template <typename Sum>
  void Scatter(std::vector<std::vector<Sum>>& rows, int y, int first, int step, const std::uint8_t* bgra, int count);
  template <typename Sum>
  void Emit(std::vector<std::vector<Sum>>& rows);

  int width_ = 0;
  int height_ = 0;
  int factor_ = 1;
  int outWidth_ = 0;
  int outHeight_ = 0;
  // One vector per output row: no block of the reduced picture's size in the
  // address space of a 32-bit program.
  std::vector<std::vector<std::uint32_t>> narrow_;
  std::vector<std::vector<std::uint64_t>> wide_;
  DecodedPicture out_;
};
