// JPEG through libjpeg-turbo. libjpeg reports errors by calling back, and
// returning from that callback is not allowed: it jumps back with longjmp,
// which must not pass C++ objects with destructors, so everything that owns
// memory lives outside the function that jumps.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include <jerror.h>
#include <jpeglib.h>

#include "ScopeExit.h"
#include "picture/DecodedPicture.h"
#include "picture/ExifOrientation.h"
#include "picture/JpegErrors.h"
#include "picture/PictureGeometry.h"
#include "picture/Reduce.h"

namespace {

// libjpeg's buffers besides the coefficients: a few rows of blocks of the
// picture's width, at most a few megabytes.
constexpr std::int64_t kJpegBufferBytes = std::int64_t{32} << 20;

// A warning (a file cut short, bad data in a scan) is a refusal too: the
// decoder would fill the rest with grey. Stray bytes between markers, common
// in camera files and harmless, are let pass.
void EmitMessage(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code != JWRN_EXTRANEOUS_DATA) JpegErrorExit(info);
}

// The smallest of libjpeg's scales n/8 that fits the target as the reducer
// does: the side with the larger ratio to the target still covers it.
unsigned ScaleFor(unsigned width, unsigned height, TargetSize target) {
  if (target.width <= 0 || target.height <= 0) return 8;
  const auto [side, box] = FitDecidingSide(static_cast<int>(width), static_cast<int>(height), target);
  for (long long n = 1; n < 8; ++n) {
    if ((side * n + 7) / 8 >= box) return static_cast<unsigned>(n);
  }
  return 8;
}

// Adobe writes CMYK inverted; the others as is.
void CmykRowToBgra(const JSAMPLE* cmyk, std::uint8_t* bgra, unsigned width, bool inverted) {
  for (unsigned x = 0; x < width; ++x, cmyk += 4, bgra += 4) {
    unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    bgra[0] = static_cast<std::uint8_t>(y * k / 255);
    bgra[1] = static_cast<std::uint8_t>(m * k / 255);
    bgra[2] = static_cast<std::uint8_t>(c * k / 255);
    bgra[3] = 255;
  }
}

// libjpeg's input in pieces from a ByteSource; at the end a fake end marker
// and a warning, which refuses the file.
struct SourceManager {
  jpeg_source_mgr base;
  ByteSource* source;
  JOCTET buffer[64 * 1024];
};

void InitSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr info) {
  auto* manager = reinterpret_cast<SourceManager*>(info->src);
  std::size_t count = manager->source->Read(manager->buffer, sizeof manager->buffer);
  if (count == 0) {
    WARNMS(info, JWRN_JPEG_EOF);
    manager->buffer[0] = 0xFF;
    manager->buffer[1] = JPEG_EOI;
    count = 2;
  }
  manager->base.next_input_byte = manager->buffer;
  manager->base.bytes_in_buffer = count;
  return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count) {
  auto* src = info->src;
  while (count > static_cast<long>(src->bytes_in_buffer)) {
    count -= static_cast<long>(src->bytes_in_buffer);
    FillInputBuffer(info);
  }
  if (count > 0) {
    src->next_input_byte += count;
    src->bytes_in_buffer -= static_cast<std::size_t>(count);
  }
}

void TermSource(j_decompress_ptr) {}

// The two steps that libjpeg may jump out of; no C++ object is made in them.
// Between them the caller checks the size the header claims.
bool ReadHeader(jpeg_decompress_struct& info, JpegErrorManager& errors, SourceManager& input) {
  if (setjmp(errors.jump)) return false;
  jpeg_create_decompress(&info);
  // The coefficients of a file of several scans, checked against their limit
  // before they are allocated, and room for libjpeg's other buffers. With no
  // backing store, a file that needs more is refused rather than read.
  info.mem->max_memory_to_use = static_cast<long>(kMaxJpegCoefficientBytes + kJpegBufferBytes);
  info.src = &input.base;
  jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&info, TRUE);
  return true;
}

bool ReadPixels(jpeg_decompress_struct& info, JpegErrorManager& errors, unsigned scale, int orientation,
                PictureRowSink& sink, std::vector<JSAMPLE>& row, std::vector<JSAMPLE>& converted) {
  if (setjmp(errors.jump)) return false;
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  info.scale_num = scale;
  info.scale_denom = 8;
  info.dct_method = JDCT_ISLOW;
  jpeg_start_decompress(&info);
  if (!sink.Start(static_cast<int>(info.output_width), static_cast<int>(info.output_height), orientation)) {
    return true;
  }
  row.resize(static_cast<std::size_t>(info.output_width) * 4);
  if (cmyk) converted.resize(row.size());
  while (info.output_scanline < info.output_height) {
    std::uint8_t* place = cmyk ? nullptr : sink.NextRowPlace();
    JSAMPROW rows[1] = {place ? place : row.data()};
    jpeg_read_scanlines(&info, rows, 1);
    if (cmyk) CmykRowToBgra(row.data(), converted.data(), info.output_width, info.saw_Adobe_marker);
    sink.Row(cmyk ? converted.data() : rows[0]);
  }
  jpeg_finish_decompress(&info);
  return true;
}

// The rows into one picture, each decoded in its place.
class PictureCollector final : public PictureRowSink {
 public:
  explicit PictureCollector(DecodedPicture& picture) : picture_(picture) {}
  bool Start(int width, int height, int orientation) override {
    picture_.width = width;
    picture_.height = height;
    picture_.orientation = orientation;
    picture_.bgra.assign(static_cast<std::size_t>(width) * height * 4, 0);
    return true;
  }
  std::uint8_t* NextRowPlace() override { return picture_.bgra.data() + next_ * static_cast<std::size_t>(picture_.width) * 4; }
  void Row(const std::uint8_t* bgra) override {
    std::uint8_t* place = NextRowPlace();
    if (bgra != place) std::copy_n(bgra, static_cast<std::size_t>(picture_.width) * 4, place);
    ++next_;
  }

 private:
  DecodedPicture& picture_;
  int next_ = 0;
};

// The first APP1 segment that is an EXIF block; libjpeg has held it within its length.
int OrientationOf(const jpeg_decompress_struct& info) {
  for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
    if (marker->marker != JPEG_APP0 + 1) continue;
    const std::span<const std::uint8_t> segment(marker->data, marker->data_length);
    if (segment.size() >= 6 && std::equal(segment.begin(), segment.begin() + 6, "Exif\0")) {
      return ExifOrientation(segment);
    }
  }
  return 1;
}

[[noreturn]] void RefuseJpeg(std::string_view name, const JpegErrorManager& errors) {
  RefusePicture(name, std::string("not a readable JPEG picture (") + errors.message + ")");
}

// What libjpeg allocates for the coefficients of a file of several scans: a
// block of 64 two-byte coefficients for every 8 x 8 samples of each
// component, at the component's own sampling, padded to whole units.
std::uint64_t CoefficientBytes(const jpeg_decompress_struct& info) {
  std::uint64_t bytes = 0;
  for (int c = 0; c < info.num_components; ++c) {
    const jpeg_component_info& component = info.comp_info[c];
    const auto padded = [](std::uint64_t blocks, std::uint64_t unit) { return (blocks + unit - 1) / unit * unit; };
    bytes += padded(component.width_in_blocks, static_cast<std::uint64_t>(component.h_samp_factor)) *
             padded(component.height_in_blocks, static_cast<std::uint64_t>(component.v_samp_factor)) *
             sizeof(JBLOCK);
  }
  return bytes;
}

std::string Mebibytes(std::uint64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MiB"; }

// Past the libraries' own checks: what this picture would hold, refused
// before libjpeg allocates it.
void CheckJpegCost(const jpeg_decompress_struct& info, unsigned scale, std::string_view name) {
  const std::uint64_t width = info.image_width, height = info.image_height;
  const std::uint64_t outWidth = (width * scale + 7) / 8, outHeight = (height * scale + 7) / 8;
  if (outWidth * outHeight > static_cast<std::uint64_t>(kMaxPicturePixels)) {
    RefuseTooLarge(name, width, height,
                   "decoded at " + std::to_string(outWidth) + " x " + std::to_string(outHeight) +
                       ", it would hold more than " + std::to_string(kMaxPicturePixels / 1'000'000) +
                       " million pixels");
  }
  // libjpeg's own test: several scans, or one scan that holds only some of the components.
  if (!info.progressive_mode && info.comps_in_scan >= info.num_components) return;
  const std::uint64_t bytes = CoefficientBytes(info);
  if (bytes > static_cast<std::uint64_t>(kMaxJpegCoefficientBytes)) {
    RefuseTooLarge(name, width, height,
                   std::string(info.progressive_mode ? "as a progressive JPEG" : "as a JPEG of several scans") +
                       " it needs " + Mebibytes(bytes) + " to decode, more than the " +
                       Mebibytes(kMaxJpegCoefficientBytes) + " allowed");
  }
}

// libjpeg ran out of memory in the middle: the picture is too large for this
// process (a 32-bit one's address space), not broken.
[[noreturn]] void RefuseJpegPixels(std::string_view name, const jpeg_decompress_struct& info,
                                   const JpegErrorManager& errors) {
  const int code = errors.base.msg_code;
  if (code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE) {
    RefuseTooLarge(name, info.image_width, info.image_height,
                   std::string("there is not enough memory to decode it (") + errors.message + ")");
  }
  RefuseJpeg(name, errors);
}

}  // namespace

DecodedPicture DecodeJpeg(ByteSource& source, TargetSize target, std::string_view name) {
  DecodedPicture picture;
  PictureCollector collector(picture);
  DecodeJpegRows(source, target, name, collector);
  return picture;
}

void DecodeJpegRows(ByteSource& source, TargetSize target, std::string_view name, PictureRowSink& sink) {
  std::vector<JSAMPLE> row, converted;
  JpegErrorManager errors{};
  jpeg_decompress_struct info{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = JpegErrorExit;
  errors.base.emit_message = EmitMessage;
  const auto input = std::make_unique<SourceManager>();
  input->base = {nullptr, 0, InitSource, FillInputBuffer, SkipInputData, jpeg_resync_to_restart, TermSource};
  input->source = &source;
  const ScopeExit destroy([&info] { jpeg_destroy_decompress(&info); });
  if (!ReadHeader(info, errors, *input)) RefuseJpeg(name, errors);
  CheckPictureSize(name, info.image_width, info.image_height, kMaxJpegPixels);
  const int orientation = OrientationOf(info);
  const unsigned scale = ScaleFor(info.image_width, info.image_height, StoredTarget(target, orientation));
  CheckJpegCost(info, scale, name);
  if (!ReadPixels(info, errors, scale, orientation, sink, row, converted)) RefuseJpegPixels(name, info, errors);
}
