#pragma once
// Pictures the tests make themselves, with the libraries' own encoders.

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "picture/DecodedPicture.h"

// How a JPEG the test makes itself is stored: `components` 1 (grey), 3 (RGB,
// stored as YCbCr) or 4 (CMYK written the Adobe way, inverted); the luma's
// sampling against the colour's, 2 x 2 (4:2:0, libjpeg's default), 2 x 1
// (4:2:2) or 1 x 1 (4:4:4: colour at full resolution).
struct JpegShape {
  int width = 64;
  int height = 48;
  int components = 3;
  bool progressive = false;
  int lumaH = 2;
  int lumaV = 2;
  int quality = 95;
};

// A JPEG made row by row: `fill(y, row)` gives row y's samples,
// `components` a pixel. Only the file is held, and for a progressive file
// libjpeg's own coefficients.
inline std::vector<std::uint8_t> MakeJpegRows(const JpegShape& shape,
                                              const std::function<void(int y, JSAMPLE* row)>& fill) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(shape.width);
  info.image_height = static_cast<JDIMENSION>(shape.height);
  info.input_components = shape.components;
  info.in_color_space = shape.components == 1 ? JCS_GRAYSCALE : shape.components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, shape.quality, TRUE);
  if (shape.components == 3) {
    info.comp_info[0].h_samp_factor = shape.lumaH;
    info.comp_info[0].v_samp_factor = shape.lumaV;
  }
  if (shape.progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(shape.width) * shape.components);
  while (info.next_scanline < info.image_height) {
    fill(static_cast<int>(info.next_scanline), row.data());
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

// The same JPEG with a frame header (SOF0 or SOF2) that claims another size:
// what a decoder decides from the header alone. Its scans hold too little data
// for that size, so a header that passes the limits ends in a refusal of the data.
inline std::vector<std::uint8_t> JpegClaimingSize(std::vector<std::uint8_t> bytes, int width, int height) {
  for (std::size_t i = 0; i + 8 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
      bytes[i + 5] = static_cast<std::uint8_t>(height >> 8);
      bytes[i + 6] = static_cast<std::uint8_t>(height & 0xFF);
      bytes[i + 7] = static_cast<std::uint8_t>(width >> 8);
      bytes[i + 8] = static_cast<std::uint8_t>(width & 0xFF);
      return bytes;
    }
  }
  return {};
}

// A progressive JPEG of 10000 x 7000 pixels with colour at full resolution, by
// its header: 401 MiB of coefficients, past the decoder's limit.
inline std::vector<std::uint8_t> JpegPastTheCoefficientLimit() {
  const auto small = MakeJpegRows({.width = 16, .height = 16, .progressive = true, .lumaH = 1, .lumaV = 1},
                                  [](int, JSAMPLE* row) { std::fill(row, row + 48, 90); });
  return JpegClaimingSize(small, 10000, 7000);
}

// The same, pixel by pixel, with libjpeg's default sampling.
inline std::vector<std::uint8_t> MakeJpeg(int width, int height, int components, bool progressive,
                                   const std::function<std::vector<int>(int x, int y)>& pixel) {
  return MakeJpegRows({.width = width, .height = height, .components = components, .progressive = progressive},
                      [&](int y, JSAMPLE* row) {
                        for (int x = 0; x < width; ++x) {
                          const auto values = pixel(x, y);
                          for (int c = 0; c < components; ++c) {
                            row[static_cast<std::size_t>(x) * components + c] = static_cast<JSAMPLE>(values[c]);
                          }
                        }
                      });
}

struct PngShape {
  int width = 64;
  int height = 48;
  int colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<png_color> palette;
  std::vector<png_byte> transparency;  // alpha of each palette entry
};

// The chunk types libpng would read whole into a buffer of the length they
// claim, and a 57-byte PNG of each: an IHDR (64 x 48 unless told), then one
// such chunk that claims almost 1 GiB and holds 16 bytes; the file ends there.
inline const std::vector<std::string> kChunksReadWhole{"tEXt", "zTXt", "iTXt", "pCAL", "sCAL", "sPLT"};
inline std::vector<std::uint8_t> PngClaimingAHugeChunk(const std::string& type, std::uint8_t width = 64,
                                                       std::uint8_t height = 48) {
  std::vector<std::uint8_t> bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto put = [&](std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (24 - 8 * i)));
  };
  put(13);
  const std::size_t ihdr = bytes.size();
  bytes.insert(bytes.end(), {'I', 'H', 'D', 'R', 0, 0, 0, width, 0, 0, 0, height, 8, 2, 0, 0, 0});
  put(static_cast<std::uint32_t>(crc32(0, bytes.data() + ihdr, 17)));
  put(0x3FFFFFF0);
  bytes.insert(bytes.end(), type.begin(), type.end());
  const std::string data("Comment\0sixteen", 16);
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

// A PNG made row by row: `fill(y, row)` gives row y's samples, one byte
// each (two, high byte first, at 16 bits), one sample a byte below 8 bits.
// An interlaced file asks for each row once in each of its seven passes; no
// more than one row is held.
inline std::vector<std::uint8_t> MakePngRows(const PngShape& shape, const std::function<void(int y, png_byte* row)>& fill) {
  std::vector<std::uint8_t> bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &bytes,
      [](png_structp p, png_bytep data, png_size_t length) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
        out->insert(out->end(), data, data + length);
      },
      nullptr);
  png_set_IHDR(png, info, shape.width, shape.height, shape.bitDepth, shape.colorType,
               shape.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!shape.palette.empty()) png_set_PLTE(png, info, shape.palette.data(), static_cast<int>(shape.palette.size()));
  if (!shape.transparency.empty()) {
    png_set_tRNS(png, info, shape.transparency.data(), static_cast<int>(shape.transparency.size()), nullptr);
  }
  png_write_info(png, info);
  if (shape.bitDepth < 8) png_set_packing(png);
  const int passes = png_set_interlace_handling(png);
  const int channels = png_get_channels(png, info);
  const int bytesPerSample = shape.bitDepth == 16 ? 2 : 1;
  std::vector<png_byte> row(static_cast<std::size_t>(shape.width) * channels * bytesPerSample);
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < shape.height; ++y) {
      if (passes == 1 || PNG_ROW_IN_INTERLACE_PASS(y, pass)) fill(y, row.data());
      png_write_row(png, row.data());
    }
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

// A PNG the test makes itself; `sample(x, y, channel)` gives each sample.
inline std::vector<std::uint8_t> MakePng(const PngShape& shape, const std::function<int(int x, int y, int channel)>& sample) {
  const int channels = shape.colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                       : shape.colorType == PNG_COLOR_TYPE_RGB     ? 3
                       : shape.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                      : 1;
  const int bytesPerSample = shape.bitDepth == 16 ? 2 : 1;
  return MakePngRows(shape, [&](int y, png_byte* row) {
    for (int x = 0; x < shape.width; ++x) {
      for (int c = 0; c < channels; ++c) {
        const int value = sample(x, y, c);
        png_byte* at = &row[static_cast<std::size_t>(x * channels + c) * bytesPerSample];
        if (bytesPerSample == 2) {
          at[0] = static_cast<png_byte>(value >> 8);
          at[1] = static_cast<png_byte>(value & 0xFF);
        } else {
          at[0] = static_cast<png_byte>(value);
        }
      }
    }
  });
}

struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  int transparent = -1;
  std::function<int(int x, int y)> index;
};

// A GIF the test makes itself, its frames pixel by pixel: palette 0 red, 1
// green, 2 blue, 3 white, and greys after them up to `colours` (a power of 2).
inline std::vector<std::uint8_t> MakeGif(int screenWidth, int screenHeight, const std::vector<GifFrame>& frames,
                                         int colours = 4) {
  std::vector<std::uint8_t> bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes,
                              [](GifFileType* g, const GifByteType* data, int length) {
                                auto* out = static_cast<std::vector<std::uint8_t>*>(g->UserData);
                                out->insert(out->end(), data, data + length);
                                return length;
                              },
                              &error);
  std::vector<GifColorType> colors = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {255, 255, 255}};
  for (int i = 4; i < colours; ++i) {
    const auto grey = static_cast<GifByteType>(i);
    colors.push_back({grey, grey, grey});
  }
  ColorMapObject* map = GifMakeMapObject(colours, colors.data());
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, screenWidth, screenHeight, 2, 0, map);
  for (const auto& frame : frames) {
    if (frame.transparent >= 0) {
      GraphicsControlBlock control{0, false, 0, frame.transparent};
      GifByteType block[4];
      EGifGCBToExtension(&control, block);
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block);
    }
    EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced, nullptr);
    std::vector<GifPixelType> line(frame.width);
    // Interlaced frames are written in pass order, as they are stored.
    std::vector<int> rows;
    if (frame.interlaced) {
      for (const auto& [start, step] : std::vector<std::pair<int, int>>{{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
        for (int y = start; y < frame.height; y += step) rows.push_back(y);
      }
    } else {
      for (int y = 0; y < frame.height; ++y) rows.push_back(y);
    }
    for (const int y : rows) {
      for (int x = 0; x < frame.width; ++x) line[x] = static_cast<GifPixelType>(frame.index(x, y));
      EGifPutLine(gif, line.data(), frame.width);
    }
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return bytes;
}

// Red, green, blue and alpha of one decoded pixel.
inline std::array<int, 4> PixelAt(const DecodedPicture& picture, int x, int y) {
  const auto* p = &picture.bgra[(static_cast<std::size_t>(y) * picture.width + x) * 4];
  return {p[2], p[1], p[0], p[3]};
}

// An opaque picture whose pixel x, y has the colour `rgb(x, y)`.
inline DecodedPicture Filled(int width, int height, const std::function<std::array<int, 3>(int x, int y)>& rgb) {
  DecodedPicture picture{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto [r, g, b] = rgb(x, y);
      picture.bgra.insert(picture.bgra.end(), {static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g),
                                               static_cast<std::uint8_t>(r), 255});
    }
  }
  return picture;
}

// Expects a pixel within `tolerance` of a colour in each channel, and opaque;
// `where` names the pixel in a failure.
inline void ExpectRgbNear(std::array<int, 4> actual, std::array<int, 3> expected, int tolerance, const char* where) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(actual[c], expected[c], tolerance) << where << ", channel " << c;
  EXPECT_EQ(actual[3], 255) << where;
}

// A BMP the test makes itself: a BITMAPINFOHEADER (height negative: top-down),
// the palette as 0xRRGGBB, the three bit-field masks when given, then `pixels`
// as the file holds them.
struct BmpShape {
  int width = 0;
  int height = 0;
  int bits = 24;
  std::uint32_t compression = 0;
  std::vector<std::uint32_t> palette;
  std::vector<std::uint32_t> masks;
};
inline std::vector<std::uint8_t> MakeBmp(const BmpShape& shape, const std::vector<std::uint8_t>& pixels) {
  std::vector<std::uint8_t> bytes;
  const auto put = [&](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  const std::uint32_t offset = 14 + 40 + 4 * static_cast<std::uint32_t>(shape.palette.size() + shape.masks.size());
  bytes.push_back('B'), bytes.push_back('M');
  put(offset + static_cast<std::uint32_t>(pixels.size()), 4), put(0, 4), put(offset, 4);
  put(40, 4), put(static_cast<std::uint32_t>(shape.width), 4), put(static_cast<std::uint32_t>(shape.height), 4);
  put(1, 2), put(static_cast<std::uint32_t>(shape.bits), 2), put(shape.compression, 4);
  put(static_cast<std::uint32_t>(pixels.size()), 4), put(2835, 4), put(2835, 4);
  put(static_cast<std::uint32_t>(shape.palette.size()), 4), put(0, 4);
  for (const auto mask : shape.masks) put(mask, 4);
  for (const auto colour : shape.palette) put(colour, 4);
  bytes.insert(bytes.end(), pixels.begin(), pixels.end());
  return bytes;
}

inline const std::vector<std::uint32_t> kBmpPalette{0xC80000, 0x00C800, 0x0000C8};  // red, green, blue

// Every kind of pixels the BMP decoder reads, each the same 3 x 2 picture:
// red, green, blue over blue, black, red (unset by the RLE ones).
struct BmpKind {
  const char* name;
  BmpShape shape;
  std::vector<std::uint8_t> pixels;
};
inline std::vector<BmpKind> BmpKinds() {
  return {
      {"24 bits, bottom-up, rows padded",
       {.width = 3, .height = 2, .bits = 24},
       {200, 0, 0, 0, 0, 0, 0, 0, 200, 0, 0, 0, 0, 0, 200, 0, 200, 0, 200, 0, 0, 0, 0, 0}},
      {"32 bits, top-down",
       {.width = 3, .height = -2, .bits = 32},
       {0, 0, 200, 9, 0, 200, 0, 9, 200, 0, 0, 9, 200, 0, 0, 9, 0, 0, 0, 9, 0, 0, 200, 9}},
      {"16 bits, 5-5-5",
       {.width = 3, .height = -2, .bits = 16},
       {0x00, 0x64, 0x20, 0x03, 0x19, 0x00, 0x00, 0x00, 0x19, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00}},
      {"16 bits, 5-6-5 bit fields",
       {.width = 3, .height = -2, .bits = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F}},
       {0x00, 0xC8, 0x40, 0x06, 0x19, 0x00, 0x00, 0x00, 0x19, 0x00, 0x00, 0x00, 0x00, 0xC8, 0x00, 0x00}},
      {"8-bit palette",
       {.width = 3, .height = -2, .bits = 8, .palette = {0xC80000, 0x00C800, 0x0000C8, 0}},
       {0, 1, 2, 0, 2, 3, 0, 0}},
      {"4-bit palette", {.width = 3, .height = -2, .bits = 4, .palette = {0xC80000, 0x00C800, 0x0000C8, 0}},
       {0x01, 0x20, 0, 0, 0x23, 0x00, 0, 0}},
      {"RLE8: runs, a move, a literal stretch, line and picture ends",
       {.width = 3, .height = 2, .bits = 8, .compression = 1, .palette = kBmpPalette},
       {1, 2, 0, 2, 1, 0, 1, 0, 0, 0, 0, 3, 0, 1, 2, 0, 0, 1}},
      {"RLE4: runs, a move, a literal stretch, line and picture ends",
       {.width = 3, .height = 2, .bits = 4, .compression = 2, .palette = kBmpPalette},
       {1, 0x20, 0, 2, 1, 0, 1, 0x00, 0, 0, 0, 3, 0x01, 0x20, 0, 1}},
  };
}

// 1,080 bytes that claim 10,000 x 10,000 pixels: RLE8 with a full palette
// and nothing but the end-of-picture mark.
inline std::vector<std::uint8_t> MakeHugeRleBmp() {
  return MakeBmp({.width = 10000, .height = 10000, .bits = 8, .compression = 1,
                  .palette = std::vector<std::uint32_t>(256, 0x204060)},
                 {0, 1});
}

// 60 bytes that claim 766 x 32,768 pixels, a shape whose width is about twice
// the box's and whose height is 136 times it: RLE8 with a one-colour palette
// and nothing but the end-of-picture mark.
inline std::vector<std::uint8_t> MakeTallRleBmp() {
  return MakeBmp({.width = 766, .height = 32768, .bits = 8, .compression = 1, .palette = {0x204060}}, {0, 1});
}
