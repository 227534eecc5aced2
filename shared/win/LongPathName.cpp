/*
 * Asks Windows for a path's long form and falls back to the path as given when the answer is
 * empty.
 */
#include "win/Files.h"

std::string LongPathName(const std::string& path) {
  std::string result =
      TextFromSizedCall([&](char* buffer, DWORD size) { return ::GetLongPathNameA(path.c_str(), buffer, size); });
  return result.empty() ? path : result;
}
