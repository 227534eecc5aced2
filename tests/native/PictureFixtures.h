#pragma once
// Pictures the tests make themselves, with the libraries' own encoders.

#include <jpeglib.h>
#include <png.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "picture/DecodedPicture.h"

// A JPEG the test makes itself: `components` 1 (grey), 3 (RGB) or 4 (CMYK
// written the Adobe way, inverted).
inline std::vector<std::uint8_t> MakeJpeg(int width, int height, int components, bool progressive,
                                   const std::function<std::vector<int>(int x, int y)>& pixel) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * components);
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < width; ++x) {
      const auto values = pixel(x, static_cast<int>(info.next_scanline));
      for (int c = 0; c < components; ++c) row[static_cast<std::size_t>(x) * components + c] = static_cast<JSAMPLE>(values[c]);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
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

// A PNG the test makes itself; `sample(x, y, channel)` gives each sample.
inline std::vector<std::uint8_t> MakePng(const PngShape& shape, const std::function<int(int x, int y, int channel)>& sample) {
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
  const int channels = png_get_channels(png, info);
  const int bytesPerSample = shape.bitDepth == 16 ? 2 : 1;
  std::vector<std::vector<png_byte>> rows(shape.height, std::vector<png_byte>(shape.width * channels * bytesPerSample));
  std::vector<png_bytep> pointers;
  for (int y = 0; y < shape.height; ++y) {
    for (int x = 0; x < shape.width; ++x) {
      for (int c = 0; c < channels; ++c) {
        const int value = sample(x, y, c);
        png_byte* at = &rows[y][(x * channels + c) * bytesPerSample];
        if (bytesPerSample == 2) {
          at[0] = static_cast<png_byte>(value >> 8);
          at[1] = static_cast<png_byte>(value & 0xFF);
        } else {
          at[0] = static_cast<png_byte>(value);
        }
      }
    }
    pointers.push_back(rows[y].data());
  }
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

// Red, green, blue and alpha of one decoded pixel.
inline std::array<int, 4> PixelAt(const DecodedPicture& picture, int x, int y) {
  const auto* p = &picture.bgra[(static_cast<std::size_t>(y) * picture.width + x) * 4];
  return {p[2], p[1], p[0], p[3]};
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
