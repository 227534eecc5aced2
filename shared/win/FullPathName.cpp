/*
 * Makes a full path with GetFullPathNameA, asking a second time when MAX_PATH bytes are too few.
 */
#include "win/Files.h"

std::string FullPathName(const std::string& path) {
  std::string full(MAX_PATH, '\0');
  DWORD length = ::GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  // A short buffer is answered with the size needed, NUL included: 300 characters give 301, and
  // the second call then returns 300.
  if (length >= full.size()) {
    full.resize(length);
    length = ::GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  // The result can still be too long if the current folder changed between the calls.
  if (length == 0 || length >= full.size()) return path;
  full.resize(length);
  return full;
}
