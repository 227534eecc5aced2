#pragma once
// Helpers for tests that run under Wine: scratch folders below the build tree,
// whole-file reads and writes, the PowerShell double's records, child programs.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "win/UniqueHandle.h"

// Folder of the running test program, ending with a backslash.
std::string TestProgramFolder();
// A fresh, empty folder below the test programs' folder, ending with a backslash.
std::string ScratchFolder(const std::string& name);
// Removes a folder and everything in it, however deep.
void DeleteTree(const std::string& path);
// The path in the "\\?\" form of the wide calls, which reach past MAX_PATH.
std::wstring LongWidePath(const std::string& path);
void MakeFolders(const std::string& path);

void WriteFileBytes(const std::string& path, const std::string& bytes, DWORD attributes = FILE_ATTRIBUTE_NORMAL);
std::string ReadFileBytes(const std::string& path);
bool PathExists(const std::string& path);

void SetEnv(const char* name, const std::string& value);
void ClearEnv(const char* name);

// The messages of a log file, each without its timestamp and blanks.
std::vector<std::string> LogMessages(const std::string& logFile);

// One start of the PowerShell double.
struct FakeRun {
  std::string commandLine;  // in the ANSI code page, where it converts exactly
  std::wstring wideCommandLine;  // as the program received it
  std::string workingFolder;
  std::string program;  // the double's own path
  bool console = false;  // whether it had a console window
  DWORD copyProcessId = 0;  // the copy it started, if told to
};
std::vector<FakeRun> ReadFakeRuns(const std::string& recordFile);
// The set lines PowerShell must get with these paths in them, in UTF-16: the
// golden lines of tests/native/data (GoldenCommandLines.h).
std::wstring SetLineFor(const std::string& installFolder, const std::string& image);
std::wstring AsTaskLineFor(const std::string& image);
// A run that sets `image` without the assembly: the program received the
// AsTask line for the image (the same in the ANSI code page), and PowerShell
// reads the image back from it.
void ExpectTheAsTaskRun(const FakeRun& run, const std::string& image);
// The command lines the schtasks.exe double recorded, one a run.
std::vector<std::string> SchtasksRuns(const std::string& recordFile);
// How many of its runs have ended a wait it was told to make.
std::size_t SchtasksWakes(const std::string& recordFile);

// What the double writes, does and answers: set before a run, cleared after.
struct FakeBehaviour {
  std::string recordFile;
  std::string output;
  std::string errorOutput;
  int exitCode = 0;
  int sleepMs = 0;
  std::string waitFor;  // a file whose coming ends its wait
  bool spawn = false;  // start a sleeping copy first
};
void ConfigureFake(const FakeBehaviour& behaviour, const std::string& scratch);
void ResetFake();

// The runtime component that stands in for the Windows Runtime's StorageFile
// and LockScreen, registered under both class names (HKLM) or not at all.
void RegisterFakeRuntime();
void UnregisterFakeRuntime();
bool RuntimeClassRegistered(const wchar_t* className);
// What the component does: set before a run, cleared after.
struct RuntimeBehaviour {
  std::string recordFile;
  std::string step;     // a class name, GetFileFromPathAsync or SetImageFileAsync
  std::string outcome;  // "refuse 0x…", "error 0x…", "cancel" or "never"
  int delayMs = 0;
};
void ConfigureFakeRuntime(const RuntimeBehaviour& behaviour);
void ResetFakeRuntime();
// The lines the component recorded, as it wrote them in UTF-16.
std::vector<std::wstring> ReadRuntimeRecord(const std::string& recordFile);
// The pictures set through the test Runtime, in order: those the component was
// given, or, where the program is a 32-bit one on 64-bit Windows and hands
// the set to the 64-bit PowerShell, the pictures of the AsTask lines the
// PowerShell double recorded.
std::vector<std::string> ImagesSetThroughTheRuntime(const std::string& runtimeRecord,
                                                    const std::string& powerShellRecord);
// The component's objects that are still referenced; -1 when it is not loaded here.
long FakeRuntimeLiveObjects();

// Starts a program and, unless told not to, waits for it; the exit code, or -1.
struct Child {
  UniqueKernelHandle process;
  DWORD Wait(DWORD milliseconds = INFINITE) const;
};
// `desktop`: the program starts on that desktop, which Wine makes a virtual
// one of the size under HKCU\Software\Wine\Explorer\Desktops.
void StartProgram(const std::string& commandLine, const std::string& workingFolder, Child& child,
                  const char* desktop = nullptr);
// A program still running after `limit` milliseconds is ended, and gives -1.
int RunProgram(const std::string& commandLine, const std::string& workingFolder = {}, DWORD limit = 60000,
               const char* desktop = nullptr);

// Saves a PNG of the whole X display (Xvfb) at `path` below the build tree.
void SaveScreenshot(const std::string& path);

// Makes `link` a symbolic link to the folder `target`, as Unix sees them (both on Z:).
void MakeFolderLink(const std::string& link, const std::string& target);

// Values of the settings key as a fixture writes them: a registry type and raw bytes.
struct StoredValue {
  DWORD type = REG_NONE;
  std::string bytes;
};
StoredValue TextValue(const std::string& text);
StoredValue ExpandTextValue(const std::string& text);
StoredValue DwordValue(std::uint32_t value);
// Writes one value below HKCU\SOFTWARE\Tolvenark\Quorvane, creating the key.
void StoreSetting(const char* name, const StoredValue& value);
// Removes HKCU\SOFTWARE\Tolvenark and everything below it.
void ClearSettingsKey();
// Gives the settings key (which must exist) a DACL that lets everyone read it,
// delete it and change its DACL, and nothing else: no value can be written.
// False where it could not be set, or where the key still takes a write.
bool LetSettingsKeyOnlyBeRead();
// Removes the list of excluded pictures from the local data folder, whether a
// file (read-only too) or a folder of its name.
void RemoveExcludedPicturesList();

// The values that hold the lock screen, written in HKLM's 64-bit view (where
// Windows reads them) as a fixture wants them; "SOFTWARE\\Wow6432Node\\..."
// names the 32-bit view's copy.
void StorePolicyValue(const char* key, const char* name, const StoredValue& value);
// Makes `key` a registry link to a key that does not exist.
void MakeDanglingPolicyLink(const char* key);
// Takes every right on `key` from everyone, its owner included.
void DenyPolicyKey(const char* key);
// Removes both policy keys and the 32-bit view's copy of PersonalizationCSP, links included.
void ClearLockScreenPolicies();
// A text value of the settings key; nothing when it is missing or not REG_SZ.
std::optional<std::string> StoredSettingText(const char* name);

// Where the bridge finds PowerShell: the double stands there in the test prefix.
std::string SystemPowerShell();
// The 64-bit system folder as this process reaches it: a 32-bit process on
// 64-bit Windows sees syswow64 under the system folder's name, and the 64-bit
// one as Sysnative. The programs start PowerShell there (with the redirection
// off), and Wine's Task Scheduler keeps its tasks there.
std::string NativeSystemDirectory();
std::string SystemPowerShellFile();

// The quorshift.exe and Quorvane.exe of this build as shipped, as Windows paths.
std::string QuorshiftExe();
std::string QuorvaneExe();

// The values of the lock screen's own mode (Spotlight, Slideshow) in
// HKEY_CURRENT_USER, written as a fixture wants them, and removed.
void StoreLockScreenModeValue(const char* key, const char* name, const StoredValue& value);
void ClearLockScreenModes();
