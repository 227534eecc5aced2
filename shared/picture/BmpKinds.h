#pragma once
// The kinds of BMP pixels the decoder reads, told from the info header alone,
// so that the header reader states a size only for a BMP the decoder takes.

#include <cstdint>

inline constexpr std::uint32_t kBmpRgb = 0, kBmpRle8 = 1, kBmpRle4 = 2, kBmpBitFields = 3, kBmpAlphaBitFields = 6;

// Uncompressed of 1, 4, 8, 16, 24 or 32 bits, RLE8, RLE4, and bit fields of
// 16 or 32 bits; a compressed one only bottom-up. Not 2 or 64 bits, embedded
// JPEG or PNG (4, 5, which an OS/2 header also uses for RLE24), nor a CMYK kind.
constexpr bool BmpPixelsDecoded(std::uint32_t compression, int bits, bool bottomUp) {
  switch (compression) {
    case kBmpRgb: return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case kBmpRle8: return bits == 8 && bottomUp;
    case kBmpRle4: return bits == 4 && bottomUp;
    case kBmpBitFields:
    case kBmpAlphaBitFields: return bits == 16 || bits == 32;
    default: return false;
  }
}
