#include <windows.h>

#include <optional>

#include "AnsiText.h"
#include "LocalDataFolder.h"
#include "LogText.h"
#include "MyTypes.h"
#include "PathText.h"
#include "win/Files.h"
#include "win/UniqueHandle.h"

namespace {

std::string LocaleText(LCTYPE item, const char* fallback) {
  char text[80] = {};
  return ::GetLocaleInfoA(LOCALE_USER_DEFAULT, item, text, sizeof text) > 0 ? std::string(text) : fallback;
}

TimeFormatSettings UserTimeFormat() {
  TimeFormatSettings settings;
  settings.twentyFourHour = LocaleText(LOCALE_ITIME, "1") == "1";
  settings.hourLeadingZero = LocaleText(LOCALE_ITLZERO, "0") == "1";
  settings.separator = LocaleText(LOCALE_STIME, ":");
  settings.designatorFirst = LocaleText(LOCALE_ITIMEMARKPOSN, "0") == "1";
  settings.amDesignator = LocaleText(LOCALE_S1159, "AM");
  settings.pmDesignator = LocaleText(LOCALE_S2359, "PM");
  return settings;
}

std::string ShortDate(const SYSTEMTIME& now) {
  char text[80] = {};
  return ::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &now, nullptr, text, sizeof text) > 0 ? std::string(text)
                                                                                                     : std::string();
}

std::string Timestamped(const std::string& message, std::int32_t limit) {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  const ClockTime time{now.wHour, now.wMinute, now.wSecond};
  return BuildBoundedLogEntry(ShortDate(now), FormatLogTime(time, UserTimeFormat()), message, limit, AnsiLeadBytes());
}

// The file's size after the write; 0 on any failure, with the system's error code in `error`.
std::int64_t AppendToFile(const std::string& path, const std::string& text, DWORD& error) {
  // No sharing: a second writer loses its entry rather than interleaving with ours.
  const UniqueFile file(
      ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size{};
  if (!file || !::SetFilePointerEx(file.get(), {}, nullptr, FILE_END) || !WriteAll(file.get(), text) ||
      !::GetFileSizeEx(file.get(), &size)) {
    error = ::GetLastError();
    return 0;
  }
  return size.QuadPart;
}

// A log that this user can never write there: a folder without write access
// (Program Files for a standard user), a read-only file or medium, a folder
// under the log's name. A log held by another writer is not one of them.
bool CannotBeWrittenThere(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT || error == ERROR_FILE_READ_ONLY;
}

// The same name in the user's local application data folder.
std::optional<std::string> FallbackLogFile(const std::string& logFile) {
  const auto folder = LocalDataFolder();
  if (!folder) return std::nullopt;
  const auto slash = FindLastCharacter(logFile, '\\', AnsiLeadBytes());
  return *folder + logFile.substr(slash == std::string::npos ? 0 : slash + 1);
}

void AppendAndTrim(const std::string& logFile, const std::string& entry, std::int32_t limit, DWORD& error) {
  if (AppendToFile(logFile, entry, error) > limit) TrimFileHead(logFile, limit);
}

}  // namespace

void WriteToLog(const std::string& logFile, const std::string& message, std::int32_t limit) {
  const std::string entry = Timestamped(message, limit);
  DWORD error = ERROR_SUCCESS;
  AppendAndTrim(logFile, entry, limit, error);
  if (!CannotBeWrittenThere(error)) return;
  if (const auto fallback = FallbackLogFile(logFile)) AppendAndTrim(*fallback, entry, limit, error);
}

std::int64_t AppendToFile(const std::string& path, const std::string& text) {
  DWORD error = ERROR_SUCCESS;
  return AppendToFile(path, text, error);
}

void TrimFileHead(const std::string& path, std::int32_t limit) {
  // Others may read the log meanwhile, but not write it.
  const auto content = ReadWholeFile(path, FILE_SHARE_READ);
  if (!content) return;
  const auto offset = FindTrimOffset(*content, limit);
  if (offset) ReplaceFileContents(path, std::string_view(*content).substr(*offset));
}
