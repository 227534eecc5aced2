#pragma once
// What the test doubles share: their settings come from the environment.

#include <windows.h>

#include <string>

#include "win/Files.h"
#include "win/UniqueHandle.h"

// The variable's value; empty when it is not set or too long.
inline std::string Environment(const char* name) {
  char value[1024] = {};
  const DWORD length = ::GetEnvironmentVariableA(name, value, sizeof value);
  return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

// Appends a record to the file the test reads afterwards.
inline void AppendRecord(const std::string& path, const std::string& record) {
  const UniqueFile file(
      ::CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr));
  if (file) WriteAll(file.get(), record);
}
