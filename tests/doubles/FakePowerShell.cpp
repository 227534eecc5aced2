// Stands in for powershell.exe in the tests. Driven by environment variables:
//   QV_FAKE_RECORD     file to which it appends what it was started with
//   QV_FAKE_OUTPUT     file whose bytes it writes to standard output
//   QV_FAKE_ERROR      file whose bytes it writes to standard error
//   QV_FAKE_EXIT       its exit code (default 0)
//   QV_FAKE_SLEEP_MS   how long it waits after recording, before writing
//   QV_FAKE_WAIT_FOR   a file whose coming it waits for after recording (two
//                      minutes at most), so that a test decides when it goes on
//   QV_FAKE_SPAWN      when set, it first starts a copy of itself that only sleeps
//   QV_FAKE_ONLY_FOR   when set, it writes and exits as told only where its command
//                      line holds this text; any other run it only records, and ends with 0
// A record is five lines in UTF-8, whatever the code page: the command line
// as the program received it in UTF-16, its working folder, its own path,
// "console" or "no console", and the process id of the copy it started (or 0).
#include <windows.h>

#include <cstdlib>
#include <string>

#include "DoubleSupport.h"
#include "win/Files.h"
#include "win/UniqueHandle.h"

namespace {

std::wstring CurrentFolder() {
  wchar_t folder[1024] = {};
  ::GetCurrentDirectoryW(1024, folder);
  return folder;
}

std::wstring OwnPath() {
  wchar_t path[1024] = {};
  ::GetModuleFileNameW(nullptr, path, 1024);
  return path;
}

// A copy of this program that sleeps as long as this one is told to.
DWORD StartSleepingCopy() {
  ::SetEnvironmentVariableA("QV_FAKE_SPAWN", nullptr);
  ::SetEnvironmentVariableA("QV_FAKE_RECORD", nullptr);
  std::wstring commandLine = L"\"" + OwnPath() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION created{};
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &created)) {
    return 0;
  }
  const UniqueKernelHandle process(created.hProcess), thread(created.hThread);
  return created.dwProcessId;
}

void Record(const std::string& path, DWORD copy) {
  const std::string record = Utf8(::GetCommandLineW()) + "\r\n" + Utf8(CurrentFolder()) + "\r\n" + Utf8(OwnPath()) +
                             "\r\n" + (::GetConsoleWindow() ? "console" : "no console") + "\r\n" +
                             std::to_string(copy) + "\r\n";
  AppendRecord(path, record);
}

void Copy(const std::string& source, DWORD standardHandle) {
  if (!source.empty())
    WriteAll(::GetStdHandle(standardHandle), ReadWholeFile(source, FILE_SHARE_READ).value_or(std::string()));
}

}  // namespace

int main() {
  const auto record = Environment("QV_FAKE_RECORD");
  const DWORD copy = Environment("QV_FAKE_SPAWN").empty() ? 0 : StartSleepingCopy();
  if (!record.empty()) Record(record, copy);
  if (const auto only = Environment("QV_FAKE_ONLY_FOR");
      !only.empty() && Utf8(::GetCommandLineW()).find(only) == std::string::npos) {
    return 0;
  }
  if (const auto sleep = Environment("QV_FAKE_SLEEP_MS"); !sleep.empty()) ::Sleep(std::atoi(sleep.c_str()));
  if (const auto release = Environment("QV_FAKE_WAIT_FOR"); !release.empty()) {
    for (int i = 0; i < 2400 && ::GetFileAttributesA(release.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) ::Sleep(50);
  }
  Copy(Environment("QV_FAKE_OUTPUT"), STD_OUTPUT_HANDLE);
  Copy(Environment("QV_FAKE_ERROR"), STD_ERROR_HANDLE);
  return std::atoi(Environment("QV_FAKE_EXIT").c_str());
}
