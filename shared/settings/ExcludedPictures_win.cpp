#include "settings/ExcludedPictures.h"

#include <windows.h>

#include <algorithm>

#include "log/ActivityLog.h"
#include "settings/LocalDataFolder.h"
#include "text/AnsiText.h"
#include "text/PathCompare.h"
#include "win/Files.h"
#include "win/WinError.h"

namespace {

// Others may read or replace the list meanwhile: the window writes it whole,
// by a rename.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

void LogListFailure(const std::string& logFile, const std::string& list, const char* what, DWORD error) {
  WriteToLog(logFile, "The list of excluded pictures " + list + " cannot be " + what + ": " + SystemErrorMessage(error));
}

// The list's text; empty where there is no file. Nothing where it cannot be
// read, with the reason in `error`.
std::optional<std::string> ReadListText(const std::string& file, DWORD& error) {
  if (::GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
    error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::string();
    return std::nullopt;
  }
  auto text = ReadWholeFile(file, kShareAll);
  if (!text) error = ::GetLastError();
  return text;
}

// Windows refuses to replace or delete a read-only file, as the user who made
// the list read-only means; asked first, so that every system refuses alike.
bool RefusesChange(const std::string& file, DWORD& error) {
  const DWORD attributes = ::GetFileAttributesA(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0) return false;
  error = ERROR_ACCESS_DENIED;
  return true;
}

// Letter case as the file system ignores it, written into `key`, whose room
// is used again.
void CaseKeyInto(std::string_view path, std::wstring& key) {
  // Every ANSI code page is ASCII below 0x80, where upper case is A to Z
  // alone: a list of 100,000 such paths is keyed without a call per path.
  if (std::all_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    key.resize(path.size());
    std::transform(path.begin(), path.end(), key.begin(),
                   [](char c) { return static_cast<wchar_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
    return;
  }
  key = WideFromAnsi(path);
  if (!key.empty()) ::CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
}

std::wstring CaseKey(std::string_view path) {
  std::wstring key;
  CaseKeyInto(path, key);
  return key;
}

}  // namespace

std::optional<std::string> ExcludedPicturesFile() {
  const auto folder = LocalDataFolder();
  if (!folder) return std::nullopt;
  return *folder + kExcludedPicturesFile;
}

std::optional<LineList> ReadExcludedPictures(const std::string& logFile) {
  const auto file = ExcludedPicturesFile();
  if (!file) return LineList{};
  DWORD error = ERROR_SUCCESS;
  const auto text = ReadListText(*file, error);
  if (!text) {
    LogListFailure(logFile, *file, "read", error);
    return std::nullopt;
  }
  return ParseExcludedPictures(*text);
}

bool ExcludePicture(const std::string& picture, const std::string& logFile) {
  const auto file = ExcludedPicturesFile();
  if (!file) {
    WriteToLog(logFile, "The list of excluded pictures cannot be kept: the local application data folder cannot be made");
    return false;
  }
  DWORD error = ERROR_SUCCESS;
  const auto text = ReadListText(*file, error);
  if (!text) {
    LogListFailure(logFile, *file, "read", error);
    return false;
  }
  LineList paths = ParseExcludedPictures(*text);
  const std::string listed = LongPathName(picture);
  for (const std::string& path : paths) {
    if (SamePath(path, listed)) return true;
  }
  paths.push_back(listed);
  DWORD refused = ERROR_SUCCESS;
  if (RefusesChange(*file, refused) || !ReplaceFileContents(*file, JoinLines(paths))) {
    LogListFailure(logFile, *file, "written", refused != ERROR_SUCCESS ? refused : ::GetLastError());
    return false;
  }
  return true;
}

bool ClearExcludedPictures(const std::string& logFile) {
  const auto file = ExcludedPicturesFile();
  if (!file) return true;
  DWORD error = ERROR_SUCCESS;
  if (!RefusesChange(*file, error)) {
    if (::DeleteFileA(file->c_str())) return true;
    error = ::GetLastError();
  }
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
  LogListFailure(logFile, *file, "emptied", error);
  return false;
}

ExcludedPictureSet::ExcludedPictureSet(const LineList& paths) {
  for (const std::string& path : paths) {
    // A path the user wrote in its short form, or in any letter case.
    keys_.insert(CaseKey(LongPathName(path)));
  }
}

void ExcludedPictureSet::InsertLongForm(std::string_view longPath) { keys_.insert(CaseKey(longPath)); }

bool ExcludedPictureSet::Contains(std::string_view longPath) const {
  if (keys_.empty()) return false;
  CaseKeyInto(longPath, probe_);
  return keys_.count(probe_) > 0;
}
