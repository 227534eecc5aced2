#pragma once
// Shrinks a picture row by row while it is decoded: every output pixel is the
// mean of a square of source pixels, weighted by their alpha, so that only
// one row of sums is held besides the result.

#include <cstdint>
#include <vector>

#include "picture/DecodedPicture.h"

// The preview stretches the picture into its box, so it needs no more pixels
// than fit there: the side with the larger ratio to the box decides. The
// largest whole factor by which the picture can shrink and still cover the
// target along that side (the other side then comes out at about the box's
// or less); 1 when there is no target or the picture is smaller.
int ReductionFactor(int width, int height, TargetSize target);

// The side of the picture whose ratio to the target's side is the larger:
// (picture side, target side).
struct DecidingSide {
  long long picture;
  long long target;
};
DecidingSide FitDecidingSide(int width, int height, TargetSize target);

class RowReducer {
 public:
  // `shortBandFirst`: the rows come from the bottom up, and the band of
  // fewer rows (where the height is no whole number of bands) is the first
  // that comes, so that the bands are those of the picture read from its top.
  void Start(int width, int height, TargetSize target, bool shortBandFirst = false);
  // One source row of `width` BGRA pixels.
  void AddRow(const std::uint8_t* bgra);
  // A fully transparent row, at the cost of the reduced width.
  void AddTransparentRow();
  // A row of one BGRA colour, at the cost of the reduced width.
  void AddUniformRow(const std::uint8_t* bgra);
  void Finish(DecodedPicture& picture);

 private:
  void EmitRow();

  int width_ = 0;
  int factor_ = 1;
  int rowsInBand_ = 0;
  int outWidth_ = 0;
  // Per output pixel: sums of b*a, g*a, r*a, a, and the count of source pixels.
  std::vector<std::uint64_t> sums_;
  DecodedPicture out_;
};
