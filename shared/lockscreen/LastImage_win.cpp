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

std::string RecordedLoggedMode() { return RecordedText(kLoggedModeValue); }

void RecordLoggedMode(const std::string& mode) noexcept {
  try {
    RecordText(kLoggedModeValue, mode, false);
  } catch (const std::exception&) {
    // The line is then logged again at the next set.
  }
}
