#include "settings/ShownPictures.h"

#include "text/PathText.h"

namespace {

// The paths of a piece that ends with a line break: blanks and quotes around
// each dropped, as the list of excluded pictures takes its lines.
LineList PathsOf(std::string_view text) {
  LineList lines;
  for (std::string_view line : SplitLines(text)) {
    line = CleanPathView(line);
    if (!line.empty() && line.size() <= kLongestListLine) lines.emplace_back(line);
  }
  return lines;
}

}  // namespace

LineList ListLineFeed::Feed(std::string_view piece) {
  const std::size_t end = piece.find_last_of("\r\n");
  if (end == std::string_view::npos) {
    if (!overlong_) pending_.append(piece);
    if (pending_.size() > kLongestListLine) {
      pending_.clear();
      overlong_ = true;
    }
    return {};
  }
  LineList lines;
  if (!overlong_) {
    pending_.append(piece.substr(0, end + 1));
    lines = PathsOf(pending_);
  } else {
    // The overlong line ends at the piece's first break; what follows is whole.
    const std::size_t first = piece.find_first_of("\r\n");
    lines = PathsOf(piece.substr(first, end + 1 - first));
  }
  pending_.assign(piece.substr(end + 1));
  overlong_ = false;
  if (pending_.size() > kLongestListLine) {
    pending_.clear();
    overlong_ = true;
  }
  return lines;
}

LineList ListLineFeed::Finish() {
  LineList lines = overlong_ ? LineList{} : PathsOf(pending_);
  pending_.clear();
  overlong_ = false;
  return lines;
}
