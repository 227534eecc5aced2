#pragma once
// File-system queries the services need.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "win/UniqueHandle.h"

// The text a Windows call writes into the buffer it is given, for the calls
// that answer with the length written, or, where the buffer is too small, the
// size they need with the terminating NUL (GetCurrentDirectoryA,
// GetLongPathNameA, GetTempPathA, GetSystemDirectoryA, GetFullPathNameA):
// `call(buffer, size)` is asked again with the size it needs. Empty where the
// call fails.
template <typename Call>
std::string TextFromSizedCall(Call call) {
  std::string text(MAX_PATH, '\0');
  for (;;) {
    const auto length = static_cast<std::size_t>(call(text.data(), static_cast<DWORD>(text.size())));
    if (length == 0) return {};
    if (length < text.size()) {
      text.resize(length);
      return text;
    }
    text.resize(length);
  }
}

// True only for an existing entry that is not a folder; false for the empty text.
bool FileExists(const std::string& path);
// True only for an existing folder; false for the empty text.
bool DirectoryExists(const std::string& path);
std::string CurrentDirectory();
// Full path of the running program's executable.
std::string ModuleFileName();
// The system folder (System32), without a trailing backslash.
std::string SystemDirectory();
// The long form of an existing path (LongPathName.cpp: both programs compare
// and record paths in that form). Where the system cannot make one, the path
// as given: it is missing, or a folder on its way cannot be listed (a share
// that lets its users pass through a folder but not see into it).
std::string LongPathName(const std::string& path);
// The path as GetFullPathNameA makes it, without a look at the disk
// (FullPathName.cpp); as it is where Windows makes none.
std::string FullPathName(const std::string& path);

// The whole file, opened for reading with the given sharing; nothing when it
// cannot be opened or read in full.
std::optional<std::string> ReadWholeFile(const std::string& path, DWORD shareMode);
// Gives the file these bytes in one step: they are written to a file beside it
// first (its name followed by `replacementSuffix`), which then takes its
// place. On any failure the file stays as it was, and GetLastError tells why.
bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string_view replacementSuffix = ".new");
// The file opened for reading, with others allowed to read it but not to
// write, replace or delete it while the handle lives; none unless it holds
// exactly `expected` now.
UniqueFile HoldFileUnchanged(const std::string& path, std::string_view expected);
// Creates the file, or empties one that is there, and writes the bytes to the
// disk; false when any step failed, and GetLastError tells why.
bool WriteNewFile(const std::string& path, std::string_view bytes);
// Writes all the bytes to a file or pipe; false when any of them did not go.
bool WriteAll(HANDLE target, std::string_view bytes);
