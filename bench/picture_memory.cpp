// The largest pictures of each kind (tests/native/LargestPictures.h), and the
// 57-byte PNGs whose one chunk claims almost 1 GiB (claims-tEXt.png, …: their
// decode is refused, within the bound of their 64 x 48 pixels), made and
// decoded with the programs' decoders, one step a process, so that each
// decode's peak memory is its own process's:
//   picture_memory make DIR SHRINK         writes the pictures into DIR (those not there yet)
//   picture_memory load FILE W H           decodes FILE for a W x H target (0 0: full size)
//   picture_memory bound FILE W H SHRINK   prints the bound docs/pictures-and-memory.md states for that decode
// SHRINK divides every side of the pictures (1: the largest themselves).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "LargestPictures.h"
#include "picture/DecodedPicture.h"

namespace {

std::optional<LargePicture> Named(const std::string& path, int shrink) {
  if (shrink < 1) return std::nullopt;
  const std::string name = path.substr(path.find_last_of('/') + 1);
  for (const LargePicture& picture : LargestPictures(shrink)) {
    if (name == picture.file) return picture;
  }
  return std::nullopt;
}

constexpr const char* kClaimsPrefix = "claims-";

bool IsClaimingPng(const std::string& path) {
  return path.substr(path.find_last_of('/') + 1).rfind(kClaimsPrefix, 0) == 0;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "make") == 0) {
    const int shrink = std::atoi(argv[3]);
    if (shrink < 1) return 2;
    for (const LargePicture& picture : LargestPictures(shrink)) {
      const std::string path = std::string(argv[2]) + "/" + picture.file;
      if (std::ifstream(path).good()) continue;
      const auto bytes = picture.make();
      WriteFile(path, bytes);
      if (shrink > 1) {
        std::printf("%s: shrunk from %s to %d x %d, %.1f KiB\n", path.c_str(), picture.name, picture.width,
                    picture.height, bytes.size() / 1024.0);
      } else {
        std::printf("%s: %s, %.1f KiB\n", path.c_str(), picture.name, bytes.size() / 1024.0);
      }
    }
    for (const std::string& type : kChunksReadWhole) {
      WriteFile(std::string(argv[2]) + "/" + kClaimsPrefix + type + ".png", PngClaimingAHugeChunk(type));
    }
    return 0;
  }
  if (argc == 6 && std::strcmp(argv[1], "bound") == 0 && IsClaimingPng(argv[2])) {
    // What the header states: a picture of 64 x 48 pixels, and the room.
    std::printf("%lld 64 48\n", 4LL * 64 * 48 + kDecodeRoom);
    return 0;
  }
  if (argc == 6 && std::strcmp(argv[1], "bound") == 0) {
    const std::optional<LargePicture> picture = Named(argv[2], std::atoi(argv[5]));
    if (!picture) return 2;
    const TargetSize target{std::atoi(argv[3]), std::atoi(argv[4])};
    const TargetSize size = DecodedSize(*picture, target);
    std::printf("%lld %d %d\n", DecodeBound(*picture, target), size.width, size.height);
    return 0;
  }
  if (argc != 5 || std::strcmp(argv[1], "load") != 0) return 2;
  const std::string path = argv[2];
  const TargetSize target{std::atoi(argv[3]), std::atoi(argv[4])};
  try {
    const DecodedPicture picture = DecodePixelsFromFile(FormatToDecode(path), path, target);
    std::printf("%d %d\n", picture.width, picture.height);
  } catch (const QuorvaneError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
