#include "settings/ExcludedPictures.h"

#include <windows.h>

#include <algorithm>

#include "log/ActivityLog.h"
#include "settings/LocalDataFolder.h"
#include "text/AnsiText.h"
#include "text/PathList.h"
#include "text/PathText.h"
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

namespace {

std::optional<std::string> ReadList(const std::string& logFile) {
  const auto file = ExcludedPicturesFile();
  if (!file) return std::string();
  DWORD error = ERROR_SUCCESS;
  auto bytes = ReadListText(*file, error);
  if (!bytes) LogListFailure(logFile, *file, "read", error);
  return bytes;
}

}  // namespace

std::optional<LineList> ReadExcludedPictures(const std::string& installFolder, const std::string& logFile) {
  const auto bytes = ReadList(logFile);
  if (!bytes) return std::nullopt;
  return FullPathsOf(ReadPathListText(*bytes, CodePageCodec(0)), installFolder);
}

std::optional<LineList> ReadExcludedPicturesBelow(std::string_view longBase, const std::string& installFolder,
                                                  const std::string& logFile) {
  const auto bytes = ReadList(logFile);
  if (!bytes) return std::nullopt;
  // A full path as Windows writes it, without a short name, that lies
  // elsewhere by its text: most lines of a long list.
  const auto mayLieBelow = [&](std::string_view line, const LeadBytes& leadBytes) {
    const std::string_view path = CleanPathView(line);
    return MayHoldShortName(path) || !IsPlainFullPath(path, leadBytes) || !SurelyOutside(path, longBase);
  };
  return FullPathsOf(ReadPathListText(*bytes, CodePageCodec(0), AnsiLeadBytes(), mayLieBelow), installFolder);
}

std::optional<std::size_t> CountExcludedPictures(const std::string& installFolder, const std::string& logFile) {
  const auto listed = ReadExcludedPictures(installFolder, logFile);
  if (!listed) return std::nullopt;
  return ExcludedPictureSet(*listed).Size();
}

bool ExcludePicture(const std::string& picture, const std::string& installFolder, const std::string& logFile) {
  const auto file = ExcludedPicturesFile();
  if (!file) {
    WriteToLog(logFile, "The list of excluded pictures cannot be kept: the local application data folder cannot be made");
    return false;
  }
  DWORD error = ERROR_SUCCESS;
  const auto bytes = ReadListText(*file, error);
  if (!bytes) {
    LogListFailure(logFile, *file, "read", error);
    return false;
  }
  const AnsiCodec codec = CodePageCodec(0);
  const PathListText text = ReadPathListText(*bytes, codec);
  const std::string listed = LongPathName(picture);
  if (ExcludedPictureSet(FullPathsOf(text, installFolder)).Contains(listed)) return true;
  const auto written = WithLineAdded(*bytes, text, listed, codec);
  DWORD refused = written ? ERROR_SUCCESS : ERROR_NO_UNICODE_TRANSLATION;
  if (!written || RefusesChange(*file, refused) || !ReplaceFileContents(*file, *written)) {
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
  for (const std::string& path : paths) Add(path, nullptr);
}

ExcludedPictureSet::ExcludedPictureSet(const LineList& paths, std::string_view longBase) {
  const Base base{longBase, CaseKey(longBase)};
  for (const std::string& path : paths) Add(path, &base);
}

void ExcludedPictureSet::Add(const std::string& path, const Base* base) {
  const LeadBytes& leadBytes = AnsiLeadBytes();
  const std::size_t slash = FindLastCharacter(path, '\\', leadBytes);
  std::string_view folder = std::string_view(path).substr(0, slash == std::string::npos ? 0 : slash + 1);
  const std::string_view name = std::string_view(path).substr(folder.size());
  if (MayHoldShortName(folder)) {
    auto [known, added] = longFolders_.try_emplace(std::string(folder));
    if (added) known->second = IncludeTrailingBackslash(LongPathName(known->first), leadBytes);
    folder = known->second;
  }
  // Most of a long list lies elsewhere: told by the text where it can be.
  if (base && SurelyOutside(folder, base->text)) return;
  std::wstring folderKey = CaseKey(folder);
  if (base && !folderKey.starts_with(base->key)) return;
  // A picture the user wrote by its short name.
  if (MayHoldShortName(name)) {
    keys_.insert(CaseKey(LongPathName(std::string(folder) + std::string(name))));
    return;
  }
  keys_.insert(folderKey + CaseKey(name));
}

void ExcludedPictureSet::InsertLongForm(std::string_view longPath) { keys_.insert(CaseKey(longPath)); }

bool ExcludedPictureSet::Contains(std::string_view longPath) const {
  if (keys_.empty()) return false;
  CaseKeyInto(longPath, probe_);
  return keys_.count(probe_) > 0;
}
