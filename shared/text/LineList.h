#pragma once
// Line lists: the captured output of a child program, split into lines.

#include <string>
#include <string_view>
#include <vector>

using LineList = std::vector<std::string>;

// A line ends at CR LF, a lone CR or a lone LF (so LF CR is two line ends);
// a break at the very end of the text starts no further line.
LineList SplitLines(std::string_view text);

// Every line followed by CR LF, the last one included.
std::string JoinLines(const LineList& lines);
