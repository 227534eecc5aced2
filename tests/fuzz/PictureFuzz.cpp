// libFuzzer target over the portable picture decoders, the header reader and
// the EXIF reader: whatever the bytes, a decoder gives a picture of the size
// it states and an orientation of 1 to 8 or raises QuorvaneError, the picture
// turns upright and fits a screen, the header states what the decoder gives
// at full size, and the readers stay inside the bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>

#include "picture/DecodedPicture.h"
#include "picture/ExifOrientation.h"
#include "picture/PictureGeometry.h"
#include "picture/PictureHeader.h"
#include "picture/Reduce.h"
#include "picture/WholePicture.h"

namespace {

// Hands out a few bytes at a time, as a slow stream would.
class TrickleSource : public ByteSource {
 public:
  explicit TrickleSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t Read(std::uint8_t* out, std::size_t count) override {
    const std::size_t taken = std::min({count, bytes_.size() - offset_, std::size_t{7}});
    if (taken > 0) std::memcpy(out, bytes_.data() + offset_, taken);
    offset_ += taken;
    return taken;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
};

bool WellFormed(const DecodedPicture& picture) {
  return picture.width > 0 && picture.height > 0 &&
         picture.bgra.size() == static_cast<std::size_t>(picture.width) * picture.height * 4;
}

void Check(const DecodedPicture& picture) {
  if (!WellFormed(picture) || picture.orientation < 1 || picture.orientation > 8) std::abort();
  const TargetSize upright = UprightSize(picture.width, picture.height, picture.orientation);
  const DecodedPicture turned = Upright(picture);
  if (!WellFormed(turned) || turned.width != upright.width || turned.height != upright.height) std::abort();
  // A small screen of either shape.
  const bool tall = picture.bgra[0] & 1;
  const DecodedPicture screen = RenderWholePicture(picture, tall ? 27 : 64, tall ? 48 : 36);
  if (!WellFormed(screen) || screen.width != (tall ? 27 : 64)) std::abort();
}

// For the preview's box, as the window decodes every picture: a full-size
// decode of a few bytes that claim 100 million pixels would hold 400 MB and
// take longer than the run's time-out under the sanitizers.
constexpr TargetSize kBox{384, 240};
// The most pixels a picture may have to be decoded at full size as well.
constexpr long long kFullSizePixels = 1 << 20;

std::optional<DecodedPicture> Decode(PictureFormat format, std::span<const std::uint8_t> bytes, bool trickle,
                                     TargetSize target) {
  try {
    if (trickle) {
      TrickleSource source(bytes);
      return DecodePixels(format, source, target, "fuzz");
    }
    MemorySource source(bytes);
    return DecodePixels(format, source, target, "fuzz");
  } catch (const QuorvaneError&) {
    return std::nullopt;
  }
}

// Takes what the JPEG decoder tells at the start of its rows and stops it
// there: its full-size result without a pixel decoded.
class FirstWord final : public PictureRowSink {
 public:
  bool Start(int width, int height, int orientation) override {
    told = PictureHeader{PictureFormat::Jpeg, width, height, orientation};
    return false;
  }
  void Row(const std::uint8_t*) override {}
  std::optional<PictureHeader> told;
};

void CheckJpegHeader(std::span<const std::uint8_t> bytes, const std::optional<PictureHeader>& header) {
  MemorySource source(bytes);
  FirstWord sink;
  try {
    DecodeJpegRows(source, {}, "fuzz", sink);
  } catch (const QuorvaneError&) {
  }
  if (sink.told && sink.told != header) std::abort();
}

// A picture a decoder took for the box has a header of its format and
// orientation, whose size the box's reduction makes the decoded size; one
// small enough is decoded at full size too, and has the header's size.
void CheckHeader(PictureFormat format, const DecodedPicture& reduced, std::span<const std::uint8_t> bytes,
                 const std::optional<PictureHeader>& header) {
  if (!header || header->format != format || header->orientation != reduced.orientation) std::abort();
  if (format == PictureFormat::Jpeg) return;  // told exactly by CheckJpegHeader
  const int factor = ReductionFactor(header->width, header->height, kBox);
  if (reduced.width != (header->width + factor - 1) / factor ||
      reduced.height != (header->height + factor - 1) / factor) {
    std::abort();
  }
  if (1LL * header->width * header->height > kFullSizePixels) return;
  const auto whole = Decode(format, bytes, false, {});
  if (whole && (whole->width != header->width || whole->height != header->height)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const bool trickle = size % 3 == 0;
  const int orientation = ExifOrientation(bytes);
  if (orientation < 1 || orientation > 8) std::abort();
  const auto header = ReadPictureHeader(bytes);
  TrickleSource trickled(bytes);
  if (ReadPictureHeader(trickled) != header) std::abort();
  CheckJpegHeader(bytes, header);
  for (const PictureFormat format : {PictureFormat::Jpeg, PictureFormat::Png, PictureFormat::Gif, PictureFormat::Bmp}) {
    const auto reduced = Decode(format, bytes, trickle, kBox);
    if (!reduced) continue;
    Check(*reduced);
    CheckHeader(format, *reduced, bytes, header);
  }
  return 0;
}
