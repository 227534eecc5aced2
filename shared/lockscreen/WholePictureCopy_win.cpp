#include "lockscreen/WholePictureCopy.h"

#include <windows.h>

#include <cstdio>

#include "lockscreen/LastImage.h"
#include "lockscreen/LockScreenPolicy.h"
#include "log/ActivityLog.h"
#include "picture/JpegEncode.h"
#include "picture/PictureGeometry.h"
#include "picture/PictureHeader.h"
#include "picture/WholePicture.h"
#include "settings/LocalDataFolder.h"
#include "text/PathCompare.h"
#include "win/Files.h"

namespace {

constexpr int kCopyQuality = 95;
constexpr const char* kCopyNames[2] = {"WholePicture1.jpg", "WholePicture2.jpg"};

// The picture to set, or the step that failed and why.
struct Copied {
  std::string picture;
  std::string failure;
};

Copied Failed(const std::string& step, const std::string& cause) { return {{}, step + ": " + cause}; }

// Judged from the header alone, without a decode: a picture already upright
// and of the screen's shape would be shown unchanged. A header that cannot be
// read leaves the picture to the decode, which goes by the content as the
// header does.
bool ShownAsItIs(const std::string& picture, TargetSize screen) {
  const auto header = ReadPictureHeaderFromFile(picture);
  return header && LayOutWholePicture(header->width, header->height, header->orientation, screen.width, screen.height).asIs;
}

FILETIME LastWritten(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return {};
  return data.ftLastWriteTime;
}

// Which of the two copies the lock screen shows, as far as is known: the
// image on screen, else the copy recorded as set last, else (nothing recorded
// by an older version, which wrote the names in turn) the one written last.
int CopyOnScreen(const std::string (&copies)[2], const std::string& onScreen) {
  for (const std::string& known : {onScreen, RecordedLastCopy()}) {
    for (int i = 0; i < 2; ++i) {
      if (!known.empty() && SamePath(known, copies[i])) return i;
    }
  }
  const FILETIME first = LastWritten(copies[0]), second = LastWritten(copies[1]);
  return ::CompareFileTime(&first, &second) > 0 ? 0 : 1;
}

// The name the lock screen does not show.
std::string NextCopyPath(const std::string& folder, const std::string& onScreen) {
  const std::string copies[2] = {folder + kCopyNames[0], folder + kCopyNames[1]};
  return copies[1 - CopyOnScreen(copies, onScreen)];
}

// Written under a name of this process's own first: the window and the
// applier may write the same copy at once.
bool WriteCopy(const std::string& copy, const std::vector<std::uint8_t>& bytes) {
  char replacementSuffix[32];
  std::snprintf(replacementSuffix, sizeof replacementSuffix, ".%lu.new",
                static_cast<unsigned long>(::GetCurrentProcessId()));
  return ReplaceFileContents(copy, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                             replacementSuffix);
}

Copied MakeCopy(const std::string& picture, const std::string& onScreen) {
  const auto screen = PrimaryScreenPixels();
  if (!screen) return Failed("reading the screen's size", "the display mode is not known");
  if (ShownAsItIs(picture, *screen)) return {picture, {}};
  std::vector<std::uint8_t> bytes;
  const char* step = "decoding";
  try {
    // Decoded at the smallest scale whose fitted picture still covers the
    // screen, and fitted as the rows come; nothing when the picture is set as
    // it is. What fails there is the decoding: the rendering only shapes what
    // it is given. The decoded picture goes before the copy is written.
    const std::optional<DecodedPicture> fitted =
        RenderWholePictureFromFile(FormatToDecode(picture), picture, screen->width, screen->height, true);
    if (!fitted) return {picture, {}};
    step = "encoding";
    bytes = EncodeJpeg(*fitted, kCopyQuality, picture);
  } catch (const std::exception& error) {
    return Failed(step, error.what());
  }
  const auto folder = LocalDataFolder();
  if (!folder) return Failed("writing", "the local application data folder cannot be made");
  const std::string copy = NextCopyPath(*folder, onScreen);
  if (!WriteCopy(copy, bytes)) return Failed("writing", "the file " + copy + " cannot be written");
  return {copy, {}};
}

}  // namespace

std::optional<TargetSize> PrimaryScreenPixels() {
  // The metrics of a program without DPI awareness would be scaled down.
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  if (!::EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode) || mode.dmPelsWidth == 0 ||
      mode.dmPelsHeight == 0 || mode.dmPelsWidth > kMaxPictureSide || mode.dmPelsHeight > kMaxPictureSide) {
    return std::nullopt;
  }
  return TargetSize{static_cast<int>(mode.dmPelsWidth), static_cast<int>(mode.dmPelsHeight)};
}

bool IsWholePictureCopy(const std::string& path) {
  // Only a path that ends in a copy's name, long or short, can name one: the
  // local data folder is not looked up for every other path.
  const auto named = [](std::string_view candidate) {
    const std::string_view name = candidate.substr(candidate.find_last_of("\\/") + 1);
    // A character of the name takes one or two bytes in any ANSI code page:
    // names of other lengths are passed over without a conversion, as nearly
    // all of a folder tree's are.
    constexpr std::size_t kLength = std::char_traits<char>::length(kCopyNames[0]);
    if (name.size() < kLength || name.size() > 2 * kLength) return false;
    return SamePathText(name, kCopyNames[0]) || SamePathText(name, kCopyNames[1]);
  };
  if (!named(path) && !(path.find('~') != std::string::npos && named(LongPathName(path)))) return false;
  const auto folder = LocalDataFolder();
  return folder && (SamePath(path, *folder + kCopyNames[0]) || SamePath(path, *folder + kCopyNames[1]));
}

std::string PictureToSet(const std::string& picture, bool wholePicture, const std::string& logFile,
                         const std::string& onScreen) {
  if (!wholePicture || IsWholePictureCopy(picture) || !LockScreenPolicyHolder().empty()) return picture;
  const Copied copied = MakeCopy(picture, onScreen);
  if (copied.failure.empty()) return copied.picture;
  WriteToLog(logFile, "Could not show the whole picture " + picture + ", set as it is instead (" + copied.failure + ")");
  return picture;
}
