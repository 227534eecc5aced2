#include "FindFiles.h"

#include <windows.h>

#include <optional>
#include <utility>
#include <vector>

#include "ImageCandidates.h"
#include "text/AnsiText.h"
#include "text/PathCompare.h"
#include "text/PathText.h"
#include "win/UniqueHandle.h"

namespace {

// One folder, three ways: the ANSI path the list gets, the wide path the
// search uses, and the path without links that identifies the folder. The
// first two end with a backslash.
struct Folder {
  std::string base;
  std::wstring wideBase;
  std::wstring real;
};

// Asking for a folder's identity (volume serial and file index) costs most of
// a millisecond under Wine, more than the whole search of a folder. Only links
// can make the walk meet a folder twice, so only they are resolved: each to its
// path without links, which is compared with the roots walked so far (the
// tree's own, and every link target outside it); plain subfolders extend their
// parent's path.
struct Walk {
  std::string_view masks;
  LineList& list;
  std::vector<std::uint32_t>& attributes;
  const LeadBytes& leadBytes;
  std::vector<std::wstring> roots;
};

bool IsDotEntry(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// The folder's path with every link resolved; nothing when it cannot be opened.
std::optional<std::wstring> RealPath(const std::wstring& folder) {
  const UniqueFile handle(::CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle) return std::nullopt;
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = ::GetFinalPathNameByHandleW(handle.get(), path.data(), static_cast<DWORD>(path.size()), 0);
  if (length >= path.size()) {
    path.resize(length);
    length = ::GetFinalPathNameByHandleW(handle.get(), path.data(), static_cast<DWORD>(path.size()), 0);
  }
  if (length == 0 || length >= path.size()) return std::nullopt;
  path.resize(length);
  while (path.size() > 1 && path.back() == L'\\') path.pop_back();
  return path;
}

// True when `path` is `folder` or lies below it.
bool IsWithin(std::wstring_view path, std::wstring_view folder) {
  if (path.size() < folder.size() || !SamePathText(path.substr(0, folder.size()), folder)) return false;
  return path.size() == folder.size() || path[folder.size()] == L'\\';
}

bool IsRoot(std::wstring_view path, const Walk& walk) {
  for (const auto& root : walk.roots) {
    if (SamePathText(path, root)) return true;
  }
  return false;
}

void Search(const Folder& folder, Walk& walk);

// A subfolder, or a link to a folder: searched unless its folder is met again.
void Descend(const Folder& parent, const WIN32_FIND_DATAW& entry, const std::string& name, Walk& walk) {
  Folder child{parent.base + name + '\\', parent.wideBase + entry.cFileName + L'\\',
               parent.real + L'\\' + entry.cFileName};
  if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    // Not every reparse point leads elsewhere (cloud files do not).
    const auto target = RealPath(child.wideBase);
    if (target && !SamePathText(*target, child.real)) {
      for (const auto& root : walk.roots) {
        if (IsWithin(*target, root)) return;
      }
      walk.roots.push_back(*target);
      child.real = *target;
    }
  } else if (IsRoot(child.real, walk)) {
    return;  // the target of a link that was followed already
  }
  Search(child, walk);
}

void Search(const Folder& folder, Walk& walk) {
  // The ANSI search calls take at most MAX_PATH characters with the NUL.
  if (folder.base.size() + 1 >= MAX_PATH) return;

  WIN32_FIND_DATAW entry;
  const UniqueFind search(::FindFirstFileExW((folder.wideBase + L'*').c_str(), FindExInfoBasic, &entry,
                                             FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (!search) return;
  do {
    if (IsDotEntry(entry.cFileName)) continue;
    // A name that the code page cannot hold exactly would reach the other
    // programs as a look-alike: neither drawn nor descended.
    const auto name = ExactAnsi(entry.cFileName);
    if (!name) continue;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      Descend(folder, entry, *name, walk);
    } else if (folder.base.size() + name->size() < MAX_PATH &&
               IsCandidateImageName(*name, walk.masks, walk.leadBytes)) {
      walk.list.push_back(folder.base + *name);
      walk.attributes.push_back(entry.dwFileAttributes);
    }
  } while (::FindNextFileW(search.get(), &entry));
}

}  // namespace

void FindFiles(const std::string& dir, std::string_view masks, LineList& list, std::vector<std::uint32_t>& attributes) {
  Walk walk{masks, list, attributes, AnsiLeadBytes(), {}};
  Folder root{IncludeTrailingBackslash(dir, walk.leadBytes), {}, {}};
  root.wideBase = WideFromAnsi(root.base);
  // Without the tree's real path only the MAX_PATH bound ends a cycle of links.
  if (auto real = RealPath(root.wideBase)) {
    root.real = *real;
    walk.roots.push_back(std::move(*real));
  }
  Search(root, walk);
}
