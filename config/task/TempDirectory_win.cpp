// Only the configuration program writes the task definition to the temporary folder.
#include <windows.h>

#include "task/TempDirectory.h"
#include "text/AnsiText.h"
#include "text/PathText.h"
#include "win/Files.h"

std::string ReportedTempDirectory() {
  char path[MAX_PATH + 1] = {};
  const DWORD length = ::GetTempPathA(MAX_PATH + 1, path);
  if (length == 0 || length > MAX_PATH) return {};
  return std::string(path, length);
}

std::string GetTempDirectory() {
  const std::string reported = ReportedTempDirectory();
  // Windows names TMP's folder whether or not it is there.
  if (reported.empty() || !DirectoryExists(reported)) return {};
  return IncludeTrailingBackslash(LongPathName(reported), AnsiLeadBytes());
}
