#include "FindFiles.h"

#include <windows.h>

#include "ImageCandidates.h"
#include "PathText.h"
#include "win/UniqueHandle.h"

namespace {

bool IsDotEntry(const char* name) { return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')); }

}  // namespace

void FindFiles(const std::string& dir, std::string_view masks, LineList& list) {
  const std::string base = IncludeTrailingBackslash(dir);
  const std::string pattern = base + "*";
  // The ANSI search calls take at most MAX_PATH characters with the NUL; this
  // bound also ends a descent through a cycle of folder links.
  if (pattern.size() >= MAX_PATH) return;

  WIN32_FIND_DATAA entry;
  const UniqueFind search(::FindFirstFileExA(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                                             FIND_FIRST_EX_LARGE_FETCH));
  if (!search) return;
  do {
    if (IsDotEntry(entry.cFileName)) continue;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      FindFiles(base + entry.cFileName, masks, list);
    } else if (IsCandidateImageName(entry.cFileName, masks)) {
      list.push_back(base + entry.cFileName);
    }
  } while (::FindNextFileA(search.get(), &entry));
}
