#pragma once
// The lock screen's own personalisation, as Windows' Settings page writes it
// under HKEY_CURRENT_USER: "Windows spotlight" and "Slideshow" choose their
// own pictures, so a picture set while either is chosen does not show.
// Nothing documents these values: one of another type or size counts as
// missing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* kSpotlightKey = "Software\\Microsoft\\Windows\\CurrentVersion\\ContentDeliveryManager";
inline constexpr const char* kSpotlightValue = "RotatingLockScreenEnabled";
inline constexpr const char* kSlideshowKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Lock Screen";
inline constexpr const char* kSlideshowValue = "SlideshowEnabled";

// Where Settings lets the user choose "Picture" again.
inline constexpr const char* kLockScreenSettingsUri = "ms-settings:lockscreen";

enum class LockScreenMode { Picture, Spotlight, Slideshow };

// The two DWORDs as read; nothing where a value is missing or not a DWORD.
struct LockScreenModeValues {
  std::optional<std::uint32_t> rotatingLockScreenEnabled;
  std::optional<std::uint32_t> slideshowEnabled;
};

// Spotlight where its value is 1, else Slideshow where its value is 1, else Picture.
LockScreenMode LockScreenModeOf(const LockScreenModeValues& values);
// The mode as Settings names it ("Windows spotlight", "Slideshow", "Picture").
std::string LockScreenModeName(LockScreenMode mode);

// The window's line while the mode is not Picture; empty for Picture.
std::string LockScreenModeNotice(LockScreenMode mode);
// The message after a set that the mode keeps off the screen, asking whether
// to open the settings; empty for Picture.
std::string LockScreenModeSavedQuestion(LockScreenMode mode);
// quorshift's line after such a set; empty for Picture.
std::string LockScreenModeLogLine(LockScreenMode mode);

// What a run logs and records after a set, given the mode now and the record
// of the mode last logged (empty: none, or Picture since): the mode's line only
// where it differs from the record, so that it is logged once while the mode
// stays, and again after it changed.
struct LockScreenModeNote {
  std::string logLine;                // empty: nothing to log
  std::optional<std::string> record;  // the record's new text; nothing: it stays as it is
};
LockScreenModeNote NoteLockScreenMode(LockScreenMode now, std::string_view recorded);

// The mode as HKEY_CURRENT_USER tells it now.
LockScreenMode ReadLockScreenMode();
