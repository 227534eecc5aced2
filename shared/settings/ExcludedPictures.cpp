#include "settings/ExcludedPictures.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

LineList ParseExcludedPictures(std::string_view text) {
  LineList paths;
  for (std::string_view line : SplitLines(text)) {
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
    if (!line.empty()) paths.emplace_back(line);
  }
  return paths;
}
