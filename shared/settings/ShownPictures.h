#pragma once
// The pictures shown in the present round of "Every picture once, then
// again": a plain text file in the local data folder, one full path a line in
// the ANSI code page, as the list of excluded pictures. A run appends the
// picture it set; the first picture of a new round replaces the list.

#include <optional>
#include <string>
#include <string_view>

#include "settings/ExcludedPictures.h"
#include "text/LineList.h"

inline constexpr const char* kShownPicturesFile = "Shown.txt";

// No path is longer than this; a line that runs on past it is no path, and is
// dropped rather than held.
inline constexpr std::size_t kLongestListLine = 65536;

// A list's text taken in pieces, so that a long list is never held whole:
// each piece gives the paths of the lines it ends (as the list of excluded pictures
// reads them), and Finish the last one, where the text does not end with a
// line break.
class ListLineFeed {
 public:
  LineList Feed(std::string_view piece);
  LineList Finish();

 private:
  std::string pending_;
  bool overlong_ = false;
};

// The same kind of set as the excluded pictures': paths compared as Windows
// compares them.
using ShownPictureSet = ExcludedPictureSet;

// "%LOCALAPPDATA%\Quorvane\Shown.txt"; nothing when the local data folder
// cannot be had.
std::optional<std::string> ShownPicturesFile();

// The pictures shown in this round below the folder `within` (its long form,
// with its trailing backslash), each by its path below it: only they can be
// drawn again, and a round of 100,000 pictures is kept by its short names.
// None when there is no such file. A list that cannot be read writes one line
// to `logFile` and gives nothing.
std::optional<ShownPictureSet> ReadShownPictures(const std::string& within, const std::string& logFile);

// Adds `longPath` at the end of the list (a new round: the list holds it
// alone). A list that cannot be written writes one line to `logFile`; false then.
bool RecordShownPicture(const std::string& longPath, bool newRound, const std::string& logFile);
