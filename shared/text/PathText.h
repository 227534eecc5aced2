#pragma once
// Path texts in the 8-bit ANSI code page. In a double-byte code page (932, 936,
// 949, 950) the second byte of a character may be a backslash or a dot, so
// every search for one steps over whole characters.

#include <array>
#include <string>
#include <string_view>

// The bytes that open a two-byte character in one code page. The default holds
// none, as in single-byte code pages and in UTF-8, whose bytes past the first
// never fall below 0x80.
class LeadBytes {
 public:
  struct Range {
    unsigned char first;
    unsigned char last;
  };
  LeadBytes() = default;
  explicit LeadBytes(std::initializer_list<Range> ranges) {
    for (const auto& range : ranges) Add(range);
  }
  void Add(Range range) {
    for (unsigned byte = range.first; byte <= range.last; ++byte) table_[byte] = true;
  }
  bool operator()(unsigned char byte) const { return table_[byte]; }

 private:
  std::array<bool, 256> table_{};
};

// Calls `visit(offset, byte)` with the first byte of every character of the
// text; a lead byte at its very end stands alone.
template <typename Visit>
void ForEachCharacter(std::string_view text, const LeadBytes& leadBytes, Visit visit) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    visit(i, byte);
    if (leadBytes(byte)) ++i;
  }
}

// How many bytes of the text's whole characters fit into `room` bytes: a cut
// there never splits a double-byte character.
std::size_t WholeCharactersWithin(std::string_view text, std::size_t room, const LeadBytes& leadBytes);

// True when the text holds none of "*", "?" and "|".
bool IsValidPathName(std::string_view text, const LeadBytes& leadBytes);
// The same in the ANSI code page (PathText_win.cpp).
bool IsValidPathName(const std::string& text);

// Where the last `c` of the text stands as a character of its own, or npos.
std::size_t FindLastCharacter(std::string_view text, char c, const LeadBytes& leadBytes);

// The text with a backslash added unless it already ends with one
// (the empty text included, which becomes a single backslash).
std::string IncludeTrailingBackslash(std::string_view path, const LeadBytes& leadBytes);

// The folder part of a file path, up to and including its last backslash.
std::string FolderOf(std::string_view path, const LeadBytes& leadBytes);

// The name's extension, from its last dot to its end; empty without a dot.
std::string_view ExtensionOf(std::string_view name, const LeadBytes& leadBytes);

// The executable's path with the extension of its file name replaced by
// ".log", or ".log" appended where the file name has no dot.
std::string LogFileNameFor(std::string_view exePath, const LeadBytes& leadBytes);

// A path as a person types or pastes it: blanks around it and one pair of
// double quotes around it (Explorer's "Copy as path") taken off.
std::string CleanPathText(std::string_view text);
// The same, as a part of `text`.
std::string_view CleanPathView(std::string_view text);

// "X:" for "X:\...", "\\server\share" for a UNC path; empty for others.
std::string_view PathRootOf(std::string_view path, const LeadBytes& leadBytes);

// A path with backslashes for its forward slashes, taken from the install
// folder (which ends with a backslash) where it is relative: a relative path
// follows the install folder, one that starts with a single backslash its
// root, and one that names the install folder's drive without a backslash
// ("C:pics") the install folder itself. Full paths, and relative ones on
// another drive, stay as they are.
std::string AnchoredPath(std::string_view path, std::string_view installFolder, const LeadBytes& leadBytes);

// Whether GetFullPathNameA would give the path back as it is, by a test of
// its text alone: a drive's full path ("X:\...") of backslashes, none doubled,
// no "." or ".." step, no name ending with a dot or a blank, no device's name
// as its last name. False says only that Windows must be asked.
bool IsPlainFullPath(std::string_view path, const LeadBytes& leadBytes);

// A typed path as the path it names: cleaned, anchored at `installFolder`
// and in the full form Windows gives it (GetFullPathNameA: backslashes, no
// "." or "..", no trailing dots or blanks on the last name); empty for an
// empty text (PathText_win.cpp). The window's boxes and the lists the user
// writes take paths alike.
std::string PathFromText(std::string_view text, const std::string& installFolder);
