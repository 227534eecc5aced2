#include "text/PathCompare.h"

#include <windows.h>

#include "text/AnsiText.h"
#include "win/Files.h"

// A failed comparison returns 0, not CSTR_EQUAL, and so counts as different.
bool SamePathText(std::wstring_view a, std::wstring_view b) {
  return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

bool SamePathText(std::string_view a, std::string_view b) { return SamePathText(WideFromAnsi(a), WideFromAnsi(b)); }

bool SamePath(const std::string& a, const std::string& b) {
  // Equal texts settle it at once, sparing the look-up of both long names.
  if (SamePathText(a, b)) return true;
  return SamePathText(LongPathName(a), LongPathName(b));
}
