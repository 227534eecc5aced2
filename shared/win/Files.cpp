/*
 * Answers questions about paths and reads, writes and replaces whole files through the ANSI
 * Windows calls. Reading runs through OpenForReading and ReadAll, while ReplaceFileContents builds
 * on WriteNewFile and that on WriteAll. No state is kept between calls, and each file handle sits
 * in a UniqueFile, so early returns close it too. Failures come back as an empty, false or missing
 * result, not as exceptions of this code's own.
 */
#include "win/Files.h"

#include <windows.h>

#include "win/UniqueHandle.h"

namespace {

// An empty path counts as missing without asking the system, so FileExists and DirectoryExists
// both answer false for it.
DWORD AttributesOf(const std::string& path) {
  return path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(path.c_str());
}

UniqueFile OpenForReading(const std::string& path, DWORD shareMode) {
  return UniqueFile(
      ::CreateFileA(path.c_str(), GENERIC_READ, shareMode, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Everything an open file holds; nothing when it cannot be read in full.
std::optional<std::string> ReadAll(HANDLE file) {
  LARGE_INTEGER size{};
  // The limit keeps the size within a DWORD, so the cast below cuts nothing off and one ReadFile
  // call can ask for it all.
  if (!::GetFileSizeEx(file, &size) || size.QuadPart > 0x7FFFFFFF) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
  DWORD read = 0;
  // ReadFile can succeed with fewer bytes, as when the file shrank after its size was taken; that
  // counts as a failure. It reads from the handle's current position, so the handle must be
  // freshly opened.
  if (!::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) || read != bytes.size()) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

bool FileExists(const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DirectoryExists(const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string CurrentDirectory() {
  return TextFromSizedCall([](char* buffer, DWORD size) { return ::GetCurrentDirectoryA(size, buffer); });
}

std::string ModuleFileName() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // Unlike the calls TextFromSizedCall serves, this one does not tell the size it needs: a cut
    // path answers with the buffer's own size. With 260 bytes, 259 is a whole path, while 260
    // means another try with 520.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);  // truncated
  }
}

std::string SystemDirectory() {
  return TextFromSizedCall([](char* buffer, DWORD size) { return ::GetSystemDirectoryA(buffer, size); });
}

bool WriteNewFile(const std::string& path, std::string_view bytes) {
  const UniqueFile file(
      ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  // On disk before it replaces anything: a crash after the move must not leave an empty file.
  return file && WriteAll(file.get(), bytes) && ::FlushFileBuffers(file.get());
}

bool WriteAll(HANDLE target, std::string_view bytes) {
  DWORD written = 0;
  return ::WriteFile(target, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string_view replacementSuffix) {
  const std::string replacement = path + std::string(replacementSuffix);
  // WriteNewFile has closed its handle by the time it returns; its share mode of 0 would otherwise
  // block the move.
  if (WriteNewFile(replacement, bytes) &&
      ::MoveFileExA(replacement.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  // The caller may ask why: the failed write's or move's reason, not the clean-up's.
  const DWORD error = ::GetLastError();
  ::DeleteFileA(replacement.c_str());
  ::SetLastError(error);
  return false;
}

UniqueFile HoldFileUnchanged(const std::string& path, std::string_view expected) {
  // Sharing for reading alone makes the open fail while someone has the file open for writing, and
  // keeps new writers out during the comparison and after it.
  UniqueFile file = OpenForReading(path, FILE_SHARE_READ);
  LARGE_INTEGER size{};
  // A file of another size is no match, however large it has been made.
  if (!file || !::GetFileSizeEx(file.get(), &size) || size.QuadPart != static_cast<LONGLONG>(expected.size()) ||
      ReadAll(file.get()) != expected) {
    return {};
  }
  // The comparison has read through the handle, so its position is now at the end of the file.
  return file;
}

std::optional<std::string> ReadWholeFile(const std::string& path, DWORD shareMode) {
  const UniqueFile file = OpenForReading(path, shareMode);
  return file ? ReadAll(file.get()) : std::nullopt;
}
