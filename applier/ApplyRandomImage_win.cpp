#include "ApplyRandomImage.h"

#include <windows.h>
#include <shlwapi.h>

#include "FindFiles.h"
#include "ImageCandidates.h"
#include "PictureDraw.h"
#include "lockscreen/LastImage.h"
#include "lockscreen/LockScreenMode.h"
#include "lockscreen/UserPicture.h"
#include "lockscreen/WholePictureCopy.h"
#include "log/ActivityLog.h"
#include "picture/PictureHeader.h"
#include "picture/ScreenShape.h"
#include "process/RunAndCapture.h"
#include "settings/ExcludedPictures.h"
#include "settings/Settings.h"
#include "settings/ShownPictures.h"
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
    std::vector<std::uint32_t> attributes;
    FindFiles(folder, kImageMasks, candidates, attributes);
    mayOpen.reserve(candidates.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      // A tree that holds the local data folder holds the programs' own copies: never the user's pictures.
      if (IsWholePictureCopy(candidates[i])) continue;
      if (kept != i) candidates[kept] = std::move(candidates[i]);
      mayOpen.push_back(MayDrawOpen(attributes[i]));
      ++kept;
    }
    candidates.resize(kept);
    base = IncludeTrailingBackslash(folder, leadBytes);
    longBase = IncludeTrailingBackslash(LongPathName(folder), leadBytes);
  }
  std::string LongForm(std::size_t i) const { return longBase + candidates[i].substr(base.size()); }
  // The candidate's path below the walk's folder.
  std::string_view NameBelow(std::size_t i) const { return std::string_view(candidates[i]).substr(base.size()); }

  LineList candidates;
  // Whether the draw may open each candidate: its data is on this PC.
  std::vector<bool> mayOpen;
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

// Where the picture recorded last stands below the walk's folder, as its
// recorded text names it, whether or not it is still there.
std::optional<std::wstring> AlbumPlaceOf(const Walk& walk, const std::string& lastImage) {
  const std::string& longBase = walk.longBase;
  if (lastImage.size() <= longBase.size() ||
      !SamePathText(std::string_view(lastImage).substr(0, longBase.size()), longBase)) {
    return std::nullopt;
  }
  return WideFromAnsi(std::string_view(lastImage).substr(longBase.size()));
}

// The walk's pictures in Explorer's order of names.
AlbumOrder AlbumOf(const Walk& walk) {
  AlbumOrder album([](const wchar_t* a, const wchar_t* b) { return ::StrCmpLogicalW(a, b); });
  for (std::size_t i = 0; i < walk.candidates.size(); ++i) album.Add(WideFromAnsi(walk.NameBelow(i)));
  return album;
}

// A picture drawn, and where it goes in the round of shown pictures.
struct Drawn {
  std::string picture;
  // Its long form, where the round is kept; empty where it is not.
  std::string roundEntry;
  bool newRound = false;
};

// Draws in the order the settings name, from the pictures a test takes. A
// round whose list cannot be read is drawn at random.
class OrderedDraw {
 public:
  OrderedDraw(const Walk& walk, PictureOrder order, const std::string& logFileName) : walk_(walk), order_(order) {
    avoided_ = IndexOfImage(walk, RecordedLastImage());
    if (order_ == PictureOrder::kRounds) {
      shown_ = ReadShownPictures(walk.longBase, logFileName);
      if (!shown_) order_ = PictureOrder::kRandom;
    }
    if (order_ == PictureOrder::kByName) {
      album_.emplace(AlbumOf(walk));
      last_ = AlbumPlaceOf(walk, RecordedLastImageText());
    }
  }

  std::optional<std::size_t> Draw(const std::function<bool(std::size_t)>& mayTake) {
    switch (order_) {
      case PictureOrder::kRounds: {
        const RoundDraw drawn = DrawFromRound(
            walk_.candidates.size(), avoided_, ClockSeed(),
            [&](std::size_t i) { return !shown_->Empty() && shown_->Contains(walk_.NameBelow(i)); }, mayTake);
        newRound_ = drawn.newRound;
        return drawn.index;
      }
      case PictureOrder::kByName: return DrawAfterInAlbum(*album_, last_, mayTake);
      case PictureOrder::kRandom: break;
    }
    return DrawFirstAccepted(walk_.candidates.size(), avoided_, ClockSeed(), mayTake);
  }

  Drawn Result(std::size_t index) const {
    Drawn drawn;
    drawn.picture = walk_.candidates[index];
    if (order_ == PictureOrder::kRounds) {
      drawn.roundEntry = walk_.LongForm(index);
      drawn.newRound = newRound_;
    }
    return drawn;
  }

 private:
  const Walk& walk_;
  PictureOrder order_;
  std::optional<std::size_t> avoided_;
  std::optional<ShownPictureSet> shown_;
  bool newRound_ = false;
  std::optional<AlbumOrder> album_;
  std::optional<std::wstring> last_;
};

// The picture drawn from the walk in the settings' order, never one the user
// excluded; with `screen`, one of its shape where the tree holds one. Empty
// (and logged) where the list excludes every one.
Drawn DrawPicture(const Walk& walk, const std::string& folder, PictureOrder order, std::optional<TargetSize> screen,
                  const std::string& logFileName, const std::string& installFolder) {
  // Only the listed pictures below the tree can be drawn: the rest cost
  // neither a conversion nor a look-up.
  const ExcludedPictureSet excluded(
      ReadExcludedPicturesBelow(walk.longBase, installFolder, logFileName).value_or(LineList{}), walk.longBase);
  // Whether the draw may take a picture, in every order: the one test each
  // order asks, where a rule over the candidates joins.
  const auto mayTake = [&](std::size_t i) { return excluded.Empty() || !excluded.Contains(walk.LongForm(i)); };
  OrderedDraw draw(walk, order, logFileName);
  // A picture only in the cloud is never opened: its header is not read (it
  // fits no screen), and it is drawn only where no other may be. Headers are
  // read only as the draw visits the pictures: where half of them fit, a few
  // are read, however large the tree.
  const auto fits = [&](std::size_t i) { return FitsTheScreen(walk.candidates[i], *screen); };
  const auto drawn = DrawPreferringThisPc(
      [&](int, const std::function<bool(std::size_t)>& accepts) { return draw.Draw(accepts); }, mayTake,
      [&](std::size_t i) { return walk.mayOpen[i]; }, screen ? std::function<bool(std::size_t)>(fits) : nullptr);
  if (!drawn) {
    WriteToLog(logFileName, AllExcludedText(folder));
    return {};
  }
  Drawn result = draw.Result(drawn->index);
  switch (drawn->note) {
    case DrawNote::kNoneOfTheScreensShape:
      WriteToLog(logFileName, NoneOfTheScreensShapeText(folder, ShapeName(ShapeOf(*screen))));
      break;
    case DrawNote::kFromTheCloud: WriteToLog(logFileName, FromTheCloudText(folder, result.picture)); break;
    case DrawNote::kNone: break;
  }
  return result;
}

// Read after the set: whether a set switches the mode is documented nowhere,
// so only the state after it says whether the picture shows.
void LogLockScreenMode(const std::string& logFileName) {
  const LockScreenModeNote note = NoteLockScreenMode(ReadLockScreenMode(), RecordedLoggedMode());
  if (!note.logLine.empty()) WriteToLog(logFileName, note.logLine);
  if (note.record) RecordLoggedMode(*note.record);
}

}  // namespace

void ApplyRandomImage(const TSettings& settings, const std::string& logFileName, const std::string& installFolder) {
  const bool chosenFolder = settings.RandomImage && DirectoryExists(settings.ImageDir);
  const std::string folder = chosenFolder ? settings.ImageDir : kDefaultImageDir;
  Drawn chosen;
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
    chosen = DrawPicture(walk, folder, settings.Order, screen, logFileName, installFolder);
  }
  if (chosen.picture.empty()) return;
  // The walk listed it; a folder that went since (a share dropped, a disk
  // pulled) would otherwise leave the lock screen unchanged without a trace.
  if (!FileExists(chosen.picture)) {
    WriteToLog(logFileName, GonePictureText(chosen.picture, folder));
    return;
  }
  // The settings key exists once the configuration program has saved; without
  // it nothing is recorded.
  if (!SetUserPicture(chosen.picture, settings.WholePicture, logFileName, installFolder, PumpWaitingMessages, false)) {
    return;
  }
  LogLockScreenMode(logFileName);
  if (!chosen.roundEntry.empty()) RecordShownPicture(chosen.roundEntry, chosen.newRound, logFileName);
}
