#include "text/PathList.h"

#include "text/PathText.h"
#include "win/Files.h"

LineList FullPathsOf(const PathListText& text, const std::string& installFolder) {
  LineList paths = PathTextsOf(text);
  // GetFullPathNameA looks at no disk: a long list costs no look-up here.
  for (std::string& path : paths) path = FullPathName(AnchoredPath(path, installFolder, AnsiLeadBytes()));
  return paths;
}
