#include "ApplyRandomImage.h"

#include <windows.h>

#include "FindFiles.h"
#include "ImageCandidates.h"
#include "PictureDraw.h"
#include "lockscreen/LastImage.h"
#include "lockscreen/UserPicture.h"
#include "lockscreen/WholePictureCopy.h"
#include "log/ActivityLog.h"
#include "picture/PictureHeader.h"
#include "picture/ScreenShape.h"
#include "process/RunAndCapture.h"
#include "settings/ExcludedPictures.h"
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

// The candidates of one walk of `folder`. Every candidate is the walk's base
// followed by names as the folders list them (long names), so only the base
// needs its long form for a candidate's.
struct Walk {
  explicit Walk(const std::string& folder) {
    const LeadBytes& leadBytes = AnsiLeadBytes();
    FindFiles(folder, kImageMasks, candidates);
    // A tree that holds the local data folder holds the programs' own copies: never the user's pictures.
    std::erase_if(candidates, [](const std::string& candidate) { return IsWholePictureCopy(candidate); });
    base = IncludeTrailingBackslash(folder, leadBytes);
    longBase = IncludeTrailingBackslash(LongPathName(folder), leadBytes);
  }
  std::string LongForm(std::size_t i) const { return longBase + candidates[i].substr(base.size()); }

  LineList candidates;
  std::string base, longBase;
};

// Where the last image stands among the candidates; only names of the
// recorded name's length and digits are compared in full.
std::optional<std::size_t> IndexOfImage(const Walk& walk, const std::string& lastImage) {
  const std::string& longBase = walk.longBase;
  if (lastImage.empty() || walk.candidates.size() < 2 || lastImage.size() <= longBase.size() ||
      !SamePathText(std::string_view(lastImage).substr(0, longBase.size()), longBase)) {
    return std::nullopt;
  }
  const std::string_view name = std::string_view(lastImage).substr(longBase.size());
  for (std::size_t i = 0; i < walk.candidates.size(); ++i) {
    const std::string_view candidate = walk.candidates[i];
    if (candidate.size() != walk.base.size() + name.size()) continue;
    const std::string_view candidateName = candidate.substr(walk.base.size());
    if (DigitsAgree(name, candidateName) && SamePathText(candidateName, name)) return i;
  }
  return std::nullopt;
}

// Whether the picture's upright shape, as its header states it, is the
// screen's; a header that cannot be read fits no screen.
bool FitsTheScreen(const std::string& picture, TargetSize screen) {
  const auto header = ReadPictureHeaderFromFile(picture);
  return header && FitsScreenShape(header->Upright(), screen);
}

// The picture drawn from the walk, never one the user excluded; with
// `screen`, one of its shape where the tree holds one. Empty (and logged)
// where the list excludes every one.
std::string DrawPicture(const Walk& walk, const std::string& folder, std::optional<TargetSize> screen,
                        const std::string& logFileName, const std::string& installFolder) {
  // Only the listed pictures below the tree can be drawn: the rest cost
  // neither a conversion nor a look-up.
  const ExcludedPictureSet excluded(
      ReadExcludedPicturesBelow(walk.longBase, installFolder, logFileName).value_or(LineList{}), walk.longBase);
  const auto allowed = [&](std::size_t i) { return excluded.Empty() || !excluded.Contains(walk.LongForm(i)); };
  const auto avoided = IndexOfImage(walk, RecordedLastImage());
  const std::size_t count = walk.candidates.size();
  std::optional<std::size_t> drawn;
  if (screen) {
    // Headers are read only as the draw visits the pictures: where half of
    // them fit, a few are read, however large the tree.
    drawn = DrawFirstAccepted(count, avoided, ClockSeed(), [&](std::size_t i) {
      return allowed(i) && FitsTheScreen(walk.candidates[i], *screen);
    });
    if (drawn) return walk.candidates[*drawn];
  }
  drawn = DrawFirstAccepted(count, avoided, ClockSeed(), allowed);
  if (!drawn) {
    WriteToLog(logFileName, AllExcludedText(folder));
    return {};
  }
  if (screen) WriteToLog(logFileName, NoneOfTheScreensShapeText(folder, ShapeName(ShapeOf(*screen))));
  return walk.candidates[*drawn];
}

}  // namespace

void ApplyRandomImage(const TSettings& settings, const std::string& logFileName, const std::string& installFolder) {
  const bool chosenFolder = settings.RandomImage && DirectoryExists(settings.ImageDir);
  const std::string folder = chosenFolder ? settings.ImageDir : kDefaultImageDir;
  std::string chosen;
  {
    const Walk walk(folder);
    if (walk.candidates.empty()) {
      // An offline share or an empty folder would otherwise leave the lock screen unchanged without a trace.
      const bool unreachable = settings.RandomImage && !chosenFolder && !settings.ImageDir.empty();
      WriteToLog(logFileName, NoPictureText(folder, unreachable ? settings.ImageDir : ""));
      return;
    }
    // Without the screen's size there is no shape to match: every picture is drawn.
    const std::optional<TargetSize> screen = settings.ScreenShapeOnly ? PrimaryScreenPixels() : std::nullopt;
    chosen = DrawPicture(walk, folder, screen, logFileName, installFolder);
  }
  if (!FileExists(chosen)) return;
  // The settings key exists once the configuration program has saved; without
  // it nothing is recorded.
  SetUserPicture(chosen, settings.WholePicture, logFileName, installFolder, PumpWaitingMessages, false);
}
