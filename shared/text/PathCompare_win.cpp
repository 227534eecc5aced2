#include "text/PathCompare.h"

#include <windows.h>

#include "text/AnsiText.h"
#include "win/Files.h"

bool SamePathText(std::string_view a, std::string_view b) {
  const std::wstring wideA = WideFromAnsi(a), wideB = WideFromAnsi(b);
  return ::CompareStringOrdinal(wideA.data(), static_cast<int>(wideA.size()), wideB.data(),
                                static_cast<int>(wideB.size()), TRUE) == CSTR_EQUAL;
}

bool SamePath(const std::string& a, const std::string& b) {
  if (SamePathText(a, b)) return true;
  return SamePathText(LongPathName(a), LongPathName(b));
}
