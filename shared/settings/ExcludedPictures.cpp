#include "settings/ExcludedPictures.h"

// A tilde is below 0x80 but may be the trail byte of a double-byte character
// (code page 932): such a path is asked for nothing but its long form, which
// is the path itself.
bool MayHoldShortName(std::string_view path) { return path.find('~') != std::string_view::npos; }
