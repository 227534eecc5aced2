#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <optional>

#include "log/ActivityLog.h"
#include "process/Deadline.h"
#include "settings/LocalDataFolder.h"
#include "text/AnsiText.h"
#include "text/PathText.h"
#include "win/Files.h"
#include "win/UniqueHandle.h"

namespace {

std::string ShortDate(const SYSTEMTIME& now) {
  char text[80] = {};
  return ::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &now, nullptr, text, sizeof text) > 0 ? std::string(text)
                                                                                                     : std::string();
}

// The user's long-time form; at exactly midnight the empty text, so that the
// timestamp shows the date alone.
std::string LongTime(const SYSTEMTIME& now) {
  if (now.wHour == 0 && now.wMinute == 0 && now.wSecond == 0) return {};
  char text[80] = {};
  return ::GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &now, nullptr, text, sizeof text) > 0 ? std::string(text)
                                                                                        : std::string();
}

std::string Timestamped(const std::string& message, std::int32_t limit) {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  return BuildBoundedLogEntry(ShortDate(now), LongTime(now), message, limit, AnsiLeadBytes());
}

// How long a writer waits for its turn: another of our writers holds the log
// for one line and perhaps a trim; a reader that lets nobody write is waited
// for as long, then the line is lost.
constexpr DWORD kTurnMilliseconds = 1000;
constexpr DWORD kRetryMilliseconds = 10;

// Our writers of one log take turns at the append and the trim after it, so
// that no line goes in between a trim's reading the log and its replacing the
// file, which would drop that line. Where the turn does not come in time, the
// writer goes on: its handle still keeps other writers out meanwhile.
class LogTurn {
 public:
  explicit LogTurn(const std::string& path) : mutex_(::CreateMutexA(nullptr, FALSE, MutexName(path).c_str())) {
    if (!mutex_) return;
    const DWORD wait = ::WaitForSingleObject(mutex_.get(), kTurnMilliseconds);
    owned_ = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
  }
  ~LogTurn() {
    if (owned_) ::ReleaseMutex(mutex_.get());
  }
  LogTurn(const LogTurn&) = delete;
  LogTurn& operator=(const LogTurn&) = delete;

 private:
  // One name for one file, whatever the letter case of its path.
  static std::string MutexName(std::string path) {
    if (!path.empty()) ::CharUpperBuffA(path.data(), static_cast<DWORD>(path.size()));
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : path) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char name[48];
    std::snprintf(name, sizeof name, "Local\\Quorvane.log.%08x.%u", static_cast<unsigned>(hash),
                  static_cast<unsigned>(path.size()));
    return name;
  }

  UniqueKernelHandle mutex_;
  bool owned_ = false;
};

// The log opened for appending. Readers may hold it open meanwhile where they
// let it be written (a log viewer shares reading, writing and deleting); a
// writer, or a reader that refuses writers, is waited for a moment.
UniqueFile OpenForAppending(const std::string& path, DWORD& error) {
  const Deadline deadline{std::chrono::milliseconds(kTurnMilliseconds)};
  for (;;) {
    UniqueFile file(::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) return file;
    error = ::GetLastError();
    if (error != ERROR_SHARING_VIOLATION || deadline.Passed()) return file;
    ::Sleep(kRetryMilliseconds);
  }
}

// Appends the text unless the file would then hold more than `cap` bytes
// (ERROR_LOG_FILE_FULL). The file's size after the write; nothing on any
// failure, with the system's error code in `error`. A write that fails midway
// is taken back, so that the line does not stand half here and whole elsewhere.
std::optional<std::int64_t> AppendToFile(const std::string& path, const std::string& text, std::int64_t cap,
                                         DWORD& error) {
  const UniqueFile file = OpenForAppending(path, error);
  if (!file) return std::nullopt;
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size)) {
    error = ::GetLastError();
    return std::nullopt;
  }
  if (size.QuadPart + static_cast<std::int64_t>(text.size()) > cap) {
    error = ERROR_LOG_FILE_FULL;
    return std::nullopt;
  }
  ::SetLastError(ERROR_SUCCESS);
  if (!::SetFilePointerEx(file.get(), size, nullptr, FILE_BEGIN) || !WriteAll(file.get(), text)) {
    // A write the system calls done that took fewer bytes found no room.
    error = ::GetLastError() != ERROR_SUCCESS ? ::GetLastError() : ERROR_HANDLE_DISK_FULL;
    if (::SetFilePointerEx(file.get(), size, nullptr, FILE_BEGIN)) ::SetEndOfFile(file.get());
    return std::nullopt;
  }
  return size.QuadPart + static_cast<std::int64_t>(text.size());
}

// A log that cannot take the line there, where the same name in the user's
// local application data folder may: a folder without write access (Program
// Files for a standard user), a read-only file or medium, a folder under the
// log's name, a full volume, and a log that has reached twice its limit
// because it could not be cut. A log held by another writer is not one of them.
bool MovesElsewhere(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_READ_ONLY:
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_LOG_FILE_FULL:
      return true;
    default:
      return false;
  }
}

// The same name in the user's local application data folder.
std::optional<std::string> FallbackLogFile(const std::string& logFile) {
  const auto folder = LocalDataFolder();
  if (!folder) return std::nullopt;
  const auto slash = FindLastCharacter(logFile, '\\', AnsiLeadBytes());
  return *folder + logFile.substr(slash == std::string::npos ? 0 : slash + 1);
}

// A log over its limit is cut after the line. Where the cut cannot be made (its
// replacement file cannot be written, a reader keeps the log from being
// replaced), it is tried again at every line, and the log takes lines up to
// twice its limit; then one more cut is tried before the line gives way.
bool AppendAndTrim(const std::string& logFile, const std::string& entry, std::int32_t limit, DWORD& error) {
  const LogTurn turn(logFile);
  const std::int64_t cap = 2 * static_cast<std::int64_t>(limit);
  auto size = AppendToFile(logFile, entry, cap, error);
  if (!size && error == ERROR_LOG_FILE_FULL) {
    TrimFileHead(logFile, limit);
    size = AppendToFile(logFile, entry, cap, error);
  }
  if (!size) return false;
  if (*size > limit) TrimFileHead(logFile, limit);
  return true;
}

}  // namespace

void WriteToLog(const std::string& logFile, const std::string& message, std::int32_t limit) {
  const std::string entry = Timestamped(message, limit);
  DWORD error = ERROR_SUCCESS;
  if (AppendAndTrim(logFile, entry, limit, error) || !MovesElsewhere(error)) return;
  if (const auto fallback = FallbackLogFile(logFile)) AppendAndTrim(*fallback, entry, limit, error);
}

std::int64_t AppendToFile(const std::string& path, const std::string& text) {
  DWORD error = ERROR_SUCCESS;
  return AppendToFile(path, text, INT64_MAX, error).value_or(0);
}

void TrimFileHead(const std::string& path, std::int32_t limit) {
  // Others may read the log meanwhile, but not write it.
  const auto content = ReadWholeFile(path, FILE_SHARE_READ);
  if (!content) return;
  const auto offset = FindTrimOffset(*content, limit);
  if (offset) ReplaceFileContents(path, std::string_view(*content).substr(*offset));
}
