// Loads a picture with the preview's decoders for the 384 x 240 box, reading
// the file piece by piece, and prints its decoded size.
#include <cstdio>
#include <fstream>

#include "picture/DecodedPicture.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::ifstream file(argv[1], std::ios::binary);
  StreamSource source(file);
  const TargetSize box{384, 240};
  try {
    const auto format = FormatForExtension(argv[1]);
    const DecodedPicture picture = format == PictureFormat::Png   ? DecodePng(source, box, argv[1])
                                   : format == PictureFormat::Gif ? DecodeGif(source, box, argv[1])
                                                                  : DecodeJpeg(source, box, argv[1]);
    std::printf("%d x %d\n", picture.width, picture.height);
  } catch (const QuorvaneError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
