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
#include <variant>
#include <vector>

#include "picture/DecodedPicture.h"

class ScatterReducer {
 public:
  // `opaque`: every pixel that will arrive has alpha 255 (a PNG without alpha
  // or tRNS, a GIF without a transparent colour whose table covers every
  // index), and none is left out; only the colours are summed then.
  void Start(int width, int height, TargetSize target, bool opaque);
  // `count` BGRA pixels of source row `y`, at columns first, first + step, ...
  // Pixels outside the picture are left out.
  void AddPixels(int y, int first, int step, const std::uint8_t* bgra, int count);
  void Finish(DecodedPicture& picture);

  // What a reduction holds besides its result, per output pixel: nothing at
  // full size; for an opaque picture three sums of colour, of 16 bits while a
  // square holds up to 16 x 16 source pixels, else of 32; otherwise four sums
  // (colour weighted by alpha, and alpha) of 32 bits up to 257 x 257 pixels a
  // square, else of 64.
  static int SumBytesPerPixel(int factor, bool opaque);

 private:
  template <typename Sum>
  using SumRows = std::vector<std::vector<Sum>>;
  template <int Channels, typename Sum>
  void Scatter(SumRows<Sum>& rows, int y, int first, int step, const std::uint8_t* bgra, int count);
  template <int Channels, typename Sum>
  void Emit(SumRows<Sum>& rows);

  int width_ = 0;
  int height_ = 0;
  int factor_ = 1;
  bool opaque_ = false;
  int outWidth_ = 0;
  int outHeight_ = 0;
  // One vector per output row: no block of the sums' size in the address
  // space of a 32-bit program. Nothing at full size.
  std::variant<std::monostate, SumRows<std::uint16_t>, SumRows<std::uint32_t>, SumRows<std::uint64_t>> sums_;
  DecodedPicture out_;
};
