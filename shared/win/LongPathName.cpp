#include "win/Files.h"

std::string LongPathName(const std::string& path) {
  const DWORD needed = ::GetLongPathNameA(path.c_str(), nullptr, 0);
  if (needed == 0) return path;
  std::string result(needed, '\0');
  const DWORD length = ::GetLongPathNameA(path.c_str(), result.data(), needed);
  if (length == 0 || length >= needed) return path;
  result.resize(length);
  return result;
}
