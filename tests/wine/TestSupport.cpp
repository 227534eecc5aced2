/*
 * Shared helpers for the tests under Wine: they build and delete folder trees, start programs,
 * steer the fakes and read back what those recorded, and prepare registry keys. The fakes are
 * steered through environment variables of the test process, which a child inherits at its start,
 * so a Configure call must come before the program is started. Folder links and screenshots are
 * made by Unix programs that cannot be waited for, so those helpers poll until the result shows. A
 * failed ASSERT in a helper returns from that helper alone, and its caller runs on.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "GoldenCommandLines.h"
#include "PowerShellQuoting.h"
#include "WindowDriver.h"
#include "lockscreen/LockScreenMode.h"
#include "lockscreen/PowerShellCommands.h"
#include "process/Wow64Guard.h"
#include "settings/ExcludedPictures.h"
#include "text/AnsiText.h"
#include "text/LineList.h"
#include "win/Files.h"
#include "win/UniqueHandle.h"
#include "win/WinRtInterfaces.h"

// The result keeps its trailing backslash, so that a name can be appended directly.
std::string TestProgramFolder() {
  const std::string exe = ModuleFileName();
  return exe.substr(0, exe.find_last_of('\\') + 1);
}

namespace {

// Wine starts a Unix program named by its Z: path, but hands back no handle
// to wait on: the caller waits for the program's work to show instead.
void StartUnixProgram(std::wstring commandLine) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION created{};
  if (::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &created)) {
    // Where handles do come back, they are closed at once. A failed start is not reported here;
    // the caller notices when the awaited result does not appear.
    const UniqueKernelHandle process(created.hProcess), thread(created.hThread);
  }
}

// The Unix path of a "\\?\Z:\..." or "Z:\..." path, in the form of the wide calls.
std::wstring UnixPath(std::wstring path) {
  // For example "\\?\Z:\tmp\a\" loses its prefix, then its drive, and ends as "/tmp/a". A root "/"
  // keeps its slash.
  if (path.rfind(L"\\\\?\\", 0) == 0) path.erase(0, 4);
  path.erase(0, 2);  // the drive
  for (auto& c : path) {
    if (c == L'\\') c = L'/';
  }
  while (path.size() > 1 && path.back() == L'/') path.pop_back();
  return path;
}

// Polls every 20 ms, 100 times, so about two seconds at most. False means that the path was still
// not in the wanted state.
bool WaitForAttributes(const std::wstring& path, bool present) {
  for (int i = 0; i < 100; ++i) {
    if ((::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) == present) return true;
    ::Sleep(20);
  }
  return false;
}

// Neither RemoveDirectoryW nor DeleteFileW removes a Unix link to a folder under Wine.
void RemoveFolderLink(const std::wstring& link) {
  // Without -r, rm takes away the link and leaves the folder behind it alone.
  StartUnixProgram(L"Z:\\bin\\rm \"" + UnixPath(link) + L"\"");
  // The link has to be gone before DeleteTreeWide removes the parent, as RemoveDirectoryW refuses
  // a folder that is not empty.
  WaitForAttributes(link, false);
}

// Wide calls with the "\\?\" form, so that trees deeper than MAX_PATH go too.
// Links are removed, never followed.
void DeleteTreeWide(const std::wstring& path) {
  WIN32_FIND_DATAW entry;
  // A path that does not exist gives no search handle and the function then ends quietly, so
  // callers may delete what was not there.
  const UniqueFind search(::FindFirstFileW((path + L"\\*").c_str(), &entry));
  if (search) {
    do {
      const std::wstring name = entry.cFileName;
      // Following these two entries would recurse into the same folder or climb out of the tree.
      if (name == L"." || name == L"..") continue;
      const std::wstring child = path + L"\\" + name;
      ::SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
      // Must be tested before the directory bit: a link to a folder carries both, and recursing
      // into it would delete the files of its target.
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        RemoveFolderLink(child);
      } else if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        DeleteTreeWide(child);
      } else {
        ::DeleteFileW(child.c_str());
      }
    } while (::FindNextFileW(search.get(), &entry));
  }
  ::RemoveDirectoryW(path.c_str());
}

}  // namespace

// Windows takes a path with this prefix as it stands, so it must be absolute and use backslashes,
// without "." or ".." parts.
std::wstring LongWidePath(const std::string& path) { return L"\\\\?\\" + WideFromAnsi(path); }

void DeleteTree(const std::string& path) { DeleteTreeWide(LongWidePath(path)); }

void MakeFolders(const std::string& path) {
  const std::wstring wide = WideFromAnsi(path);
  // The search starts behind the drive's "D:\". For "D:\a\b" the loop creates "D:\a" and the call
  // after it "D:\a\b". A folder that already exists just makes its call fail, which is ignored.
  for (std::size_t i = wide.find(L'\\', 3); i != std::wstring::npos; i = wide.find(L'\\', i + 1)) {
    ::CreateDirectoryW(wide.substr(0, i).c_str(), nullptr);
  }
  ::CreateDirectoryW(wide.c_str(), nullptr);
}

void MakeFolderLink(const std::string& link, const std::string& target) {
  const std::wstring wideLink = WideFromAnsi(link);
  // UnixPath drops the drive letter, and what remains is a valid Unix path only for drive Z:,
  // which maps the Unix root.
  ASSERT_TRUE(link.rfind("Z:", 0) == 0 && target.rfind("Z:", 0) == 0) << link << " -> " << target;
  // ln takes the target first and the new link second, the reverse of this function's parameters.
  StartUnixProgram(L"Z:\\bin\\ln -s \"" + UnixPath(WideFromAnsi(target)) + L"\" \"" + UnixPath(wideLink) + L"\"");
  ASSERT_TRUE(WaitForAttributes(wideLink, true)) << "no link " << link;
}

// Empties the folder left by an earlier run and makes it anew. Two tests that use the same name
// share one folder, so the later call wipes the files of the earlier.
std::string ScratchFolder(const std::string& name) {
  const std::string folder = TestProgramFolder() + "scratch\\" + name;
  DeleteTree(folder);
  MakeFolders(folder);
  return folder + "\\";
}

void WriteFileBytes(const std::string& path, const std::string& bytes, DWORD attributes) {
  MakeFolders(FolderOf(path, AnsiLeadBytes()));
  // CREATE_ALWAYS replaces the content of an existing file, and the share mode of 0 keeps others
  // out until the handle closes at the end of the function.
  const UniqueFile file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr));
  ASSERT_TRUE(file) << path;
  ASSERT_TRUE(WriteAll(file.get(), bytes)) << path;
}

// Sharing for writing lets a test read a record while a program still has it open. A file that
// cannot be read gives the same empty string as an empty one.
std::string ReadFileBytes(const std::string& path) {
  return ReadWholeFile(path, FILE_SHARE_READ | FILE_SHARE_WRITE).value_or(std::string());
}

bool PathExists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void SetEnv(const char* name, const std::string& value) { ::SetEnvironmentVariableA(name, value.c_str()); }
// A null value deletes the variable, so that programs started later do not inherit it.
void ClearEnv(const char* name) { ::SetEnvironmentVariableA(name, nullptr); }

std::vector<std::string> LogMessages(const std::string& logFile) {
  std::vector<std::string> messages;
  for (const auto& line : SplitLines(ReadFileBytes(logFile))) {
    // The first pair of blanks ends the time stamp; later pairs belong to the message. A line
    // without one is marked instead of dropped, so that a comparison with the expected messages
    // fails visibly.
    const auto blanks = line.find("  ");
    messages.push_back(blanks == std::string::npos ? "<untimed> " + line : line.substr(blanks + 2));
  }
  return messages;
}

std::vector<std::string> SchtasksRuns(const std::string& recordFile) {
  std::vector<std::string> runs;
  for (const auto& line : SplitLines(ReadFileBytes(recordFile))) {
    // These lines are notes among the recorded runs; what is left is one entry for each run.
    // SchtasksWakes counts the "woke" notes.
    if (line != "write allowed" && line != "write refused" && line != "no file" && line != "woke") runs.push_back(line);
  }
  return runs;
}

std::size_t SchtasksWakes(const std::string& recordFile) {
  const LineList lines = SplitLines(ReadFileBytes(recordFile));
  return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), "woke"));
}

namespace {

std::wstring FromUtf8(const std::string& text) {
  // UTF-16 needs at most as many units as UTF-8 has bytes, so one conversion into a buffer of that
  // size is enough. A two-byte "é" gives one unit, and the resize cuts off the rest.
  std::wstring wide(text.size(), L'\0');
  wide.resize(::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                    static_cast<int>(wide.size())));
  return wide;
}

std::string AnsiFromUtf8(const std::string& text) { return ExactAnsi(FromUtf8(text)).value_or("<not ANSI>"); }

}  // namespace

std::vector<FakeRun> ReadFakeRuns(const std::string& recordFile) {
  const LineList lines = SplitLines(ReadFileBytes(recordFile));
  std::vector<FakeRun> runs;
  // A run takes five lines. The condition leaves out an incomplete record at the end, such as one
  // still being written: of 12 lines, those from 0 and from 5 are read and the last two are
  // skipped.
  for (std::size_t i = 0; i + 4 < lines.size(); i += 5) {
    // The command line is kept in both forms, because the ANSI one turns into "<not ANSI>" when a
    // character has no exact counterpart.
    runs.push_back({AnsiFromUtf8(lines[i]), FromUtf8(lines[i]), AnsiFromUtf8(lines[i + 1]),
                    AnsiFromUtf8(lines[i + 2]), lines[i + 3] == "console",
                    static_cast<DWORD>(std::strtoul(lines[i + 4].c_str(), nullptr, 10))});
  }
  return runs;
}

void ConfigureFake(const FakeBehaviour& behaviour, const std::string& scratch) {
  // Clears what an earlier test set, since the lines below set most variables only when the
  // behaviour asks for them.
  ResetFake();
  if (!behaviour.recordFile.empty()) SetEnv("QV_FAKE_RECORD", behaviour.recordFile);
  if (!behaviour.output.empty()) {
    // The output goes through a file because an environment variable ends at its first zero byte.
    // The scratch path must end in a backslash, as the name is appended directly.
    WriteFileBytes(scratch + "fake-output.bin", behaviour.output);
    SetEnv("QV_FAKE_OUTPUT", scratch + "fake-output.bin");
  }
  if (!behaviour.errorOutput.empty()) {
    WriteFileBytes(scratch + "fake-error.bin", behaviour.errorOutput);
    SetEnv("QV_FAKE_ERROR", scratch + "fake-error.bin");
  }
  SetEnv("QV_FAKE_EXIT", std::to_string(behaviour.exitCode));
  if (behaviour.sleepMs > 0) SetEnv("QV_FAKE_SLEEP_MS", std::to_string(behaviour.sleepMs));
  if (!behaviour.waitFor.empty()) SetEnv("QV_FAKE_WAIT_FOR", behaviour.waitFor);
  if (behaviour.spawn) SetEnv("QV_FAKE_SPAWN", "1");
}

void ResetFake() {
  // Has to list each variable that ConfigureFake sets; one left out would carry over into later
  // tests of the same process.
  for (const char* name : {"QV_FAKE_RECORD", "QV_FAKE_OUTPUT", "QV_FAKE_ERROR", "QV_FAKE_EXIT", "QV_FAKE_SLEEP_MS",
                           "QV_FAKE_WAIT_FOR", "QV_FAKE_SPAWN"}) {
    ClearEnv(name);
  }
}

namespace {

// Serves both as the file name to register and as the module name by which FakeRuntimeLiveObjects
// finds the loaded DLL.
constexpr const char* kFakeRuntimeDll = "FakeLockScreenRuntime.dll";

std::wstring ActivatableClassKey(const wchar_t* className) {
  return std::wstring(L"Software\\Microsoft\\WindowsRuntime\\ActivatableClassId\\") + className;
}

}  // namespace

void RegisterFakeRuntime() {
  const std::string dll = TestProgramFolder() + kFakeRuntimeDll;
  for (const wchar_t* name : {WinRt::kStorageFileClass, WinRt::kLockScreenClass}) {
    UniqueKey key;
    // No registry view is given, so a 32-bit test registers for 32-bit programs and a 64-bit one
    // for its own kind. The two functions below use the same default and therefore see the same
    // keys.
    ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, ActivatableClassKey(name).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                nullptr, key.put(), nullptr),
              ERROR_SUCCESS);
    const StoredValue path = TextValue(dll), inProcess = DwordValue(0);
    for (const auto& [value, data] : {std::pair{"DllPath", &path}, std::pair{"ActivationType", &inProcess}}) {
      ASSERT_EQ(::RegSetValueExA(key.get(), value, 0, data->type, reinterpret_cast<const BYTE*>(data->bytes.data()),
                                 static_cast<DWORD>(data->bytes.size())),
                ERROR_SUCCESS)
          << value;
    }
  }
}

// Results are ignored, so this may also run when nothing was registered.
void UnregisterFakeRuntime() {
  for (const wchar_t* name : {WinRt::kStorageFileClass, WinRt::kLockScreenClass}) {
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, ActivatableClassKey(name).c_str());
  }
}

bool RuntimeClassRegistered(const wchar_t* className) {
  UniqueKey key;
  return ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, ActivatableClassKey(className).c_str(), 0, KEY_READ, key.put()) ==
         ERROR_SUCCESS;
}

void ConfigureFakeRuntime(const RuntimeBehaviour& behaviour) {
  // As in ConfigureFake, a variable the behaviour leaves empty must not keep its value from an
  // earlier test.
  ResetFakeRuntime();
  if (!behaviour.recordFile.empty()) SetEnv("QV_FAKE_RT_RECORD", behaviour.recordFile);
  if (!behaviour.step.empty()) SetEnv("QV_FAKE_RT_STEP", behaviour.step);
  if (!behaviour.outcome.empty()) SetEnv("QV_FAKE_RT_OUTCOME", behaviour.outcome);
  if (behaviour.delayMs > 0) SetEnv("QV_FAKE_RT_DELAY_MS", std::to_string(behaviour.delayMs));
}

void ResetFakeRuntime() {
  for (const char* name : {"QV_FAKE_RT_RECORD", "QV_FAKE_RT_STEP", "QV_FAKE_RT_OUTCOME", "QV_FAKE_RT_DELAY_MS"}) {
    ClearEnv(name);
  }
}

std::vector<std::wstring> ReadRuntimeRecord(const std::string& recordFile) {
  std::vector<std::wstring> lines;
  for (const auto& line : SplitLines(ReadFileBytes(recordFile))) lines.push_back(FromUtf8(line));
  return lines;
}

long FakeRuntimeLiveObjects() {
  using Count = LONG(WINAPI*)();
  // This call does not load the DLL; it finds it only when something in this process already has.
  // The result -1 therefore means that there is nothing to ask, while 0 means that no object is
  // left alive.
  const HMODULE module = ::GetModuleHandleA(kFakeRuntimeDll);
  const auto count =
      module ? reinterpret_cast<Count>(reinterpret_cast<void*>(::GetProcAddress(module, "FakeRuntimeLiveObjects")))
             : nullptr;
  return count ? count() : -1;
}

DWORD Child::Wait(DWORD milliseconds) const { return ::WaitForSingleObject(process.get(), milliseconds); }

void StartProgram(const std::string& commandLine, const std::string& workingFolder, Child& child,
                  const char* desktop) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  // lpDesktop needs a writable string, which must live through all the tries below. Without a
  // desktop the field stays null and the program uses that of the test.
  std::string desktopName = desktop ? desktop : "";
  if (desktop) startup.lpDesktop = desktopName.data();
  PROCESS_INFORMATION created{};
  // Detached, as the logon task starts the applier: the program has no console.
  // Wine has been seen to refuse a start now and then in a fresh prefix; a
  // refusal is reported, and only a repeated one fails the test.
  constexpr int kTries = 3;
  DWORD error = 0;
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    // CreateProcess takes a writable command line, so each try gets a fresh copy.
    std::string line = commandLine;
    if (::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                         workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &created)) {
      // The thread handle is closed on return, while the process handle passes to the child, whose
      // owner waits on it.
      const UniqueKernelHandle thread(created.hThread);
      child.process.reset(created.hProcess);
      return;
    }
    // Read at once, before the calls below can replace the thread's last error.
    error = ::GetLastError();
    std::fprintf(stderr, "start %d of %s failed with error %lu\n", attempt, commandLine.c_str(),
                 static_cast<unsigned long>(error));
    ::Sleep(200);
  }
  // Leaves child.process empty, which is how a caller can tell that nothing was started.
  FAIL() << commandLine << " could not be started: error " << error;
}

int RunProgram(const std::string& commandLine, const std::string& workingFolder, DWORD limit, const char* desktop) {
  Child child;
  StartProgram(commandLine, workingFolder, child, desktop);
  // The FAIL in StartProgram has ended that function alone, so the missing process must be caught
  // here.
  if (!child.process) return -1;
  if (child.Wait(limit) != WAIT_OBJECT_0) {
    ::TerminateProcess(child.process.get(), 1);
    // TerminateProcess returns before the process has ended; waiting lets go of its files before
    // the test touches them.
    child.Wait();
    return -1;
  }
  DWORD code = 0;
  // An exit code of 0xFFFFFFFF also becomes -1 and cannot be told from a failed start or a
  // timeout.
  return ::GetExitCodeProcess(child.process.get(), &code) ? static_cast<int>(code) : -1;
}

void SaveScreenshot(const std::string& path) {
  // The old picture is deleted after this, or the wait below would end at once with the earlier
  // screenshot.
  MakeFolders(FolderOf(path, AnsiLeadBytes()));
  ::DeleteFileA(path.c_str());
  const std::wstring target = UnixPath(WideFromAnsi(path));
  // The picture is written under a ".part" name and renamed when convert has succeeded, so a file
  // at the final path is a complete one. The path stands in single quotes for the shell and so
  // must not contain one itself.
  StartUnixProgram(L"Z:\\bin\\sh -c \"xwd -root | /usr/bin/convert xwd:- png:'" + target + L".part' && mv '" + target +
                   L".part' '" + target + L"'\"");
  WaitUntil([&] { return PathExists(path); }, TestDeadline(10000));
  EXPECT_TRUE(PathExists(path)) << "no screenshot at " << path;
}

// The terminator is part of the stored bytes, as the registry expects for texts; for example "1"
// gives two bytes.
StoredValue TextValue(const std::string& text) { return {REG_SZ, text + '\0'}; }
StoredValue ExpandTextValue(const std::string& text) { return {REG_EXPAND_SZ, text + '\0'}; }
// The bytes stand in the machine's own order: 1 becomes 01 00 00 00.
StoredValue DwordValue(std::uint32_t value) {
  std::string bytes(sizeof value, '\0');
  std::memcpy(bytes.data(), &value, sizeof value);
  return {REG_DWORD, bytes};
}

namespace {

// Writes one value of `key` below `root`, in the registry view `view` (0 for
// the program's own), making the key where it is missing.
void StoreValue(HKEY root, const char* key, REGSAM view, const char* name, const StoredValue& value) {
  UniqueKey opened;
  // RegCreateKeyEx opens the key if it exists and otherwise also makes the missing keys above it.
  ASSERT_EQ(::RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, opened.put(), nullptr),
            ERROR_SUCCESS)
      << key;
  ASSERT_EQ(::RegSetValueExA(opened.get(), name, 0, value.type, reinterpret_cast<const BYTE*>(value.bytes.data()),
                             static_cast<DWORD>(value.bytes.size())),
            ERROR_SUCCESS)
      << name;
}

}  // namespace

void StoreSetting(const char* name, const StoredValue& value) {
  StoreValue(HKEY_CURRENT_USER, "SOFTWARE\\Tolvenark\\Quorvane", 0, name, value);
}

// Deletes the parent with everything below it, so that a test may create the parent itself in a
// form of its own.
void ClearSettingsKey() { ::RegDeleteTreeA(HKEY_CURRENT_USER, "SOFTWARE\\Tolvenark"); }

// Replaces the key's access list with one entry that lets everyone read, and reports whether
// writing is then really refused. The key must already exist.
bool LetSettingsKeyOnlyBeRead() {
  constexpr const char* kKey = "SOFTWARE\\Tolvenark\\Quorvane";
  UniqueKey key;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, WRITE_DAC, key.put()) != ERROR_SUCCESS) return false;
  alignas(ACL) BYTE aclBuffer[128];
  auto* acl = reinterpret_cast<ACL*>(aclBuffer);
  alignas(SID) BYTE everyone[SECURITY_MAX_SID_SIZE];
  DWORD sidSize = sizeof everyone;
  SECURITY_DESCRIPTOR descriptor;
  if (!::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
      !::InitializeAcl(acl, sizeof aclBuffer, ACL_REVISION) ||
      !::CreateWellKnownSid(WinWorldSid, nullptr, everyone, &sidSize) ||
      !::AddAccessAllowedAce(acl, ACL_REVISION, KEY_READ | DELETE | WRITE_DAC, everyone) ||
      !::SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) ||
      ::RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  UniqueKey writable;
  // Success here means that opening for writing failed. Where the access list is not enforced the
  // function returns false, so that a test does not pass without having shown anything.
  return ::RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_SET_VALUE, writable.put()) != ERROR_SUCCESS;
}

namespace {

using NtDeleteKeyFn = LONG(WINAPI*)(HANDLE);

// RegDeleteTree would follow a link to its target; the link itself goes by its own handle.
// A key that refuses every access (DenyPolicyKey) is given back to everyone
// first: its owner may still change its DACL.
void AllowEveryone(const char* key) {
  UniqueKey opened;
  // A missing key ends here, and so does a dangling link, since this open follows it to a target
  // that does not exist.
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, WRITE_DAC | KEY_WOW64_64KEY, opened.put()) != ERROR_SUCCESS) return;
  SECURITY_DESCRIPTOR descriptor;
  ::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
  ::SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE);  // no DACL: every access
  ::RegSetKeySecurity(opened.get(), DACL_SECURITY_INFORMATION, &descriptor);
}

void DeleteKeyOrLink(const char* key) {
  constexpr REGSAM view = KEY_WOW64_64KEY;
  // Must come first: a key closed by DenyPolicyKey would refuse the opens below and stay behind
  // for the next test.
  AllowEveryone(key);
  UniqueKey link;
  // The option opens the link itself instead of the key it points to.
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, REG_OPTION_OPEN_LINK, DELETE | KEY_QUERY_VALUE | view, link.put()) ==
      ERROR_SUCCESS) {
    DWORD type = REG_NONE;
    // An ordinary key has no such value of type REG_LINK and goes on to the tree deletion below.
    if (::RegQueryValueExA(link.get(), "SymbolicLinkValue", nullptr, &type, nullptr, nullptr) == ERROR_SUCCESS &&
        type == REG_LINK) {
      const auto deleteKey = reinterpret_cast<NtDeleteKeyFn>(
          reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "NtDeleteKey")));
      if (deleteKey) deleteKey(link.get());
      // A link is finished here; going on would open the key by its path and so act on the target.
      return;
    }
  }
  UniqueKey parent;
  // Empties the key through its handle, closes the handle and then deletes the key. The view is
  // named in both steps, so that a 32-bit test works on the same 64-bit key.
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_ALL_ACCESS | view, parent.put()) == ERROR_SUCCESS) {
    ::RegDeleteTreeA(parent.get(), nullptr);
    parent.reset();
    ::RegDeleteKeyExA(HKEY_LOCAL_MACHINE, key, view, 0);
  }
}

}  // namespace

void StorePolicyValue(const char* key, const char* name, const StoredValue& value) {
  // The 64-bit view is asked for explicitly, so a 32-bit test writes to the same place as a 64-bit
  // one.
  StoreValue(HKEY_LOCAL_MACHINE, key, KEY_WOW64_64KEY, name, value);
}

void MakeDanglingPolicyLink(const char* key) {
  UniqueKey link;
  ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, REG_OPTION_CREATE_LINK,
                              KEY_ALL_ACCESS | KEY_CREATE_LINK | KEY_WOW64_64KEY, nullptr, link.put(), nullptr),
            ERROR_SUCCESS)
      << key;
  // A link's target is a path of the kernel's registry namespace, not one that starts with
  // HKEY_LOCAL_MACHINE. It is stored without a terminator, and its size counts bytes, two for each
  // character.
  const std::wstring target = L"\\Registry\\Machine\\Software\\QuorvaneNoSuchKey";
  ASSERT_EQ(
      ::RegSetValueExW(link.get(), L"SymbolicLinkValue", 0, REG_LINK, reinterpret_cast<const BYTE*>(target.data()),
                       static_cast<DWORD>(target.size() * sizeof(wchar_t))),
      ERROR_SUCCESS);
}

void DenyPolicyKey(const char* key) {
  UniqueKey opened;
  // The handle is opened before the access list changes and keeps its rights; the key must exist.
  ASSERT_EQ(::RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, WRITE_DAC | KEY_WOW64_64KEY, opened.put()), ERROR_SUCCESS);
  // An empty DACL grants nothing to anyone.
  SECURITY_DESCRIPTOR descriptor;
  ASSERT_TRUE(::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
  // Just the header, with no room for entries. An empty list refuses everyone, in contrast to the
  // null list in AllowEveryone, which grants everything.
  ACL acl;
  ASSERT_TRUE(::InitializeAcl(&acl, sizeof acl, ACL_REVISION));
  ASSERT_TRUE(::SetSecurityDescriptorDacl(&descriptor, TRUE, &acl, FALSE));
  ASSERT_EQ(::RegSetKeySecurity(opened.get(), DACL_SECURITY_INFORMATION, &descriptor), ERROR_SUCCESS);
}

void ClearLockScreenPolicies() {
  // The last path names the 32-bit copy of the one before it, which has to be written out because
  // DeleteKeyOrLink works in the 64-bit view.
  for (const char* key : {"SOFTWARE\\Policies\\Microsoft\\Windows\\Personalization",
                          "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\PersonalizationCSP",
                          "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\PersonalizationCSP"}) {
    DeleteKeyOrLink(key);
  }
}

void RemoveExcludedPicturesList() {
  const auto list = ExcludedPicturesFile();
  if (!list) return;
  ::SetFileAttributesA(list->c_str(), FILE_ATTRIBUTE_NORMAL);
  ::DeleteFileA(list->c_str());
  // Covers a folder standing at the list's path, which DeleteFileA cannot remove. When the file is
  // already gone this does nothing.
  DeleteTree(*list);
}

namespace {

std::u16string Utf16OfAnsi(const std::string& text) {
  const std::wstring wide = WideFromAnsi(text);
  // wchar_t holds 16 bits on Windows, so the units are copied one to one, surrogate pairs
  // included.
  return {wide.begin(), wide.end()};
}

std::wstring WideOf(std::u16string_view text) { return {text.begin(), text.end()}; }

}  // namespace

std::wstring SetLineFor(const std::string& installFolder, const std::string& image) {
  return WideOf(ExpectedSetLine(Utf16OfAnsi(installFolder), Utf16OfAnsi(image)));
}

std::wstring AsTaskLineFor(const std::string& image) { return WideOf(ExpectedAsTaskLine(Utf16OfAnsi(image))); }

void ExpectTheAsTaskRun(const FakeRun& run, const std::string& image) {
  const std::wstring expected = AsTaskLineFor(image);
  EXPECT_EQ(run.wideCommandLine, expected);
  // Compared as optionals, so an expected line that has no exact ANSI form fails the check instead
  // of being converted with losses.
  EXPECT_EQ(std::optional<std::string>(run.commandLine), ExactAnsi(expected));
  // Also reads the image back out of the command line, which shows that the quoting can be undone.
  EXPECT_EQ(AsTaskImageOf(run.wideCommandLine), WideFromAnsi(image)) << run.commandLine;
}

std::vector<std::string> ImagesSetThroughTheRuntime(const std::string& runtimeRecord,
                                                    const std::string& powerShellRecord) {
  std::vector<std::string> images;
  // A 32-bit program on 64-bit Windows is judged by the recorded PowerShell runs, any other by the
  // fake runtime's own record. Both ways keep the order of the record.
  if (IsWow64()) {
    for (const auto& run : ReadFakeRuns(powerShellRecord)) {
      // Runs that do not carry an image are passed over. A name without an exact ANSI form becomes
      // "?", so the number of images still comes out right.
      if (const auto image = AsTaskImageOf(run.wideCommandLine)) images.push_back(ExactAnsi(*image).value_or("?"));
    }
    return images;
  }
  // The blank at the end belongs to the prefix: "SetImageFileAsync Z:\a.png" yields "Z:\a.png".
  const std::wstring set = L"SetImageFileAsync ";
  for (const auto& line : ReadRuntimeRecord(runtimeRecord)) {
    if (line.starts_with(set)) images.push_back(ExactAnsi(line.substr(set.size())).value_or("?"));
  }
  return images;
}

std::optional<std::string> StoredSettingText(const char* name) {
  UniqueKey key;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Tolvenark\\Quorvane", 0, KEY_QUERY_VALUE, key.put()) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  char text[1024] = {};
  // One byte is held back so that the zeroed buffer still ends the text when the value was stored
  // without a terminator. A value of more than 1023 bytes gives nullopt, as does one of another
  // type.
  DWORD type = REG_NONE, size = sizeof text - 1;
  if (::RegQueryValueExA(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return std::nullopt;
  }
  return std::string(text);
}

std::string SystemPowerShell() { return SystemDirectory() + std::string(kPowerShellBelowSystemFolder); }

// A 32-bit program that opens System32 is redirected to the 32-bit folder. Windows offers it the
// real one under the name Sysnative, which 64-bit programs cannot see.
std::string NativeSystemDirectory() {
  if (!IsWow64()) return SystemDirectory();
  char windows[MAX_PATH] = {};
  ::GetWindowsDirectoryA(windows, MAX_PATH);
  return windows + std::string("\\Sysnative");
}

// Differs from SystemPowerShell in a 32-bit test, where it leads to the 64-bit program's file.
std::string SystemPowerShellFile() { return NativeSystemDirectory() + std::string(kPowerShellBelowSystemFolder); }

namespace {

// A program of this build whose Unix path the test's environment names.
std::string ProgramFromEnvironment(const char* name) {
  const char* unixPath = std::getenv(name);
  // A variable that is unset or empty gives an empty path, which the caller can test for.
  if (!unixPath || !*unixPath) return {};
  // Wine maps the Unix root to drive Z:.
  std::string path = std::string("Z:") + unixPath;
  // For example "/build/a.exe" becomes "Z:\build\a.exe".
  for (auto& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

}  // namespace

std::string QuorshiftExe() { return ProgramFromEnvironment("QUORVANE_QUORSHIFT"); }
std::string QuorvaneExe() { return ProgramFromEnvironment("QUORVANE_CONFIG"); }

void StoreLockScreenModeValue(const char* key, const char* name, const StoredValue& value) {
  StoreValue(HKEY_CURRENT_USER, key, 0, name, value);
}

// Takes away the two values but leaves their keys and whatever else these hold. A value that is
// not there is ignored.
void ClearLockScreenModes() {
  ::RegDeleteKeyValueA(HKEY_CURRENT_USER, kSpotlightKey, kSpotlightValue);
  ::RegDeleteKeyValueA(HKEY_CURRENT_USER, kSlideshowKey, kSlideshowValue);
}
