#include "FindFiles.h"

#include <windows.h>

#include <set>
#include <utility>

#include "AnsiText.h"
#include "ImageCandidates.h"
#include "PathText.h"
#include "win/UniqueHandle.h"

namespace {

// A folder as the file system knows it, whatever path or link led to it.
using FolderId = std::pair<DWORD, ULONGLONG>;  // volume serial number, file index

struct Walk {
  std::string_view masks;
  LineList& list;
  const LeadBytes& leadBytes;
  std::set<FolderId> seen;
};

bool IsDotEntry(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// True the first time a folder is met; a folder that cannot be identified
// counts as new, and the MAX_PATH bound of the search still ends any cycle.
bool FirstVisit(const std::wstring& folder, Walk& walk) {
  const UniqueFile handle(::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!handle || !::GetFileInformationByHandle(handle.get(), &info)) return true;
  const ULONGLONG index = (static_cast<ULONGLONG>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return walk.seen.insert({info.dwVolumeSerialNumber, index}).second;
}

// `base` and `wideBase` name the same folder and end with a backslash.
void Search(const std::string& base, const std::wstring& wideBase, Walk& walk) {
  // The ANSI search calls take at most MAX_PATH characters with the NUL.
  if (base.size() + 1 >= MAX_PATH) return;
  if (!FirstVisit(wideBase, walk)) return;

  WIN32_FIND_DATAW entry;
  const UniqueFind search(::FindFirstFileExW((wideBase + L'*').c_str(), FindExInfoBasic, &entry,
                                             FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (!search) return;
  do {
    if (IsDotEntry(entry.cFileName)) continue;
    // A name that the code page cannot hold exactly would reach the other
    // programs as a look-alike: neither drawn nor descended.
    const auto name = ExactAnsi(entry.cFileName);
    if (!name) continue;
    std::string path = base + *name;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      Search(path + '\\', wideBase + entry.cFileName + L'\\', walk);
    } else if (path.size() < MAX_PATH && IsCandidateImageName(*name, walk.masks, walk.leadBytes)) {
      walk.list.push_back(std::move(path));
    }
  } while (::FindNextFileW(search.get(), &entry));
}

}  // namespace

void FindFiles(const std::string& dir, std::string_view masks, LineList& list) {
  Walk walk{masks, list, AnsiLeadBytes(), {}};
  const std::string base = IncludeTrailingBackslash(dir, walk.leadBytes);
  Search(base, WideFromAnsi(base), walk);
}
