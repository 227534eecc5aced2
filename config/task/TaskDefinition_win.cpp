// Only the configuration program writes the task definition.
#include <windows.h>

#include <utility>

#include "task/TaskDefinition.h"
#include "win/Files.h"
#include "win/WinError.h"

WrittenTaskXml WriteTaskXml(const std::string& fileName, const std::string& userName, const std::string& account,
                            const std::string& command, const std::string& sid) {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  WrittenTaskXml written{BuildTaskXml({now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond}, userName,
                                      account, command, sid)};
  // A short write can fail without a last error: it is a failure all the same.
  if (!WriteNewFile(fileName, written.xml)) written.error = ::GetLastError() ? ::GetLastError() : ERROR_WRITE_FAULT;
  return written;
}

std::string CreateTaskXml(const std::string& fileName, const std::string& userName, const std::string& account,
                          const std::string& command, const std::string& sid) {
  WrittenTaskXml written = WriteTaskXml(fileName, userName, account, command, sid);
  if (written.error != 0) throw WinError("Cannot write file \"" + fileName + "\"", written.error);
  return std::move(written.xml);
}
