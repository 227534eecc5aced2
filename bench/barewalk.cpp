// Walks a folder tree with FindFirstFileExA/FindNextFileA and nothing else, and
// prints how many files it met.
#include <windows.h>

#include <cstdio>
#include <string>

#include "win/UniqueHandle.h"

namespace {

// `base` must end with a backslash, because the star and the subfolder names are appended to it
// directly; each level's search handle stays open while its subfolders are counted.
long Walk(const std::string& base) {
  WIN32_FIND_DATAA entry;
  const UniqueFind search(::FindFirstFileExA((base + "*").c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                             nullptr, FIND_FIRST_EX_LARGE_FETCH));
  // A folder whose search fails adds nothing to the total.
  if (!search) return 0;
  long files = 0;
  do {
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // Descending into "." would search the same folder again.
      if (std::string(entry.cFileName) != "." && std::string(entry.cFileName) != "..") {
        files += Walk(base + entry.cFileName + "\\");
      }
    } else {
      ++files;
    }
  } while (::FindNextFileA(search.get(), &entry));
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::printf("%ld\n", Walk(std::string(argv[1]) + "\\"));
  return 0;
}
