/*
 * Splits text in one pass and joins it again; the joined text always uses CR LF, whatever ended
 * the lines before.
 */
#include "text/LineList.h"

LineList SplitLines(std::string_view text) {
  LineList lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines.emplace_back(text.substr(start, i - start));
    // CR LF is skipped as one end, so "a\r\n\r\nb" gives "a", "" and "b".
    i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
    start = i;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::string JoinLines(const LineList& lines) {
  std::string joined;
  for (const auto& line : lines) {
    joined += line;
    joined += "\r\n";
  }
  return joined;
}
