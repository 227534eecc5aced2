// Only the configuration program writes the task definition to the temporary folder.
#include <windows.h>

#include "task/TempDirectory.h"
#include "text/AnsiText.h"
#include "text/PathText.h"
#include "win/Files.h"

std::string ReportedTempDirectory() {
  std::string path = TextFromSizedCall([](char* buffer, DWORD size) { return ::GetTempPathA(size, buffer); });
  // Longer than the ANSI file calls take: no file could be written there.
  if (path.size() > MAX_PATH) return {};
  return path;
}

std::string GetTempDirectory() {
  const std::string reported = ReportedTempDirectory();
  // Windows names TMP's folder whether or not it is there.
  if (reported.empty() || !DirectoryExists(reported)) return {};
  return IncludeTrailingBackslash(LongPathName(reported), AnsiLeadBytes());
}
