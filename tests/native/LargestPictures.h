#pragma once
// The largest pictures of each kind that phones, editors and web services
// make, made by the tests, and what the README states decoding each holds at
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

inline std::vector<LargePicture> LargestPictures() {
  constexpr std::array<int, 3> kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{200, 0, 0};
  static constexpr std::array<int, 3> kOrange{230, 120, 30}, kTeal{30, 150, 170};
  constexpr int kSide = 10000;
  const auto halves = [](int width) {
    return [width](int, JSAMPLE* row) {
      for (int x = 0; x < width; ++x) {
        const auto& rgb = x < width / 2 ? kOrange : kTeal;
        for (int c = 0; c < 3; ++c) row[x * 3 + c] = static_cast<JSAMPLE>(rgb[c]);
      }
    };
  };
  return {
      {"10000 x 10000 Adam7 PNG of 1 bit", "interlaced.png", kSide, kSide, LargeKind::Interlaced, true, 0, kBlack,
       kWhite,
       [] {
         return MakePngRows(
             {.width = kSide, .height = kSide, .colorType = PNG_COLOR_TYPE_GRAY, .bitDepth = 1, .interlaced = true},
             [](int, png_byte* row) {
               for (int x = 0; x < kSide; ++x) row[x] = x >= kSide / 2;
             });
       }},
      // 256 colours, none transparent.
      {"10000 x 10000 interlaced GIF", "interlaced.gif", kSide, kSide, LargeKind::Interlaced, true, 0, kRed, kWhite,
       [] {
         return MakeGif(kSide, kSide,
                        {GifFrame{0, 0, kSide, kSide, true, -1, [](int x, int) { return x >= kSide / 2 ? 3 : 0; }}},
                        256);
       }},
      // 750 x 1000 blocks of 64 coefficients of 2 bytes for each of the three components.
      {"48 MP progressive JPEG, 4:4:4", "progressive.jpg", 6000, 8000, LargeKind::ProgressiveJpeg, false, 288'000'000LL,
       kOrange, kTeal,
       [halves] {
         return MakeJpegRows(
             {.width = 6000, .height = 8000, .progressive = true, .lumaH = 1, .lumaV = 1, .quality = 90}, halves(6000));
       }},
      {"200 MP baseline JPEG, 4:2:0", "baseline.jpg", 12240, 16320, LargeKind::BaselineJpeg, false, 0, kOrange, kTeal,
       [halves] { return MakeJpegRows({.width = 12240, .height = 16320, .quality = 90}, halves(12240)); }},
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
