// libFuzzer target over the portable picture decoders: whatever the bytes,
// a decoder gives a picture of the size it states or raises QuorvaneError.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "picture/DecodedPicture.h"

namespace {

void Check(const DecodedPicture& picture) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.bgra.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) {
    std::abort();
  }
}

template <typename Decode>
void Try(Decode decode, std::span<const std::uint8_t> bytes, TargetSize target) {
  try {
    Check(decode(bytes, target, "fuzz"));
  } catch (const QuorvaneError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  // Odd lengths decode at full size, even ones for the preview box.
  const TargetSize target = size % 2 ? TargetSize{} : TargetSize{384, 240};
  Try(DecodeJpeg, bytes, target);
  Try(DecodePng, bytes, target);
  Try(DecodeGif, bytes, target);
  return 0;
}
