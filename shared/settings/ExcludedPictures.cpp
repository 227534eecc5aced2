#include "settings/ExcludedPictures.h"

// A tilde is below 0x80 but may be the trail byte of a double-byte character
// (code page 932): such a path is asked for nothing but its long form, which
// is the path itself.
bool MayHoldShortName(std::string_view path) { return path.find('~') != std::string_view::npos; }

bool SurelyOutside(std::string_view path, std::string_view base) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < base.size(); ++i) {
    if (i == path.size()) return true;
    // Up to here both are the same ASCII characters, so both stand at the same character.
    if (static_cast<unsigned char>(path[i]) > 0x7F || static_cast<unsigned char>(base[i]) > 0x7F) return false;
    if (lower(path[i]) != lower(base[i])) return true;
  }
  return false;
}
