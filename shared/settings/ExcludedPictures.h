#pragma once
// The pictures the user never wants drawn again ("Not This One"): a plain
// text file in the local data folder, one full path a line in the ANSI code
// page, that the user may also edit. It rules only the random draw: a picture
// chosen by name is set whatever the list says.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "text/LineList.h"

inline constexpr const char* kExcludedPicturesFile = "Excluded.txt";

// The paths a list's text names, one a line (ended by CR LF, LF or CR), with
// the blanks around each taken off; empty lines name none.
LineList ParseExcludedPictures(std::string_view text);

// The list's file: "%LOCALAPPDATA%\Quorvane\Excluded.txt"; nothing when the
// local data folder cannot be had.
std::optional<std::string> ExcludedPicturesFile();

// The list as it stands: empty when there is no such file. A list that cannot
// be read (a folder of its name, a file held or refused) writes one line to
// `logFile` and gives nothing: it excludes nothing.
std::optional<LineList> ReadExcludedPictures(const std::string& logFile);

// Adds `picture` in its long form, unless the list names it already. A list
// that cannot be read or written writes one line to `logFile` and stays as it
// was; false then.
bool ExcludePicture(const std::string& picture, const std::string& logFile);

// Empties the list; false, with one line to `logFile`, where it cannot.
bool ClearExcludedPictures(const std::string& logFile);

// Whether paths are on the list, compared as Windows compares paths: each
// listed path in its long form, letter case ignored. Built once for a draw,
// it answers each candidate without a look at the disk.
class ExcludedPictureSet {
 public:
  explicit ExcludedPictureSet(const LineList& paths);
  // A path this program wrote in its long form: taken as it is, with no look at the disk.
  void InsertLongForm(std::string_view longPath);
  // `longPath` in its long form, as a walk of the folders names it.
  bool Contains(std::string_view longPath) const;
  bool Empty() const { return keys_.empty(); }

 private:
  std::unordered_set<std::wstring> keys_;
  // The key of the path Contains is asked about: a draw asks of thousands.
  mutable std::wstring probe_;
};
