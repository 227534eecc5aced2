#pragma once
// List files as Notepad saves them, for the tests of the lists the user edits.

#include <string>
#include <string_view>

inline const std::string kUtf8Mark = "\xEF\xBB\xBF";

// The bytes Notepad writes for a text saved as "Unicode" (little endian) or
// "Unicode big endian", with their mark.
inline std::string Utf16File(std::u16string_view text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

// An ASCII text as UTF-16 units.
inline std::u16string Utf16Of(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }
