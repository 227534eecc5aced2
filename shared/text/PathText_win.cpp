#include "text/PathText.h"

#include "text/AnsiText.h"
#include "win/Files.h"

bool IsValidPathName(const std::string& text) { return IsValidPathName(text, AnsiLeadBytes()); }

std::string PathFromText(std::string_view text, const std::string& installFolder) {
  const std::string cleaned = CleanPathText(text);
  if (cleaned.empty()) return {};
  // Anchored first: GetFullPathNameA alone would take a relative path from the
  // program's current folder, which the user neither sees nor chose.
  return FullPathName(AnchoredPath(cleaned, installFolder, AnsiLeadBytes()));
}
