// Both programs compare and record paths in their long form.
#include <windows.h>

#include "MyTypes.h"
#include "win/UniqueHandle.h"

// Without GetLongPathNameA the path comes back unchanged; a path that cannot be resolved gives an
// empty text.
std::string LongPathName(const std::string& path) {
  using Fn = DWORD(WINAPI*)(LPCSTR, LPSTR, DWORD);
  const UniqueModule kernel32(::LoadLibraryA("kernel32.dll"));
  const auto getLongPathName =
      kernel32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(kernel32.get(), "GetLongPathNameA")))
               : nullptr;
  if (!getLongPathName) return path;
  const DWORD needed = getLongPathName(path.c_str(), nullptr, 0);
  if (needed == 0) return {};
  std::string result(needed, '\0');
  const DWORD length = getLongPathName(path.c_str(), result.data(), needed);
  // The first call counts the terminating null, the second does not: 13, then 12. A length of 13
  // or more means the buffer no longer sufficed.
  result.resize(length < needed ? length : 0);
  return result;
}
