// One step of "Show the whole picture" on a JPEG, as quorshift takes it:
//   whole_picture full PHOTO            decodes the photo at full size
//   whole_picture reduced PHOTO W H     decodes it at the copy's scale, rows dropped
//   whole_picture copy PHOTO W H OUT    makes the fitted copy for a W x H screen
// and prints the seconds the step took, so that each step's peak memory is
// its own process's; the copy then prints each of its parts' seconds as
// "name seconds" lines (the fitting runs as the rows are decoded: its part
// holds the reduced decode).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "picture/DecodedPicture.h"
#include "picture/JpegEncode.h"
#include "picture/WholePicture.h"

namespace {

DecodedPicture Decode(const char* path, TargetSize target) {
  std::ifstream file(path, std::ios::binary);
  StreamSource source(file);
  return DecodeJpeg(source, target, path);
}

class DroppedRows final : public PictureRowSink {
 public:
  bool Start(int width, int height, int) override {
    std::fprintf(stderr, "%d x %d\n", width, height);
    return true;
  }
  void Row(const std::uint8_t*) override {}
};

using Clock = std::chrono::steady_clock;

// Each part's seconds, in the order they ended; a part that ends twice adds up.
class PartTimes {
 public:
  void Ended(std::string_view part) {
    const auto now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    for (auto& [name, total] : parts_) {
      if (name == part) {
        total += seconds;
        return;
      }
    }
    parts_.emplace_back(std::string(part), seconds);
  }
  const std::vector<std::pair<std::string, double>>& Parts() const { return parts_; }

 private:
  Clock::time_point last_ = Clock::now();
  std::vector<std::pair<std::string, double>> parts_;
};

}  // namespace

int main(int argc, char** argv) {
  const bool full = argc == 3 && std::strcmp(argv[1], "full") == 0;
  const bool reduced = argc == 5 && std::strcmp(argv[1], "reduced") == 0;
  const bool copy = argc == 6 && std::strcmp(argv[1], "copy") == 0;
  if (!full && !reduced && !copy) return 2;
  const auto start = Clock::now();
  PartTimes parts;
  try {
    if (full) {
      const DecodedPicture picture = Decode(argv[2], {});
      std::fprintf(stderr, "%d x %d\n", picture.width, picture.height);
    } else if (reduced) {
      DroppedRows rows;
      DecodePixelRowsFromFile(PictureFormat::Jpeg, argv[2], {std::atoi(argv[3]), std::atoi(argv[4])}, rows);
    } else {
      const TargetSize screen{std::atoi(argv[3]), std::atoi(argv[4])};
      std::vector<std::uint8_t> bytes;
      {
        const auto rendered = RenderWholePictureFromFile(PictureFormat::Jpeg, argv[2], screen.width, screen.height,
                                                         false, [&](std::string_view part) { parts.Ended(part); });
        bytes = EncodeJpeg(*rendered, 95, argv[5]);
        parts.Ended("encode");
      }
      std::ofstream(argv[5], std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
  } catch (const QuorvaneError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  std::printf("%.6f\n", std::chrono::duration<double>(Clock::now() - start).count());
  for (const auto& [name, seconds] : parts.Parts()) std::printf("%s %.6f\n", name.c_str(), seconds);
  return 0;
}
