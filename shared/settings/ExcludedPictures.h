#pragma once
// The pictures the user never wants drawn again ("Not This One"): a plain
// text file in the local data folder, one path a line, that the user may also
// edit, in any encoding Notepad saves and as Explorer copies a path
// (text/PathList.h). It rules only the random draw: a picture chosen by name
// is set whatever the list says.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "text/LineList.h"

inline constexpr const char* kExcludedPicturesFile = "Excluded.txt";

// Whether a path may hold a short (8.3) name, which Windows makes with a
// tilde: only such a path needs its long form asked of the disk.
bool MayHoldShortName(std::string_view path);

// Whether `path` surely lies outside the folder `base` (which ends with a
// backslash), by its ASCII start alone: the two differ there in more than
// ASCII letter case, or `path` ends first. False says only that the texts
// must be compared in full (beyond ASCII, letter case is the system's to
// fold, and a DBCS character has its own bytes).
bool SurelyOutside(std::string_view path, std::string_view base);

// The list's file: "%LOCALAPPDATA%\Quorvane\Excluded.txt"; nothing when the
// local data folder cannot be had.
std::optional<std::string> ExcludedPicturesFile();

// The list as it stands: the full path of each line that names one, a
// relative one taken from `installFolder` (FullPathsOf); empty when there is
// no such file. A list that cannot be read (a folder of its name, a file held
// or refused) writes one line to `logFile` and gives nothing: it excludes
// nothing.
std::optional<LineList> ReadExcludedPictures(const std::string& installFolder, const std::string& logFile);

// The same, for a draw from the folder whose long form is `longBase` (ending
// with a backslash): only the lines that may name a picture below it are
// converted and made full, the others left out by their text alone.
std::optional<LineList> ReadExcludedPicturesBelow(std::string_view longBase, const std::string& installFolder,
                                                  const std::string& logFile);

// The distinct pictures the list names, as ExcludedPictureSet compares them;
// nothing (and one line to `logFile`) where it cannot be read.
std::optional<std::size_t> CountExcludedPictures(const std::string& installFolder, const std::string& logFile);

// Adds `picture` in its long form as a last line, in the file's encoding and
// line ends, unless the list names it already; every line the user wrote
// stays as it was, and the file is replaced whole. A list that cannot be
// read or written writes one line to `logFile` and stays as it was; false
// then.
bool ExcludePicture(const std::string& picture, const std::string& installFolder, const std::string& logFile);

// Empties the list; false, with one line to `logFile`, where it cannot.
bool ClearExcludedPictures(const std::string& logFile);

// Whether paths are on the list, compared as Windows compares paths: letter
// case ignored, a short name the user wrote in its long form. Built once for
// a draw, it answers each candidate without a look at the disk; building it
// asks the disk only for the long form of each folder (and of each picture)
// whose listed path may hold a short name, once a folder.
class ExcludedPictureSet {
 public:
  // Every listed path (full paths, as ReadExcludedPictures gives them).
  explicit ExcludedPictureSet(const LineList& paths);
  // A path this program wrote in its long form: taken as it is, with no look at the disk.
  void InsertLongForm(std::string_view longPath);
  // Only those below the folder whose long form is `longBase` (ending with a
  // backslash): the others cannot be drawn from it, and cost no look-up.
  ExcludedPictureSet(const LineList& paths, std::string_view longBase);
  // `longPath` in its long form, as a walk of the folders names it.
  bool Contains(std::string_view longPath) const;
  bool Empty() const { return keys_.empty(); }
  // The distinct pictures listed, as compared.
  std::size_t Size() const { return keys_.size(); }

 private:
  struct Base {
    std::string_view text;
    std::wstring key;
  };
  void Add(const std::string& path, const Base* base);

  std::unordered_set<std::wstring> keys_;
  // The key of the path Contains is asked about: a draw asks of thousands.
  mutable std::wstring probe_;
  // The long form of each folder asked so far, by its listed text.
  std::unordered_map<std::string, std::string> longFolders_;
};
