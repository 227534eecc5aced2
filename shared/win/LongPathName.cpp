#include "win/Files.h"

std::string LongPathName(const std::string& path) {
  const DWORD needed = ::GetLongPathNameA(path.c_str(), nullptr, 0);
  if (needed == 0) return {};
  std::string result(needed, '\0');
  const DWORD length = ::GetLongPathNameA(path.c_str(), result.data(), needed);
  result.resize(length < needed ? length : 0);
  return result;
}
