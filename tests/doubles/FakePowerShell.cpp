// Stands in for powershell.exe in the tests. Driven by environment variables:
//   QV_FAKE_RECORD     file to which it appends its command line and working folder
//   QV_FAKE_OUTPUT     file whose bytes it writes to standard output
//   QV_FAKE_ERROR      file whose bytes it writes to standard error
//   QV_FAKE_EXIT       its exit code (default 0)
//   QV_FAKE_SLEEP_MS   how long it waits after recording, before writing
#include <windows.h>

#include <cstdlib>
#include <string>

#include "win/Files.h"
#include "win/UniqueHandle.h"

namespace {

std::string Environment(const char* name) {
  char value[1024] = {};
  const DWORD length = ::GetEnvironmentVariableA(name, value, sizeof value);
  return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

void Record(const std::string& path) {
  char folder[MAX_PATH] = {};
  ::GetCurrentDirectoryA(sizeof folder, folder);
  const UniqueFile file(
      ::CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr));
  if (file) WriteAll(file.get(), std::string(::GetCommandLineA()) + "\r\n" + folder + "\r\n");
}

void Copy(const std::string& source, DWORD standardHandle) {
  if (!source.empty())
    WriteAll(::GetStdHandle(standardHandle), ReadWholeFile(source, FILE_SHARE_READ).value_or(std::string()));
}

}  // namespace

int main() {
  if (const auto record = Environment("QV_FAKE_RECORD"); !record.empty()) Record(record);
  if (const auto sleep = Environment("QV_FAKE_SLEEP_MS"); !sleep.empty()) ::Sleep(std::atoi(sleep.c_str()));
  Copy(Environment("QV_FAKE_OUTPUT"), STD_OUTPUT_HANDLE);
  Copy(Environment("QV_FAKE_ERROR"), STD_ERROR_HANDLE);
  return std::atoi(Environment("QV_FAKE_EXIT").c_str());
}
