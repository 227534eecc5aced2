#pragma once
// What the test doubles share: their settings come from the environment.

#include <windows.h>

#include <string>
#include <string_view>

#include "win/Files.h"
#include "win/UniqueHandle.h"

// The variable's value; empty when it is not set or too long.
inline std::string Environment(const char* name) {
  char value[1024] = {};
  const DWORD length = ::GetEnvironmentVariableA(name, value, sizeof value);
  return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

// Records are UTF-8, whatever the code page.
inline std::string Utf8(std::wstring_view text) {
  std::string bytes(text.size() * 3, '\0');
  bytes.resize(::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                                     static_cast<int>(bytes.size()), nullptr, nullptr));
  return bytes;
}

// Appends a record to the file the test reads afterwards.
// The file is shared for reading only, so that a test never reads half a
// record; a writer that finds it open elsewhere (a test reading it, another
// double still closing it on a loaded machine) tries again for a while
// rather than lose its record.
inline void AppendRecord(const std::string& path, const std::string& record) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    const UniqueFile file(
        ::CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr));
    if (file) {
      WriteAll(file.get(), record);
      return;
    }
    if (::GetLastError() != ERROR_SHARING_VIOLATION) return;
    ::Sleep(50);
  }
}
