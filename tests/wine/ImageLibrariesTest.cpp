// The cross-built image libraries link into a static Windows program and
// round-trip a picture through each format in memory.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

namespace {

// An even side splits at column 8, which is also a border between the 8x8 blocks JPEG codes.
constexpr int kSide = 16;

// Red on the left half, blue on the right, as RGB bytes.
std::vector<unsigned char> TwoColourPicture() {
  // The vector starts zeroed, so green stays 0 though the loop writes only red and blue.
  std::vector<unsigned char> rgb(kSide * kSide * 3);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      unsigned char* p = &rgb[(y * kSide + x) * 3];
      p[0] = x < kSide / 2 ? 220 : 10;
      p[2] = x < kSide / 2 ? 10 : 230;
    }
  }
  return rgb;
}

TEST(ImageLibrariesTest, JpegRoundTrip) {
  const auto picture = TwoColourPicture();
  jpeg_error_mgr errors;
  // A null pointer with size 0 makes jpeg_mem_dest allocate the buffer itself; the caller then
  // owns it and must free it.
  unsigned char* encoded = nullptr;
  unsigned long encodedSize = 0;
  {
    jpeg_compress_struct c{};
    // The error manager goes in before the create call, which may already report through it. Its
    // default fatal handler exits the process instead of failing an assertion.
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, &encoded, &encodedSize);
    c.image_width = c.image_height = kSide;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality follows because the
    // defaults would overwrite it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
      // libjpeg's row type is not const, but the compressor only reads the row. Each write
      // advances next_scanline, which ends the loop.
      JSAMPROW row = const_cast<unsigned char*>(&picture[c.next_scanline * kSide * 3]);
      jpeg_write_scanlines(&c, &row, 1);
    }
    // Finishing flushes the last bytes and sets encoded and encodedSize to their final values.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
  }
  ASSERT_GT(encodedSize, 100u);

  jpeg_decompress_struct d{};
  d.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, encoded, encodedSize);
  ASSERT_EQ(jpeg_read_header(&d, TRUE), JPEG_HEADER_OK);
  jpeg_start_decompress(&d);
  ASSERT_EQ(d.output_width, static_cast<JDIMENSION>(kSide));
  std::vector<unsigned char> decoded(kSide * kSide * 3);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = &decoded[d.output_scanline * kSide * 3];
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  // The decompressor reads this buffer in place, so it is released only after decoding has ended.
  std::free(encoded);

  // Chroma subsampling blurs the edge between the halves; away from it the colours hold.
  for (int y = 0; y < kSide; ++y) {
    // The edge lies between columns 7 and 8; columns 5 to 10, three on each side, are skipped.
    for (int x : {0, 1, 2, 3, 4, 11, 12, 13, 14, 15}) {
      for (int c = 0; c < 3; ++c) {
        const int i = (y * kSide + x) * 3 + c;
        EXPECT_NEAR(decoded[i], picture[i], 12) << "x " << x << " y " << y;
      }
    }
  }
}

TEST(ImageLibrariesTest, PngRoundTripIsExact) {
  const auto picture = TwoColourPicture();
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = image.height = kSide;
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // With no buffer the call only computes the size needed; a row stride of 0 means tightly packed
  // rows.
  ASSERT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, picture.data(), 0, nullptr));
  std::vector<unsigned char> encoded(size);
  ASSERT_TRUE(png_image_write_to_memory(&image, encoded.data(), &size, 0, picture.data(), 0, nullptr));

  png_image read{};
  read.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&read, encoded.data(), size));
  // Reading the header sets the format to the file's own, so RGB is requested afterwards and
  // before PNG_IMAGE_SIZE, which depends on it: 16 * 16 * 3 = 768 bytes.
  read.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> decoded(PNG_IMAGE_SIZE(read));
  ASSERT_TRUE(png_image_finish_read(&read, nullptr, decoded.data(), 0, nullptr));
  EXPECT_EQ(decoded, picture);
}

struct Buffer {
  std::string bytes;
  std::size_t read = 0;
};

TEST(ImageLibrariesTest, GifRoundTripKeepsThePalette) {
  Buffer buffer;
  int error = 0;
  GifFileType* out = EGifOpen(
      &buffer,
      [](GifFileType* gif, const GifByteType* data, int length) {
        static_cast<Buffer*>(gif->UserData)->bytes.append(reinterpret_cast<const char*>(data), length);
        // giflib takes a count other than length as a failed write.
        return length;
      },
      &error);
  ASSERT_NE(out, nullptr);
  GifColorType colours[2] = {{220, 0, 10}, {10, 0, 230}};
  ColorMapObject* map = GifMakeMapObject(2, colours);
  ASSERT_EQ(EGifPutScreenDesc(out, kSide, kSide, 1, 0, map), GIF_OK);
  // Without a local map the image uses the screen's palette.
  ASSERT_EQ(EGifPutImageDesc(out, 0, 0, kSide, kSide, false, nullptr), GIF_OK);
  for (int y = 0; y < kSide; ++y) {
    GifPixelType row[kSide];
    for (int x = 0; x < kSide; ++x) row[x] = x < kSide / 2 ? 0 : 1;
    ASSERT_EQ(EGifPutLine(out, row, kSide), GIF_OK);
  }
  // The screen descriptor holds its own copy of the map, so this one is still the test's to free.
  GifFreeMapObject(map);
  ASSERT_EQ(EGifCloseFile(out, &error), GIF_OK);

  GifFileType* in = DGifOpen(
      &buffer,
      [](GifFileType* gif, GifByteType* data, int length) {
        auto* b = static_cast<Buffer*>(gif->UserData);
        // Capped at what remains, so a read at the end returns 0 instead of running past the
        // string.
        const int n = static_cast<int>(std::min<std::size_t>(length, b->bytes.size() - b->read));
        std::memcpy(data, b->bytes.data() + b->read, n);
        b->read += n;
        return n;
      },
      &error);
  ASSERT_NE(in, nullptr);
  ASSERT_EQ(DGifSlurp(in), GIF_OK);
  ASSERT_EQ(in->ImageCount, 1);
  // The frame belongs to in and is valid only until DGifCloseFile.
  const SavedImage& frame = in->SavedImages[0];
  EXPECT_EQ(frame.RasterBits[0], 0);
  EXPECT_EQ(frame.RasterBits[kSide - 1], 1);
  EXPECT_EQ(in->SColorMap->Colors[1].Blue, 230);
  DGifCloseFile(in, &error);
}

}  // namespace
