// libjpeg reports errors by longjmp, which must not pass C++ objects with
// destructors: the steps that may jump make none.
#include "picture/JpegEncode.h"

#include <memory>

#include <jerror.h>
#include <jpeglib.h>

#include "ScopeExit.h"
#include "picture/JpegErrors.h"

namespace {

// libjpeg's output into a vector, a chunk at a time. The vector lives in the
// caller's frame, out of the jump's way.
struct Destination {
  // Must stay first: libjpeg knows only the address of base, and the callbacks cast it back to
  // Destination.
  jpeg_destination_mgr base;
  std::vector<std::uint8_t>* bytes;
  JOCTET chunk[64 * 1024];
};

void InitDestination(j_compress_ptr info) {
  auto* destination = reinterpret_cast<Destination*>(info->dest);
  destination->base.next_output_byte = destination->chunk;
  destination->base.free_in_buffer = sizeof destination->chunk;
}

// No exception may pass through libjpeg's C frames: a failed allocation
// becomes libjpeg's own error.
bool Append(Destination& destination, std::size_t count) noexcept {
  try {
    destination.bytes->insert(destination.bytes->end(), destination.chunk, destination.chunk + count);
    return true;
  } catch (...) {
    return false;
  }
}

// Called when the chunk is full. It appends the whole chunk whatever free_in_buffer says, since
// libjpeg need not keep that field current here, then starts the chunk afresh.
boolean EmptyOutputBuffer(j_compress_ptr info) {
  auto* destination = reinterpret_cast<Destination*>(info->dest);
  if (!Append(*destination, sizeof destination->chunk)) ERREXIT(info, JERR_OUT_OF_MEMORY);
  InitDestination(info);
  return TRUE;
}

void TermDestination(j_compress_ptr info) {
  auto* destination = reinterpret_cast<Destination*>(info->dest);
  // Only the filled part is appended: with 65,000 of the 65,536 bytes still free, the last 536.
  if (!Append(*destination, sizeof destination->chunk - destination->base.free_in_buffer)) {
    ERREXIT(info, JERR_OUT_OF_MEMORY);
  }
}

bool Compress(jpeg_compress_struct& info, JpegErrorManager& errors, const DecodedPicture& picture, int quality,
              Destination& destination) {
  // Set before the first libjpeg call, since jpeg_create_compress can already fail; a later error
  // comes back here and gives false, with the cause left in errors.
  if (setjmp(errors.jump)) return false;
  jpeg_create_compress(&info);
  info.dest = &destination.base;
  info.image_width = static_cast<JDIMENSION>(picture.width);
  info.image_height = static_cast<JDIMENSION>(picture.height);
  info.input_components = 4;
  info.in_color_space = JCS_EXT_BGRX;
  // Needs in_color_space set already, and resets quality and sampling, so the calls that change
  // these must follow it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  for (int c = 0; c < info.num_components; ++c) {
    info.comp_info[c].h_samp_factor = 1;
    info.comp_info[c].v_samp_factor = 1;
  }
  info.dct_method = JDCT_ISLOW;
  jpeg_start_compress(&info, TRUE);
  const std::size_t stride = static_cast<std::size_t>(picture.width) * 4;
  while (info.next_scanline < info.image_height) {
    // jpeg_write_scanlines advances next_scanline, so it serves as the row index; the cast is only
    // for libjpeg's signature, which lacks const.
    JSAMPROW row[1] = {const_cast<JSAMPLE*>(picture.bgra.data() + info.next_scanline * stride)};
    jpeg_write_scanlines(&info, row, 1);
  }
  jpeg_finish_compress(&info);
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodeJpeg(const DecodedPicture& picture, int quality, std::string_view name) {
  // Compress steps through bgra by width * 4 without checking, so the size must match exactly: 2 x
  // 3 pixels need 24 bytes.
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.bgra.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) {
    throw QuorvaneError("Cannot write " + std::string(name) + ": the picture has no pixels");
  }
  JpegErrorManager errors{};
  // Zeroed so that jpeg_destroy_compress finds no memory manager to free if creation fails early.
  jpeg_compress_struct info{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = JpegErrorExit;
  std::vector<std::uint8_t> bytes;
  const auto destination = std::make_unique<Destination>();
  destination->base = {nullptr, 0, InitDestination, EmptyOutputBuffer, TermDestination};
  destination->bytes = &bytes;
  const ScopeExit destroy([&info] { jpeg_destroy_compress(&info); });
  if (!Compress(info, errors, picture, quality, *destination)) {
    throw QuorvaneError("Cannot write " + std::string(name) + ": " + errors.message);
  }
  return bytes;
}
