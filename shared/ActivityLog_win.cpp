#include <windows.h>

#include "AnsiText.h"
#include "LogText.h"
#include "MyTypes.h"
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
  return BuildBoundedLogEntry(ShortDate(now), FormatLogTime(time, UserTimeFormat()), message, limit,
                              AnsiLeadBytes());
}

}  // namespace

void WriteToLog(const std::string& logFile, const std::string& message, std::int32_t limit) {
  if (AppendToFile(logFile, Timestamped(message, limit)) > limit) TrimFileHead(logFile, limit);
}

std::int64_t AppendToFile(const std::string& path, const std::string& text) {
  // No sharing: a second writer loses its entry rather than interleaving with ours.
  const UniqueFile file(
      ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size{};
  if (!file || !::SetFilePointerEx(file.get(), {}, nullptr, FILE_END) || !WriteAll(file.get(), text) ||
      !::GetFileSizeEx(file.get(), &size)) {
    return 0;
  }
  return size.QuadPart;
}

void TrimFileHead(const std::string& path, std::int32_t limit) {
  // Others may read the log meanwhile, but not write it.
  const auto content = ReadWholeFile(path, FILE_SHARE_READ);
  if (!content) return;
  const auto offset = FindTrimOffset(*content, limit);
  if (offset) ReplaceFileContents(path, std::string_view(*content).substr(*offset));
}
