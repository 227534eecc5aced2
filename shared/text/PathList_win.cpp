#include "text/PathList.h"

#include "text/PathText.h"
#include "win/Files.h"

LineList FullPathsOf(const PathListText& text, const std::string& installFolder) {
  LineList paths = PathTextsOf(text);
  // GetFullPathNameA looks at no disk, but a long list of full paths as
  // Windows writes them need not ask it at all.
  const LeadBytes& leadBytes = AnsiLeadBytes();
  for (std::string& path : paths) {
    if (!IsPlainFullPath(path, leadBytes)) path = FullPathName(AnchoredPath(path, installFolder, leadBytes));
  }
  return paths;
}
