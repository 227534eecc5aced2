// Only the configuration program writes the task definition to the temporary folder.
#include <windows.h>

#include "AnsiText.h"
#include "MyTypes.h"
#include "PathText.h"

std::string GetTempDirectory() {
  char path[MAX_PATH + 1] = {};
  const DWORD length = ::GetTempPathA(MAX_PATH + 1, path);
  if (length == 0 || length > MAX_PATH) return {};
  return IncludeTrailingBackslash(LongPathName(std::string(path, length)), AnsiLeadBytes());
}
