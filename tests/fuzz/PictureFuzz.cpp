// libFuzzer target over the portable picture decoders: whatever the bytes,
// a decoder gives a picture of the size it states or raises QuorvaneError.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "picture/DecodedPicture.h"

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

void Check(const DecodedPicture& picture) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.bgra.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) {
    std::abort();
  }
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
  Try([](ByteSource& s, TargetSize t) { return DecodeJpeg(s, t, "fuzz"); }, bytes, trickle);
  Try([](ByteSource& s, TargetSize t) { return DecodePng(s, t, "fuzz"); }, bytes, trickle);
  Try([](ByteSource& s, TargetSize t) { return DecodeGif(s, t, "fuzz"); }, bytes, trickle);
  Try([](ByteSource& s, TargetSize t) { return DecodeBmp(s, t, "fuzz"); }, bytes, trickle);
  return 0;
}
