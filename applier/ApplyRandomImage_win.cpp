#include "ApplyRandomImage.h"

#include <windows.h>

#include <random>

#include "FindFiles.h"
#include "ImageCandidates.h"
#include "MyTypes.h"
#include "Settings.h"
#include "win/Files.h"

namespace {

std::uint64_t ClockSeed() {
  LARGE_INTEGER counter;
  if (::QueryPerformanceCounter(&counter)) return static_cast<std::uint64_t>(counter.QuadPart);
  return ::GetTickCount();
}

std::string DrawOne(const LineList& candidates) {
  if (candidates.empty()) return {};
  std::mt19937_64 generator(ClockSeed());
  std::uniform_int_distribution<std::size_t> index(0, candidates.size() - 1);
  return candidates[index(generator)];
}

}  // namespace

void ApplyRandomImage(const TSettings& settings, const std::string& logFileName, const std::string& installFolder) {
  const std::string folder =
      settings.RandomImage && DirectoryExists(settings.ImageDir) ? settings.ImageDir : kDefaultImageDir;
  std::string chosen;
  {
    LineList candidates;
    FindFiles(folder, kImageMasks, candidates);
    chosen = DrawOne(candidates);
  }
  if (FileExists(chosen)) SetLockScreenImage(chosen, logFileName, installFolder);
}
