#include "lockscreen/LastImage.h"

#include <exception>

#include "lockscreen/WholePictureCopy.h"
#include "settings/SettingsRecord.h"
#include "win/Files.h"

std::string RecordedLastImageText() { return ReadSettingsRecord(kLastImageValue); }

std::string RecordedLastImage() {
  const std::string recorded = ReadSettingsRecord(kLastImageValue);
  if (recorded.empty() || !FileExists(recorded) || IsWholePictureCopy(recorded)) return {};
  return LongPathName(recorded);
}

void RecordLastImage(const std::string& imagePath, bool createKey) noexcept {
  try {
    if (IsWholePictureCopy(imagePath)) return;
    WriteSettingsRecord(kLastImageValue, LongPathName(imagePath), createKey);
  } catch (const std::exception&) {
    // Only the next draw's choice is lost.
  }
}

std::string RecordedLastCopy() { return ReadSettingsRecord(kLastCopyValue); }

void RecordLastCopy(const std::string& copyPath, bool createKey) noexcept {
  try {
    WriteSettingsRecord(kLastCopyValue, copyPath, createKey);
  } catch (const std::exception&) {
    // The next copy's name then falls back to the files' ages.
  }
}

std::optional<std::uint64_t> RecordedLastChangeTime() { return ReadSettingsNumberRecord(kLastChangeTimeValue); }

void RecordLastChangeTime(bool createKey) noexcept {
  try {
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    WriteSettingsNumberRecord(kLastChangeTimeValue, (std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime,
                              createKey);
  } catch (const std::exception&) {
    // The next run then draws as though the interval were over.
  }
}

void ClearLastChangeTime() noexcept { DeleteSettingsRecord(kLastChangeTimeValue); }
std::string RecordedLoggedMode() { return ReadSettingsRecord(kLoggedModeValue); }

void RecordLoggedMode(const std::string& mode) noexcept {
  try {
    WriteSettingsRecord(kLoggedModeValue, mode, false);
  } catch (const std::exception&) {
    // The line is then logged again at the next set.
  }
}
