// The configuration window's rules that ask Windows: the full form of a path,
// which folders exist, and whether the file box names a file.
#include <windows.h>

#include "FormRules.h"
#include "text/AnsiText.h"
#include "win/Files.h"

std::string PathFromBox(std::string_view text, const std::string& installFolder) {
  return PathFromText(text, installFolder);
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
