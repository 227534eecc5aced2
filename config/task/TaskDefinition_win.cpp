// Only the configuration program writes the task definition.
#include <windows.h>

#include "task/TaskDefinition.h"
#include "win/Files.h"
#include "win/WinError.h"

std::string CreateTaskXml(const std::string& fileName, const std::string& userName, const std::string& account,
                          const std::string& command, const std::string& sid) {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  const std::string xml =
      BuildTaskXml({now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond}, userName, account, command,
                   sid);
  if (!WriteNewFile(fileName, xml)) throw WinError("Cannot write file \"" + fileName + "\"", ::GetLastError());
  return xml;
}
