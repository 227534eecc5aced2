#include "settings/ShownPictures.h"

#include <windows.h>

#include <vector>

#include "log/ActivityLog.h"
#include "settings/LocalDataFolder.h"
#include "text/PathCompare.h"
#include "win/Files.h"
#include "win/UniqueHandle.h"
#include "win/WinError.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The list is read this much at a time: a round of 100,000 pictures is never held as text.
constexpr DWORD kPieceBytes = 65536;

void LogListFailure(const std::string& logFile, const std::string& list, const char* what, DWORD error) {
  WriteToLog(logFile, "The list of shown pictures " + list + " cannot be " + what + ": " + SystemErrorMessage(error));
}

// Whether the file's last byte ends a line; true for an empty file.
bool EndsWithLineBreak(HANDLE file) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file, &size) || size.QuadPart == 0) return true;
  LARGE_INTEGER last{};
  last.QuadPart = size.QuadPart - 1;
  char byte = 0;
  DWORD read = 0;
  if (!::SetFilePointerEx(file, last, nullptr, FILE_BEGIN) || !::ReadFile(file, &byte, 1, &read, nullptr) ||
      read != 1) {
    return true;
  }
  return byte == '\n' || byte == '\r';
}

bool AppendLine(const std::string& file, const std::string& line) {
  const UniqueFile list(::CreateFileA(file.c_str(), GENERIC_READ | FILE_APPEND_DATA, kShareAll, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!list) return false;
  // A list the user edited may end without a break: the path must not join its last line.
  const std::string text = (EndsWithLineBreak(list.get()) ? "" : "\r\n") + line + "\r\n";
  return WriteAll(list.get(), text);
}

// Takes `path` by its part below `within`, where it lies there. The lines
// quorshift wrote begin with the folder exactly as the walk names it.
void Keep(ShownPictureSet& shown, std::string_view path, std::string_view within) {
  if (path.size() <= within.size()) return;
  const std::string_view start = path.substr(0, within.size());
  if (start == within || SamePathText(start, within)) shown.InsertLongForm(path.substr(within.size()));
}

}  // namespace

std::optional<std::string> ShownPicturesFile() {
  const auto folder = LocalDataFolder();
  if (!folder) return std::nullopt;
  return *folder + kShownPicturesFile;
}

std::optional<ShownPictureSet> ReadShownPictures(const std::string& within, const std::string& logFile) {
  const auto file = ShownPicturesFile();
  if (!file) {
    WriteToLog(logFile, std::string("The list of shown pictures ") + kShownPicturesFile +
                            " cannot be kept (the picture is drawn at random): the local application data folder cannot be made");
    return std::nullopt;
  }
  const UniqueFile list(
      ::CreateFileA(file->c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!list) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return ShownPictureSet(LineList{});
    LogListFailure(logFile, *file, "read (the picture is drawn at random)", error);
    return std::nullopt;
  }
  ShownPictureSet shown(LineList{});
  ListLineFeed feed;
  std::vector<char> piece(kPieceBytes);
  for (;;) {
    DWORD read = 0;
    if (!::ReadFile(list.get(), piece.data(), kPieceBytes, &read, nullptr)) {
      LogListFailure(logFile, *file, "read (the picture is drawn at random)", ::GetLastError());
      return std::nullopt;
    }
    if (read == 0) break;
    for (const std::string& path : feed.Feed(std::string_view(piece.data(), read))) Keep(shown, path, within);
  }
  for (const std::string& path : feed.Finish()) Keep(shown, path, within);
  return shown;
}

bool RecordShownPicture(const std::string& longPath, bool newRound, const std::string& logFile) {
  const auto file = ShownPicturesFile();
  if (!file) return false;
  const bool written = newRound ? ReplaceFileContents(*file, longPath + "\r\n") : AppendLine(*file, longPath);
  if (!written) LogListFailure(logFile, *file, "written", ::GetLastError());
  return written;
}
