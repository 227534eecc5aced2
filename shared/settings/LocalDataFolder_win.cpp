#include "settings/LocalDataFolder.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include "text/AnsiText.h"
#include "text/PathText.h"
#include "win/Files.h"

std::optional<std::string> LocalDataFolder() {
  char folder[MAX_PATH] = {};
  if (FAILED(
          ::SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, folder))) {
    return std::nullopt;
  }
  const std::string ours = IncludeTrailingBackslash(folder, AnsiLeadBytes()) + "Quorvane";
  if (!::CreateDirectoryA(ours.c_str(), nullptr) && !DirectoryExists(ours)) return std::nullopt;
  return ours + "\\";
}
