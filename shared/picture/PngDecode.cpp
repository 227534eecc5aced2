// PNG through libpng, which reports errors by longjmp: as with JPEG, the
// function that can be jumped into makes no C++ object, and the rows are read
// one at a time into a reduced picture where the file allows it.
#include <png.h>

#include <algorithm>
#include <csetjmp>

#include "ScopeExit.h"
#include "picture/DecodedPicture.h"
#include "picture/Reduce.h"
#include "picture/ScatterReducer.h"

namespace {

void ReadBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* source = static_cast<ByteSource*>(png_get_io_ptr(png));
  if (source->Read(data, length) != length) png_error(png, "the file is cut short");
}

struct Failure {
  char message[256];
};

[[noreturn]] void Error(png_structp png, png_const_charp message) {
  auto* failure = static_cast<Failure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  png_longjmp(png, 1);
}

void Warning(png_structp, png_const_charp) {}

// The two steps that libpng may jump out of. Between them the caller checks
// the size the header claims.
bool ReadHeader(png_structp png, png_infop info, png_uint_32& width, png_uint_32& height) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  width = png_get_image_width(png, info);
  height = png_get_image_height(png, info);
  return true;
}

// Rows stream into the reducer. An interlaced file's seven passes each hold
// a sparse grid of the picture (libpng hands them over as they are stored,
// without its own interlace handling, which would need the whole picture):
// their pixels go straight to their places in the reduced picture.
bool ReadPixels(png_structp png, png_infop info, TargetSize target, DecodedPicture& picture, RowReducer& reducer,
                ScatterReducer& scatter, std::vector<std::uint8_t>& row) {
  if (setjmp(png_jmpbuf(png))) return false;
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const int colorType = png_get_color_type(png, info);
  const bool interlaced = png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7;
  const bool opaque = (colorType & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS);
  png_set_expand(png);  // palettes, grey below 8 bits and tRNS become RGB(A)
  png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  row.resize(static_cast<std::size_t>(width) * 4);

  if (!interlaced) {
    reducer.Start(static_cast<int>(width), static_cast<int>(height), target);
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, row.data(), nullptr);
      reducer.AddRow(row.data());
    }
    png_read_end(png, nullptr);
    reducer.Finish(picture);
    return true;
  }
  scatter.Start(static_cast<int>(width), static_cast<int>(height), target, opaque);
  for (int pass = 0; pass < 7; ++pass) {
    // libpng passes over a pass that holds no pixel of this picture.
    const png_uint_32 columns = PNG_PASS_COLS(width, pass), rows = PNG_PASS_ROWS(height, pass);
    if (columns == 0 || rows == 0) continue;
    for (png_uint_32 passRow = 0; passRow < rows; ++passRow) {
      png_read_row(png, row.data(), nullptr);
      scatter.AddPixels(static_cast<int>(PNG_ROW_FROM_PASS_ROW(passRow, pass)), PNG_PASS_START_COL(pass),
                        PNG_PASS_COL_OFFSET(pass), row.data(), static_cast<int>(columns));
    }
  }
  png_read_end(png, nullptr);
  scatter.Finish(picture);
  return true;
}

[[noreturn]] void RefusePng(std::string_view name, const Failure& failure) {
  RefusePicture(name, "not a readable PNG picture (" + std::string(failure.message) + ")");
}

}  // namespace

DecodedPicture DecodePng(ByteSource& source, TargetSize target, std::string_view name) {
  png_byte signature[8] = {};
  if (source.Read(signature, 8) != 8 || png_sig_cmp(signature, 0, 8) != 0) RefusePicture(name, "not a PNG picture");
  Failure failure{};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, Error, Warning);
  if (!png) RefusePicture(name, "out of memory");
  png_infop info = png_create_info_struct(png);
  // Limits on what a file may make libpng allocate; the picture's own size is
  // checked as soon as the header is read, with a clearer message than libpng's.
  png_set_user_limits(png, 1000000, 1000000);
  png_set_chunk_malloc_max(png, 8 << 20);
  png_set_chunk_cache_max(png, 1000);
  // Of the ancillary chunks only tRNS changes the pixels shown: the others
  // (text, profiles, sPLT, pCAL…) are passed over unread. Kept, each would be
  // read into a buffer of the length it claims, which libpng only warns of
  // past the limit above: a file of a few bytes could make it take a gigabyte.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_read_fn(png, &source, ReadBytes);
  png_set_sig_bytes(png, 8);

  const ScopeExit destroy([&png, &info] { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); });
  DecodedPicture picture;
  RowReducer reducer;
  ScatterReducer scatter;
  std::vector<std::uint8_t> row;
  png_uint_32 width = 0, height = 0;
  if (!info || !ReadHeader(png, info, width, height)) RefusePng(name, failure);
  CheckPictureSize(name, width, height);
  if (!ReadPixels(png, info, target, picture, reducer, scatter, row)) RefusePng(name, failure);
  return picture;
}
