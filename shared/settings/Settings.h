#pragma once
// The programs' settings: one registry key of the current user.

#include <cstdint>
#include <string>

// HKEY_CURRENT_USER, taken from the root.
inline constexpr const char* kSettingsKey = "\\SOFTWARE\\Tolvenark\\Quorvane";
inline constexpr const char* kDefaultImageDir = "C:\\Windows\\Web\\Screen";

class TSettings {
 public:
  // Defaults: the current directory (with a trailing backslash) as install
  // folder, no stored window position, no random image, the Windows folder,
  // the picture cropped to the screen as Windows crops it, pictures of every
  // shape drawn.
  TSettings();

  // Takes what the key holds; a missing key leaves every field as it is.
  void LoadSettings();
  // Writes all seven values, creating the key if needed. A key that cannot be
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
};
