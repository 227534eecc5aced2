#include "ApplyRandomImage.h"

#include <windows.h>

#include <random>

#include "FindFiles.h"
#include "ImageCandidates.h"
#include "lockscreen/LastImage.h"
#include "lockscreen/UserPicture.h"
#include "lockscreen/WholePictureCopy.h"
#include "log/ActivityLog.h"
#include "process/RunAndCapture.h"
#include "settings/Settings.h"
#include "text/AnsiText.h"
#include "text/LineList.h"
#include "text/PathCompare.h"
#include "text/PathText.h"
#include "win/Files.h"

namespace {

std::uint64_t ClockSeed() {
  LARGE_INTEGER counter;
  if (::QueryPerformanceCounter(&counter)) return static_cast<std::uint64_t>(counter.QuadPart);
  return ::GetTickCount();
}

// Where the last image stands among the candidates that the walk of `folder`
// found. Every candidate is the walk's base followed by names as the folders
// list them (long names), so only the base needs its long form; and only
// names of the recorded name's length and digits are compared in full.
std::optional<std::size_t> IndexOfImage(const LineList& candidates, const std::string& folder,
                                        const std::string& lastImage) {
  if (lastImage.empty() || candidates.size() < 2) return std::nullopt;
  const LeadBytes& leadBytes = AnsiLeadBytes();
  const std::string base = IncludeTrailingBackslash(folder, leadBytes);
  const std::string longFolder = LongPathName(folder);
  if (longFolder.empty()) return std::nullopt;
  const std::string longBase = IncludeTrailingBackslash(longFolder, leadBytes);
  if (lastImage.size() <= longBase.size() ||
      !SamePathText(std::string_view(lastImage).substr(0, longBase.size()), longBase)) {
    return std::nullopt;
  }
  const std::string_view name = std::string_view(lastImage).substr(longBase.size());
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const std::string_view candidate = candidates[i];
    if (candidate.size() != base.size() + name.size()) continue;
    const std::string_view candidateName = candidate.substr(base.size());
    if (DigitsAgree(name, candidateName) && SamePathText(candidateName, name)) return i;
  }
  return std::nullopt;
}

std::string DrawOne(const LineList& candidates, std::optional<std::size_t> avoided) {
  if (candidates.empty()) return {};
  std::mt19937_64 generator(ClockSeed());
  std::uniform_int_distribution<std::size_t> index(0, DrawRange(candidates.size(), avoided) - 1);
  return candidates[CandidateIndex(index(generator), candidates.size(), avoided)];
}

}  // namespace

void ApplyRandomImage(const TSettings& settings, const std::string& logFileName, const std::string& installFolder) {
  const bool chosenFolder = settings.RandomImage && DirectoryExists(settings.ImageDir);
  const std::string folder = chosenFolder ? settings.ImageDir : kDefaultImageDir;
  std::string chosen;
  {
    LineList candidates;
    FindFiles(folder, kImageMasks, candidates);
    // A tree that holds the local data folder holds the programs' own copies: never the user's pictures.
    std::erase_if(candidates, [](const std::string& candidate) { return IsWholePictureCopy(candidate); });
    if (candidates.empty()) {
      // An offline share or an empty folder would otherwise leave the lock screen unchanged without a trace.
      const bool unreachable = settings.RandomImage && !chosenFolder && !settings.ImageDir.empty();
      WriteToLog(logFileName, NoPictureText(folder, unreachable ? settings.ImageDir : ""));
      return;
    }
    chosen = DrawOne(candidates, IndexOfImage(candidates, folder, RecordedLastImage()));
  }
  if (!FileExists(chosen)) return;
  // The settings key exists once the configuration program has saved; without
  // it nothing is recorded.
  SetUserPicture(chosen, settings.WholePicture, logFileName, installFolder, PumpWaitingMessages, false);
}
