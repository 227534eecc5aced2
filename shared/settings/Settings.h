#pragma once
// The programs' settings: one registry key of the current user.

#include <cstdint>
#include <string>

// HKEY_CURRENT_USER, taken from the root.
inline constexpr const char* kSettingsKey = "\\SOFTWARE\\Tolvenark\\Quorvane";
inline constexpr const char* kDefaultImageDir = "C:\\Windows\\Web\\Screen";

// The names of the settings' values, as both programs load them and the
// window saves them.
namespace settings_value {
inline constexpr const char* kPath = "Path";
inline constexpr const char* kFormLeft = "FormLeft";
inline constexpr const char* kFormTop = "FormTop";
inline constexpr const char* kRandom = "Random";
inline constexpr const char* kImageDir = "ImageDir";
inline constexpr const char* kWholePicture = "WholePicture";
inline constexpr const char* kScreenShapeOnly = "ScreenShapeOnly";
inline constexpr const char* kPictureOrder = "PictureOrder";
inline constexpr const char* kChangeEvery = "ChangeEvery";
}  // namespace settings_value

// The order in which quorshift draws the pictures of the tree (PictureOrder).
enum class PictureOrder : std::uint32_t {
  kRandom = 0,
  // Every picture once before any repeats: the round is kept in Shown.txt.
  kRounds = 1,
  // The picture after the one set last, in the order Explorer sorts names.
  kByName = 2,
};
// A stored number that names no order is the random one.
PictureOrder PictureOrderOf(std::uint32_t stored);

// ChangeEvery, in minutes: 0 at every run, 1440 once each local calendar
// day, any other number at most that often.
inline constexpr std::uint32_t kChangeAtEveryRun = 0;
inline constexpr std::uint32_t kChangeOnceADay = 1440;

class TSettings {
 public:
  // Defaults: the current directory (with a trailing backslash) as install
  // folder, no stored window position, no random image, the Windows folder,
  // the picture cropped to the screen as Windows crops it, pictures of every
  // shape drawn at random, a new one at every run.
  TSettings();

  // Takes what the key holds; a missing key leaves every field as it is.
  void LoadSettings();
  // Writes all nine values, creating the key if needed. A key that cannot be
  // created, or a value that cannot be written, raises WinError and stops the
  // save there.
  void SaveSettings() const;

  std::string AppPath;
  std::int32_t FormLeft = -1;
  std::int32_t FormTop = -1;
  bool RandomImage = false;
  std::string ImageDir = kDefaultImageDir;
  // The whole picture is shown, fitted over a blurred copy of itself.
  bool WholePicture = false;
  // Random draws take only pictures of the primary screen's shape.
  bool ScreenShapeOnly = false;
  PictureOrder Order = PictureOrder::kRandom;
  // At most how often quorshift sets a new picture (see kChangeAtEveryRun).
  std::uint32_t ChangeEvery = kChangeAtEveryRun;
};
