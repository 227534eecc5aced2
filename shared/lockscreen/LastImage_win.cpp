#include "lockscreen/LastImage.h"

#include <exception>

#include "lockscreen/WholePictureCopy.h"
#include "settings/RegistryX.h"
#include "settings/Settings.h"
#include "win/Files.h"

namespace {

std::string RecordedText(const char* value) {
  TRegistryX registry(HKEY_CURRENT_USER, KEY_QUERY_VALUE);
  if (!registry.OpenKey(kSettingsKey, false)) return {};
  return registry.ReadStringDef(value, "");
}

void RecordText(const char* value, const std::string& text, bool createKey) {
  TRegistryX registry(HKEY_CURRENT_USER, KEY_SET_VALUE);
  if (!registry.OpenKey(kSettingsKey, createKey)) return;
  registry.WriteString(value, text);
}

}  // namespace

std::string RecordedLastImageText() { return RecordedText(kLastImageValue); }

std::string RecordedLastImage() {
  const std::string recorded = RecordedText(kLastImageValue);
  if (recorded.empty() || !FileExists(recorded) || IsWholePictureCopy(recorded)) return {};
  return LongPathName(recorded);
}

void RecordLastImage(const std::string& imagePath, bool createKey) noexcept {
  try {
    if (IsWholePictureCopy(imagePath)) return;
    RecordText(kLastImageValue, LongPathName(imagePath), createKey);
  } catch (const std::exception&) {
    // Only the next draw's choice is lost.
  }
}

std::string RecordedLastCopy() { return RecordedText(kLastCopyValue); }

void RecordLastCopy(const std::string& copyPath, bool createKey) noexcept {
  try {
    RecordText(kLastCopyValue, copyPath, createKey);
  } catch (const std::exception&) {
    // The next copy's name then falls back to the files' ages.
  }
}

std::optional<std::uint64_t> RecordedLastChangeTime() {
  TRegistryX registry(HKEY_CURRENT_USER, KEY_QUERY_VALUE);
  if (!registry.OpenKey(kSettingsKey, false)) return std::nullopt;
  return registry.ReadQword(kLastChangeTimeValue);
}

void RecordLastChangeTime(bool createKey) noexcept {
  try {
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    TRegistryX registry(HKEY_CURRENT_USER, KEY_SET_VALUE);
    if (!registry.OpenKey(kSettingsKey, createKey)) return;
    registry.WriteQword(kLastChangeTimeValue, (std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime);
  } catch (const std::exception&) {
    // The next run then draws as though the interval were over.
  }
}

void ClearLastChangeTime() noexcept {
  TRegistryX registry(HKEY_CURRENT_USER, KEY_SET_VALUE);
  if (registry.OpenKey(kSettingsKey, false)) registry.DeleteValue(kLastChangeTimeValue);
}
