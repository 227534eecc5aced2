#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "LineList.h"
#include "win/Files.h"
#include "win/UniqueHandle.h"

std::string TestProgramFolder() {
  const std::string exe = ModuleFileName();
  return exe.substr(0, exe.find_last_of('\\') + 1);
}

namespace {

// Wide calls with the "\\?\" form, so that trees deeper than MAX_PATH go too.
void DeleteTreeWide(const std::wstring& path) {
  WIN32_FIND_DATAW entry;
  const UniqueFind search(::FindFirstFileW((path + L"\\*").c_str(), &entry));
  if (search) {
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring child = path + L"\\" + name;
      ::SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        DeleteTreeWide(child);
      } else {
        ::DeleteFileW(child.c_str());
      }
    } while (::FindNextFileW(search.get(), &entry));
  }
  ::RemoveDirectoryW(path.c_str());
}

}  // namespace

std::wstring LongWidePath(const std::string& path) {
  std::wstring wide(path.size(), L'\0');
  wide.resize(::MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(),
                                    static_cast<int>(wide.size())));
  return L"\\\\?\\" + wide;
}

void DeleteTree(const std::string& path) { DeleteTreeWide(LongWidePath(path)); }

void MakeFolders(const std::string& path) {
  for (std::size_t i = path.find('\\', 3); i != std::string::npos; i = path.find('\\', i + 1)) {
    ::CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
  }
  ::CreateDirectoryA(path.c_str(), nullptr);
}

std::string ScratchFolder(const std::string& name) {
  const std::string folder = TestProgramFolder() + "scratch\\" + name;
  DeleteTree(folder);
  MakeFolders(folder);
  return folder + "\\";
}

void WriteFileBytes(const std::string& path, const std::string& bytes, DWORD attributes) {
  MakeFolders(path.substr(0, path.find_last_of('\\')));
  const UniqueFile file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr));
  ASSERT_TRUE(file) << path;
  ASSERT_TRUE(WriteAll(file.get(), bytes)) << path;
}

std::string ReadFileBytes(const std::string& path) {
  return ReadWholeFile(path, FILE_SHARE_READ | FILE_SHARE_WRITE).value_or(std::string());
}

bool PathExists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void SetEnv(const char* name, const std::string& value) { ::SetEnvironmentVariableA(name, value.c_str()); }
void ClearEnv(const char* name) { ::SetEnvironmentVariableA(name, nullptr); }

std::vector<std::string> LogMessages(const std::string& logFile) {
  std::vector<std::string> messages;
  for (const auto& line : SplitLines(ReadFileBytes(logFile))) {
    const auto blanks = line.find("  ");
    messages.push_back(blanks == std::string::npos ? "<untimed> " + line : line.substr(blanks + 2));
  }
  return messages;
}

std::vector<FakeRun> ReadFakeRuns(const std::string& recordFile) {
  const LineList lines = SplitLines(ReadFileBytes(recordFile));
  std::vector<FakeRun> runs;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) runs.push_back({lines[i], lines[i + 1]});
  return runs;
}

void ConfigureFake(const FakeBehaviour& behaviour, const std::string& scratch) {
  ResetFake();
  if (!behaviour.recordFile.empty()) SetEnv("QV_FAKE_RECORD", behaviour.recordFile);
  if (!behaviour.output.empty()) {
    WriteFileBytes(scratch + "fake-output.bin", behaviour.output);
    SetEnv("QV_FAKE_OUTPUT", scratch + "fake-output.bin");
  }
  if (!behaviour.errorOutput.empty()) {
    WriteFileBytes(scratch + "fake-error.bin", behaviour.errorOutput);
    SetEnv("QV_FAKE_ERROR", scratch + "fake-error.bin");
  }
  SetEnv("QV_FAKE_EXIT", std::to_string(behaviour.exitCode));
  if (behaviour.sleepMs > 0) SetEnv("QV_FAKE_SLEEP_MS", std::to_string(behaviour.sleepMs));
}

void ResetFake() {
  for (const char* name : {"QV_FAKE_RECORD", "QV_FAKE_OUTPUT", "QV_FAKE_ERROR", "QV_FAKE_EXIT", "QV_FAKE_SLEEP_MS"}) {
    ClearEnv(name);
  }
}

DWORD Child::Wait(DWORD milliseconds) const { return ::WaitForSingleObject(process.get(), milliseconds); }

void StartProgram(const std::string& commandLine, const std::string& workingFolder, Child& child) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION created{};
  // Wine has been seen to refuse a start now and then in a fresh prefix; a
  // refusal is reported, and only a repeated one fails the test.
  constexpr int kTries = 3;
  DWORD error = 0;
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    std::string line = commandLine;
    if (::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                         workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &created)) {
      const UniqueKernelHandle thread(created.hThread);
      child.process.reset(created.hProcess);
      return;
    }
    error = ::GetLastError();
    std::fprintf(stderr, "start %d of %s failed with error %lu\n", attempt, commandLine.c_str(),
                 static_cast<unsigned long>(error));
    ::Sleep(200);
  }
  FAIL() << commandLine << " could not be started: error " << error;
}

int RunProgram(const std::string& commandLine, const std::string& workingFolder) {
  Child child;
  StartProgram(commandLine, workingFolder, child);
  if (!child.process || child.Wait() != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  return ::GetExitCodeProcess(child.process.get(), &code) ? static_cast<int>(code) : -1;
}

StoredValue TextValue(const std::string& text) { return {REG_SZ, text + '\0'}; }
StoredValue ExpandTextValue(const std::string& text) { return {REG_EXPAND_SZ, text + '\0'}; }
StoredValue DwordValue(std::uint32_t value) {
  std::string bytes(sizeof value, '\0');
  std::memcpy(bytes.data(), &value, sizeof value);
  return {REG_DWORD, bytes};
}

void StoreSetting(const char* name, const StoredValue& value) {
  UniqueKey key;
  ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Tolvenark\\Quorvane", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, key.put(), nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(::RegSetValueExA(key.get(), name, 0, value.type, reinterpret_cast<const BYTE*>(value.bytes.data()),
                             static_cast<DWORD>(value.bytes.size())),
            ERROR_SUCCESS)
      << name;
}

void ClearSettingsKey() { ::RegDeleteTreeA(HKEY_CURRENT_USER, "SOFTWARE\\Tolvenark"); }

std::string QuorshiftExe() {
  const char* unixPath = std::getenv("QUORVANE_QUORSHIFT");
  if (!unixPath || !*unixPath) return {};
  // Wine maps the Unix root to drive Z:.
  std::string path = std::string("Z:") + unixPath;
  for (auto& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}
