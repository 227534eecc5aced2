// One step of "Show the whole picture" on a JPEG, as quorshift takes it:
//   whole_picture full PHOTO            decodes the photo at full size
//   whole_picture copy PHOTO W H OUT    makes the fitted copy for a W x H screen
// and prints the seconds the step took, so that each step's peak memory is
// its own process's.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "picture/DecodedPicture.h"
#include "picture/JpegEncode.h"
#include "picture/WholePicture.h"

namespace {

DecodedPicture Decode(const char* path, TargetSize target) {
  std::ifstream file(path, std::ios::binary);
  StreamSource source(file);
  return DecodeJpeg(source, target, path);
}

}  // namespace

int main(int argc, char** argv) {
  const bool full = argc == 3 && std::strcmp(argv[1], "full") == 0;
  const bool copy = argc == 6 && std::strcmp(argv[1], "copy") == 0;
  if (!full && !copy) return 2;
  const auto start = std::chrono::steady_clock::now();
  try {
    if (full) {
      const DecodedPicture picture = Decode(argv[2], {});
      std::fprintf(stderr, "%d x %d\n", picture.width, picture.height);
    } else {
      const TargetSize screen{std::atoi(argv[3]), std::atoi(argv[4])};
      std::vector<std::uint8_t> bytes;
      {
        const DecodedPicture picture = Decode(argv[2], screen);
        bytes = EncodeJpeg(RenderWholePicture(picture, screen.width, screen.height), 95, argv[5]);
      }
      std::ofstream(argv[5], std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
  } catch (const QuorvaneError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  std::printf("%.6f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  return 0;
}
