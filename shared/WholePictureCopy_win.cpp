/*
 * Gives the path to set as the lock-screen image, making a fitted JPEG copy where one is needed.
 * PictureToSet hands over to MakeCopy, which reads the screen's size, decodes the picture, checks
 * its layout, then renders, encodes and writes the copy. A step that fails throws a StepFailure
 * whose text starts with the step's name; PictureToSet catches it, logs it and falls back to the
 * original path. The next copy's name depends on the two files' write times.
 */
#include "WholePictureCopy.h"

#include <windows.h>

#include <stdexcept>

#include "LocalDataFolder.h"
#include "MyTypes.h"
#include "picture/JpegEncode.h"
#include "picture/PictureGeometry.h"
#include "picture/WholePicture.h"
#include "win/Files.h"

namespace {

constexpr int kCopyQuality = 95;
constexpr const char* kCopyNames[2] = {"WholePicture1.jpg", "WholePicture2.jpg"};

// A failed step, named for the log.
struct StepFailure : std::runtime_error {
  StepFailure(const std::string& step, const std::string& cause) : std::runtime_error(step + ": " + cause) {}
};

TargetSize PrimaryScreenSize() {
  const auto screen = PrimaryScreenPixels();
  if (!screen) throw StepFailure("reading the screen's size", "the display mode is not known");
  return *screen;
}

DecodedPicture DecodeFile(const std::string& picture, TargetSize screen) {
  try {
    // The smallest scale whose fitted picture still covers the screen.
    return DecodePixelsFromFile(RequireFormatForExtension(picture), picture, screen);
  } catch (const std::exception& error) {
    // Rethrown with the step's name in front, so that the log line tells a decoding failure from a
    // rendering or writing one.
    throw StepFailure("decoding", error.what());
  }
}

std::string CopyFolder() {
  const auto folder = LocalDataFolder();
  if (!folder) throw StepFailure("writing", "the local application data folder cannot be made");
  return *folder;
}

// A file that is missing or cannot be queried gives the zero time, which counts as older than a
// written copy, so its name is taken first.
FILETIME LastWritten(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return {};
  return data.ftLastWriteTime;
}

// The name not written last.
std::string NextCopyPath(const std::string& folder) {
  const std::string first = folder + kCopyNames[0], second = folder + kCopyNames[1];
  const FILETIME firstTime = LastWritten(first), secondTime = LastWritten(second);
  // With the first written at 10:05 and the second at 10:00, the second is replaced. Equal times,
  // as when neither file exists, give the first.
  return ::CompareFileTime(&firstTime, &secondTime) > 0 ? second : first;
}

std::string MakeCopy(const std::string& picture) {
  const TargetSize screen = PrimaryScreenSize();
  std::string copy;
  {
    const DecodedPicture stored = DecodeFile(picture, screen);
    // Leaves before anything is rendered or written, so both earlier copies and their ages stay as
    // they are.
    if (LayOutWholePicture(stored.width, stored.height, stored.orientation, screen.width, screen.height).asIs) {
      return picture;
    }
    std::vector<std::uint8_t> bytes;
    try {
      const DecodedPicture fitted = RenderWholePicture(stored, screen.width, screen.height);
      bytes = EncodeJpeg(fitted, kCopyQuality, picture);
    } catch (const std::exception& error) {
      throw StepFailure("rendering", error.what());
    }
    copy = NextCopyPath(CopyFolder());
    if (!ReplaceFileContents(copy, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
      throw StepFailure("writing", "the file " + copy + " cannot be written");
    }
  }
  return copy;
}

}  // namespace

std::optional<TargetSize> PrimaryScreenPixels() {
  // The metrics of a program without DPI awareness would be scaled down.
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  // The bounds are checked while the sizes are still unsigned, before they are narrowed to int
  // below.
  if (!::EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode) || mode.dmPelsWidth == 0 ||
      mode.dmPelsHeight == 0 || mode.dmPelsWidth > kMaxPictureSide || mode.dmPelsHeight > kMaxPictureSide) {
    return std::nullopt;
  }
  return TargetSize{static_cast<int>(mode.dmPelsWidth), static_cast<int>(mode.dmPelsHeight)};
}

std::string PictureToSet(const std::string& picture, bool wholePicture, const std::string& logFile) {
  if (!wholePicture) return picture;
  try {
    return MakeCopy(picture);
  } catch (const std::exception& error) {
    WriteToLog(logFile,
               "Could not show the whole picture " + picture + ", set as it is instead (" + error.what() + ")");
    return picture;
  }
}
