// libFuzzer target over the portable picture decoders and the EXIF reader:
// whatever the bytes, a decoder gives a picture of the size it states and an
// orientation of 1 to 8 or raises QuorvaneError, the picture turns upright
// and fits a screen, and the EXIF reader stays inside the bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "picture/DecodedPicture.h"
#include "picture/ExifOrientation.h"
#include "picture/PictureGeometry.h"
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

template <typename Decode>
void Try(Decode decode, std::span<const std::uint8_t> bytes, bool trickle) {
  // For the preview's box, as the window decodes every picture: a full-size
  // decode of a few bytes that claim 100 million pixels would hold 400 MB and
  // take longer than the run's time-out under the sanitizers.
  const TargetSize target{384, 240};
  try {
    if (trickle) {
      TrickleSource source(bytes);
      Check(decode(source, target));
    } else {
      MemorySource source(bytes);
      Check(decode(source, target));
    }
  } catch (const QuorvaneError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const bool trickle = size % 3 == 0;
  const int orientation = ExifOrientation(bytes);
  if (orientation < 1 || orientation > 8) std::abort();
  Try([](ByteSource& s, TargetSize t) { return DecodeJpeg(s, t, "fuzz"); }, bytes, trickle);
  Try([](ByteSource& s, TargetSize t) { return DecodePng(s, t, "fuzz"); }, bytes, trickle);
  Try([](ByteSource& s, TargetSize t) { return DecodeGif(s, t, "fuzz"); }, bytes, trickle);
  Try([](ByteSource& s, TargetSize t) { return DecodeBmp(s, t, "fuzz"); }, bytes, trickle);
  return 0;
}
