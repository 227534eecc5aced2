// The configuration window's rules that ask Windows: the full form of a path,
// which folders exist, and whether the file box names a file.
#include <windows.h>

#include "FormRules.h"
#include "text/AnsiText.h"
#include "win/Files.h"

namespace {

// The path as GetFullPathNameA gives it; as it is where Windows makes none.
std::string FullPathName(const std::string& path) {
  std::string full(MAX_PATH, '\0');
  DWORD length = ::GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length >= full.size()) {
    full.resize(length);
    length = ::GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  if (length == 0 || length >= full.size()) return path;
  full.resize(length);
  return full;
}

}  // namespace

std::string PathFromBox(std::string_view text, const std::string& installFolder) {
  const std::string cleaned = CleanBoxText(text);
  if (cleaned.empty()) return {};
  // Anchored first: GetFullPathNameA alone would take a relative path from the
  // program's current folder, which the user neither sees nor chose.
  return FullPathName(AnchoredPath(cleaned, installFolder, AnsiLeadBytes()));
}

PictureRefusal JudgePictureFile(std::string_view typed, const std::string& fullPath) {
  if (fullPath.empty()) return PictureRefusal::kNone;
  if (const PictureRefusal refusal = JudgePictureBox(typed, fullPath, AnsiLeadBytes());
      refusal != PictureRefusal::kNone) {
    return refusal;
  }
  if (DirectoryExists(fullPath)) return PictureRefusal::kFolder;
  return FileExists(fullPath) ? PictureRefusal::kNone : PictureRefusal::kMissing;
}

std::string NearestExistingFolder(const std::string& path, const std::string& fallback) {
  if (DirectoryExists(path)) return path;
  for (const std::string& folder : EnclosingFolders(path, AnsiLeadBytes())) {
    if (DirectoryExists(folder)) return folder;
  }
  return fallback;
}
