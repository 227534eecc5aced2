#pragma once
// The largest pictures of each kind that phones, editors and web services
// make, made by the tests, and what docs/pictures-and-memory.md states decoding each holds at
// most: its result, its working set, and room for the allocator and the
// libraries' own state.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "PictureFixtures.h"
#include "picture/Reduce.h"
#include "picture/ScatterReducer.h"

enum class LargeKind { Interlaced, ProgressiveJpeg, BaselineJpeg };

struct LargePicture {
  const char* name;
  const char* file;
  int width, height;
  LargeKind kind;
  bool opaque;                     // an interlaced picture's: only colour is summed
  long long coefficientBytes;      // a progressive JPEG's, as libjpeg holds them
  std::array<int, 3> left, right;  // the colours of its halves
  std::function<std::vector<std::uint8_t>()> make;
};

inline constexpr long long kDecodeRoom = 16LL << 20;

// `shrink` divides every side: the benchmark's smoke run decodes the same
// kinds, stored the same ways, at a size that takes no time to make.
inline std::vector<LargePicture> LargestPictures(int shrink = 1) {
  constexpr std::array<int, 3> kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{200, 0, 0};
  static constexpr std::array<int, 3> kOrange{230, 120, 30}, kTeal{30, 150, 170};
  const int side = 10000 / shrink;
  const int progressiveWidth = 6000 / shrink, progressiveHeight = 8000 / shrink;
  const int baselineWidth = 12240 / shrink, baselineHeight = 16320 / shrink;
  // Blocks of 64 coefficients of 2 bytes for each of the three components.
  const long long coefficientBytes = 1LL * ((progressiveWidth + 7) / 8) * ((progressiveHeight + 7) / 8) * 64 * 2 * 3;
  const auto halves = [](int width) {
    return [width](int, JSAMPLE* row) {
      for (int x = 0; x < width; ++x) {
        const auto& rgb = x < width / 2 ? kOrange : kTeal;
        for (int c = 0; c < 3; ++c) row[x * 3 + c] = static_cast<JSAMPLE>(rgb[c]);
      }
    };
  };
  return {
      {"10000 x 10000 Adam7 PNG of 1 bit", "interlaced.png", side, side, LargeKind::Interlaced, true, 0, kBlack, kWhite,
       [side] {
         return MakePngRows(
             {.width = side, .height = side, .colorType = PNG_COLOR_TYPE_GRAY, .bitDepth = 1, .interlaced = true},
             [side](int, png_byte* row) {
               for (int x = 0; x < side; ++x) row[x] = x >= side / 2;
             });
       }},
      // 256 colours, none transparent.
      {"10000 x 10000 interlaced GIF", "interlaced.gif", side, side, LargeKind::Interlaced, true, 0, kRed, kWhite,
       [side] {
         return MakeGif(side, side,
                        {GifFrame{0, 0, side, side, true, -1, [side](int x, int) { return x >= side / 2 ? 3 : 0; }}},
                        256);
       }},
      {"48 MP progressive JPEG, 4:4:4", "progressive.jpg", progressiveWidth, progressiveHeight,
       LargeKind::ProgressiveJpeg, false, coefficientBytes, kOrange, kTeal,
       [=] {
         return MakeJpegRows({.width = progressiveWidth,
                              .height = progressiveHeight,
                              .progressive = true,
                              .lumaH = 1,
                              .lumaV = 1,
                              .quality = 90},
                             halves(progressiveWidth));
       }},
      {"200 MP baseline JPEG, 4:2:0", "baseline.jpg", baselineWidth, baselineHeight, LargeKind::BaselineJpeg, false, 0,
       kOrange, kTeal,
       [=] {
         return MakeJpegRows({.width = baselineWidth, .height = baselineHeight, .quality = 90}, halves(baselineWidth));
       }},
  };
}

// The size the decoder gives for `target`: a JPEG at the smallest of
// libjpeg's scales n/8 that covers it, the others reduced by a whole factor.
inline TargetSize DecodedSize(const LargePicture& picture, TargetSize target) {
  if (picture.kind == LargeKind::Interlaced) {
    const int factor = ReductionFactor(picture.width, picture.height, target);
    return {(picture.width + factor - 1) / factor, (picture.height + factor - 1) / factor};
  }
  const auto [side, box] = FitDecidingSide(picture.width, picture.height, target);
  int n = 1;
  while (n < 8 && (side * n + 7) / 8 < box) ++n;
  return {(picture.width * n + 7) / 8, (picture.height * n + 7) / 8};
}

// The result, the working set (an interlaced reduction's sums and a few rows,
// a progressive JPEG's coefficients; a baseline JPEG's few rows of blocks fit
// the room), and the room.
inline long long DecodeBound(const LargePicture& picture, TargetSize target) {
  const TargetSize size = DecodedSize(picture, target);
  const long long pixels = 1LL * size.width * size.height;
  long long working = picture.coefficientBytes;
  if (picture.kind == LargeKind::Interlaced) {
    const int factor = ReductionFactor(picture.width, picture.height, target);
    working = pixels * ScatterReducer::SumBytesPerPixel(factor, picture.opaque) + 4LL * picture.width * 4;
  }
  return 4 * pixels + working + kDecodeRoom;
}
