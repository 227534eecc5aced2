// The installer of this build, run silently as a user or a deployment runs it,
// and its removal by the Apps entry's QuietUninstallString: what lands where,
// what an update keeps, what the removal takes and leaves.
#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>
#include <tlhelp32.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "LockScreenLayout.h"
#include "QuorvaneFixture.h"
#include "SetupText.h"
#include "settings/ExcludedPictures.h"
#include "task/LogonTask.h"
#include "task/TaskDefinition.h"
#include "task/TaskLookup.h"
#include "text/PathCompare.h"
#include "win/Files.h"

namespace {

constexpr const char* kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorvane";
constexpr const char* kTolvenarkKey = "SOFTWARE\\Tolvenark";
constexpr const char* kQuorvaneKey = "SOFTWARE\\Tolvenark\\Quorvane";

std::string ShellFolder(int id) {
  char path[MAX_PATH] = {};
  EXPECT_EQ(::SHGetFolderPathA(nullptr, id, nullptr, SHGFP_TYPE_CURRENT, path), S_OK) << id;
  return path;
}

std::string DefaultFolder() { return ShellFolder(CSIDL_LOCAL_APPDATA) + "\\Programs\\Quorvane"; }
std::string DataFolder() { return ShellFolder(CSIDL_LOCAL_APPDATA) + "\\Quorvane"; }
std::string Shortcut() { return ShellFolder(CSIDL_PROGRAMS) + "\\Quorvane.lnk"; }

std::optional<std::string> EntryText(const char* name) {
  char value[2048];
  DWORD size = sizeof value;
  if (::RegGetValueA(HKEY_CURRENT_USER, kUninstallKey, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::string(value);
}

std::optional<DWORD> EntryNumber(const char* name) {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (::RegGetValueA(HKEY_CURRENT_USER, kUninstallKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value;
}

bool KeyExists(HKEY root, const char* key, REGSAM view = 0) {
  HKEY opened = nullptr;
  if (::RegOpenKeyExA(root, key, 0, KEY_READ | view, &opened) != ERROR_SUCCESS) return false;
  ::RegCloseKey(opened);
  return true;
}

bool EntryExists() { return KeyExists(HKEY_CURRENT_USER, kUninstallKey); }

// The machine field of a PE file's header: 0x14c for x86, 0x8664 for x64.
std::uint16_t PeMachine(const std::string& path) {
  const std::string bytes = ReadFileBytes(path);
  if (bytes.size() < 0x40) return 0;
  const auto header = static_cast<std::size_t>(*reinterpret_cast<const std::uint32_t*>(bytes.data() + 0x3C));
  if (bytes.size() < header + 6 || bytes.compare(header, 4, std::string("PE\0\0", 4)) != 0) return 0;
  return *reinterpret_cast<const std::uint16_t*>(bytes.data() + header + 4);
}

// Whether the installer runs its helper now (through a program of its own in
// between): it asks the window to close first thing.
bool HelperRunsUnder(DWORD installerId) {
  const UniqueKernelHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot || snapshot.get() == INVALID_HANDLE_VALUE) return false;
  std::map<DWORD, DWORD> parents;
  std::vector<DWORD> helpers;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32First(snapshot.get(), &entry); more; more = ::Process32Next(snapshot.get(), &entry)) {
    parents[entry.th32ProcessID] = entry.th32ParentProcessID;
    if (::lstrcmpiA(entry.szExeFile, "SetupHelper.exe") == 0) helpers.push_back(entry.th32ProcessID);
  }
  for (DWORD id : helpers) {
    for (int depth = 0; depth < 4 && parents.count(id); ++depth) {
      id = parents[id];
      if (id == installerId) return true;
    }
  }
  return false;
}

constexpr std::uint16_t kThisMachine = sizeof(void*) == 8 ? 0x8664 : 0x14c;

// A file the build names by its Unix path, as Wine shows it on drive Z:.
std::string FromEnvironment(const char* name) {
  const char* unixPath = std::getenv(name);
  std::string path = std::string("Z:") + (unixPath ? unixPath : "");
  for (auto& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

std::string ShippedReadMe() { return FromEnvironment("QUORVANE_README"); }

std::string ShippedFolder() {
  const std::string exe = QuorvaneExe();
  return exe.substr(0, exe.rfind('\\') + 1);
}

class InstallerTest : public QuorvaneTest {
 protected:
  void SetUp() override {
    QuorvaneTest::SetUp();
    ASSERT_NE(std::getenv("QUORVANE_INSTALLER"), nullptr) << "QUORVANE_INSTALLER names the installer to test";
    installer_ = FromEnvironment("QUORVANE_INSTALLER");
    ASSERT_TRUE(FileExists(installer_)) << installer_;
    schtasksRecord_ = scratch_ + "schtasks-runs.txt";
    ForgetInstall();
  }
  void TearDown() override {
    ClearEnv("QV_FAKE_SCHTASKS_RECORD");
    ClearEnv("QV_FAKE_SCHTASKS_EXIT");
    QuorvaneTest::TearDown();
    ForgetInstall();
  }

  // Nothing of an earlier install: no entry, no default folder, no shortcut,
  // no data of the programs.
  void ForgetInstall() {
    ::RegDeleteTreeA(HKEY_CURRENT_USER, kUninstallKey);
    DeleteTree(DefaultFolder());
    DeleteTree(DataFolder());
    ::DeleteFileA(Shortcut().c_str());
  }

  // The installer, silent; its exit code. `folder` is handed over as /D=, last
  // and unquoted, as the installer reads it.
  int Install(const std::string& folder = {}) const {
    std::string commandLine = '"' + installer_ + "\" /S";
    if (!folder.empty()) commandLine += " /D=" + folder;
    return RunProgram(commandLine, scratch_, TestDeadline(120000));
  }

  // Runs the entry's QuietUninstallString. The uninstaller goes on as a copy of
  // itself once the started one has ended: its work shows in the entry, which
  // goes last.
  void RemoveQuietly() const {
    const auto quiet = EntryText("QuietUninstallString");
    ASSERT_TRUE(quiet) << "no QuietUninstallString";
    Child child;
    StartProgram(*quiet, scratch_, child);
    ASSERT_TRUE(WaitUntil([] { return !EntryExists(); }, TestDeadline(120000))) << "the entry stayed: " << *quiet;
  }

  // The uninstaller run in place, which gives its own exit code.
  int RemoveInPlace(const std::string& folder) const {
    return RunProgram('"' + folder + "\\Uninstall.exe\" /S _?=" + folder, scratch_, TestDeadline(120000));
  }

  void RecordSchtasks() const { SetEnv("QV_FAKE_SCHTASKS_RECORD", schtasksRecord_); }

  // The logon task for the install folder, through Wine's Task Scheduler, with
  // its record, as Save && Exit leaves it.
  void RegisterTask(const std::string& folder) {
    ASSERT_FALSE(RegisterLogonTask(user_, folder + "\\", scratch_ + "register.log"));
    ASSERT_EQ(LookUpLogonTask(user_).presence, TaskPresence::kPresent);
    ASSERT_FALSE(ReadTaskRecord().empty());
  }

  std::string installer_, schtasksRecord_;
};

TEST_F(InstallerTest, SilentInstallPutsThisBuildsProgramsInTheUsersFolderAndRegistersThemInApps) {
  EXPECT_EQ(PeMachine(installer_), kThisMachine);
  ASSERT_EQ(Install(), 0);
  const std::string folder = DefaultFolder();
  for (const char* file : {"Quorvane.exe", "quorshift.exe", "ReadMe.txt", "LICENSE", "Uninstall.exe"}) {
    EXPECT_TRUE(FileExists(folder + "\\" + file)) << file;
  }
  for (const char* program : {"Quorvane.exe", "quorshift.exe"}) {
    EXPECT_EQ(ReadFileBytes(folder + "\\" + program), ReadFileBytes(ShippedFolder() + program)) << program;
    EXPECT_EQ(PeMachine(folder + "\\" + program), kThisMachine) << program;
  }
  EXPECT_EQ(EntryText("DisplayName"), "Quorvane");
  EXPECT_EQ(EntryText("DisplayVersion"), std::string(std::getenv("QUORVANE_VERSION")));
  EXPECT_EQ(EntryText("Publisher"), "Quorvane authors");
  EXPECT_EQ(EntryText("DisplayIcon"), folder + "\\Quorvane.exe");
  EXPECT_EQ(EntryText("InstallLocation"), folder);
  EXPECT_EQ(EntryText("UninstallString"), '"' + folder + "\\Uninstall.exe\"");
  EXPECT_EQ(EntryText("QuietUninstallString"), '"' + folder + "\\Uninstall.exe\" /S");
  const std::size_t kilobytes =
      (ReadFileBytes(folder + "\\Quorvane.exe").size() + ReadFileBytes(folder + "\\quorshift.exe").size()) / 1024;
  ASSERT_TRUE(EntryNumber("EstimatedSize"));
  EXPECT_GE(*EntryNumber("EstimatedSize"), kilobytes);
  EXPECT_LE(*EntryNumber("EstimatedSize"), kilobytes + 1024);
  EXPECT_EQ(EntryNumber("NoModify"), 1u);
  EXPECT_EQ(EntryNumber("NoRepair"), 1u);
  EXPECT_TRUE(FileExists(Shortcut())) << Shortcut();
  // The programs own the settings; nothing goes to the machine's part.
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kQuorvaneKey));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_WOW64_64KEY));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_WOW64_32KEY));

  RecordSchtasks();
  RemoveQuietly();
  EXPECT_FALSE(PathExists(folder)) << folder;
  EXPECT_FALSE(FileExists(Shortcut()));
  // No task was registered: no schtasks.exe ran.
  EXPECT_FALSE(PathExists(schtasksRecord_)) << ReadFileBytes(schtasksRecord_);
}

TEST_F(InstallerTest, UpdateGoesIntoTheEarlierFolderKeepsWhatTheUserMadeAndClosesTheRunningWindow) {
  const std::string folder = scratch_ + "installed";
  ASSERT_EQ(Install(folder), 0);
  // The earlier build's files, as far as the update is concerned.
  WriteFileBytes(folder + "\\ReadMe.txt", "the earlier build's ReadMe");
  RegisterTask(folder);
  const std::string record = ReadTaskRecord();
  StoreSetting("ImageDir", TextValue(pictures_));
  StoreSetting("FormLeft", DwordValue(0xFFFFFFFF));
  MakeFolders(DataFolder());
  const std::string list = DataFolder() + "\\" + kExcludedPicturesFile;
  WriteFileBytes(list, "C:\\pictures\\not-this-one.jpg\r\n");
  WriteFileBytes(folder + "\\Quorvane.log", "the user's log\r\n");
  WriteFileBytes(folder + "\\quorshift.log", "the applier's log\r\n");

  app_ = folder + "\\";
  Start(pictures_ + "current.jpg");
  WaitForStartup();
  RecordSchtasks();
  ASSERT_EQ(Install(), 0);
  // The window was asked to close, and saved as on any close.
  EXPECT_EQ(child_.Wait(0), WAIT_OBJECT_0) << "Quorvane.exe still runs";
  EXPECT_NE(Stored().FormLeft, -1);
  EXPECT_EQ(Stored().ImageDir, pictures_);

  EXPECT_TRUE(SamePath(EntryText("InstallLocation").value_or(""), folder));
  EXPECT_EQ(ReadFileBytes(folder + "\\ReadMe.txt"), ReadFileBytes(ShippedReadMe()));
  // Everything the user made stays: the task and its record, the list, the logs.
  EXPECT_EQ(LookUpLogonTask(user_).presence, TaskPresence::kPresent);
  EXPECT_EQ(ReadTaskRecord(), record);
  EXPECT_EQ(ReadFileBytes(list), "C:\\pictures\\not-this-one.jpg\r\n");
  EXPECT_EQ(ReadFileBytes(folder + "\\quorshift.log"), "the applier's log\r\n");
  EXPECT_EQ(ReadFileBytes(folder + "\\Quorvane.log").rfind("the user's log\r\n", 0), 0u);
  EXPECT_FALSE(PathExists(schtasksRecord_)) << ReadFileBytes(schtasksRecord_);
  EXPECT_FALSE(PathExists(DefaultFolder()));
}

TEST_F(InstallerTest, UpdateWaitsWhileTheWindowHoldsItsCloseForTheOpenFolderBrowser) {
  const std::string folder = scratch_ + "browsing";
  ASSERT_EQ(Install(folder), 0);
  StoreSetting("Random", DwordValue(1));
  StoreSetting("ImageDir", TextValue(pictures_));
  app_ = folder + "\\";
  Start("");
  WaitForStartup();
  PostClick(Item(kSelectFolderButton));
  const HWND browser = ProcessWindow("#32770");
  ASSERT_NE(browser, nullptr) << "no folder browser";
  Child installer;
  StartProgram('"' + installer_ + "\" /S", scratch_, installer);
  const DWORD installerId = ::GetProcessId(installer.process.get());
  ASSERT_TRUE(WaitUntil([&] { return HelperRunsUnder(installerId); })) << "the installer did not start its helper";
  EXPECT_EQ(installer.Wait(0), static_cast<DWORD>(WAIT_TIMEOUT));
  ::PostMessageA(browser, WM_COMMAND, IDCANCEL, 0);
  WaitForExit();
  ASSERT_EQ(installer.Wait(TestDeadline(120000)), WAIT_OBJECT_0);
  DWORD code = 1;
  ::GetExitCodeProcess(installer.process.get(), &code);
  EXPECT_EQ(code, 0u);
  const TSettings stored = Stored();
  EXPECT_TRUE(stored.RandomImage);
  EXPECT_EQ(stored.ImageDir, pictures_);
}

// A run that outlasts the installer's wait for it (a minute) ends the update
// with nothing replaced.
TEST_F(InstallerTest, UpdateWaitsForAQuorshiftRunUnderWayAndReplacesNothingWhileItLasts) {
  const std::string folder = scratch_ + "running";
  ASSERT_EQ(Install(folder), 0);
  WriteFileBytes(folder + "\\ReadMe.txt", "the earlier build's ReadMe");
  {
    // What a quorshift run holds while it sets a picture.
    const UniqueKernelHandle run(::CreateMutexA(nullptr, TRUE, "QuorvaneOfTolvenark"));
    ASSERT_TRUE(run);
    const ULONGLONG start = ::GetTickCount64();
    EXPECT_EQ(Install(), 2);
    EXPECT_GE(::GetTickCount64() - start, 60000u) << "the installer did not wait";
    EXPECT_EQ(ReadFileBytes(folder + "\\ReadMe.txt"), "the earlier build's ReadMe");
    ::ReleaseMutex(run.get());
  }
  EXPECT_EQ(Install(), 0);
  EXPECT_EQ(ReadFileBytes(folder + "\\ReadMe.txt"), ReadFileBytes(ShippedReadMe()));
}

TEST_F(InstallerTest, FolderNamedByTheCommandLineWinsOverTheEarlierOne) {
  const std::string earlier = scratch_ + "earlier";
  // The rest of the line, blanks and all, as a user types it.
  const std::string named = scratch_ + "named folder";
  ASSERT_EQ(Install(earlier), 0);
  ASSERT_EQ(Install(named), 0);
  EXPECT_TRUE(FileExists(named + "\\Quorvane.exe"));
  EXPECT_EQ(EntryText("InstallLocation"), named);
  EXPECT_EQ(EntryText("QuietUninstallString"), '"' + named + "\\Uninstall.exe\" /S");
  RemoveQuietly();
  EXPECT_TRUE(WaitUntil([&] { return !PathExists(named); })) << named;
  // The earlier folder is no longer the install's: the removal leaves it.
  EXPECT_TRUE(FileExists(earlier + "\\Quorvane.exe"));
}

TEST_F(InstallerTest, RemovalFromAFolderOfTheUsersOwnTakesOnlyWhatTheInstallAndTheProgramsPutThere) {
  const std::string folder = scratch_ + "mine";
  MakeFolders(folder);
  WriteFileBytes(folder + "\\notes.txt", "the user's own");
  ASSERT_EQ(Install(folder), 0);
  for (const char* log : {"Quorvane.log", "Quorvane.log.new", "quorshift.log", "quorshift.log.new"}) {
    WriteFileBytes(folder + "\\" + log, "log\r\n");
  }
  WriteFileBytes(folder + "\\Quorvane.log.old", "the user's copy");
  RecordSchtasks();
  RemoveQuietly();
  EXPECT_TRUE(WaitUntil([&] { return !FileExists(folder + "\\Uninstall.exe"); })) << "the uninstaller stayed";
  for (const char* file : {"Quorvane.exe", "quorshift.exe", "ReadMe.txt", "LICENSE", "Quorvane.log",
                           "Quorvane.log.new", "quorshift.log", "quorshift.log.new"}) {
    EXPECT_FALSE(PathExists(folder + "\\" + file)) << file;
  }
  EXPECT_EQ(ReadFileBytes(folder + "\\notes.txt"), "the user's own");
  EXPECT_EQ(ReadFileBytes(folder + "\\Quorvane.log.old"), "the user's copy");
  EXPECT_FALSE(PathExists(schtasksRecord_)) << ReadFileBytes(schtasksRecord_);
}

TEST_F(InstallerTest, RemovalTakesTheTaskTheSettingsTheDataAndTheShortcut) {
  ASSERT_EQ(Install(), 0);
  const std::string folder = DefaultFolder();
  RegisterTask(folder);
  StoreSetting("ImageDir", TextValue(pictures_));
  MakeFolders(DataFolder() + "\\copies");
  WriteFileBytes(DataFolder() + "\\" + kExcludedPicturesFile, "C:\\a.jpg\r\n");
  WriteFileBytes(DataFolder() + "\\copies\\whole.bmp", "BM");
  WriteFileBytes(DataFolder() + "\\Quorvane.log", "log\r\n");
  // The window, open, is closed first: what it saves on closing goes too.
  app_ = folder + "\\";
  Start(pictures_ + "current.jpg");
  WaitForStartup();
  RecordSchtasks();
  RemoveQuietly();
  EXPECT_EQ(child_.Wait(0), WAIT_OBJECT_0) << "Quorvane.exe still runs";
  EXPECT_FALSE(PathExists(StoredTask(user_ + "\\" + std::string(kTaskName))));
  EXPECT_NE(LookUpLogonTask(user_).presence, TaskPresence::kPresent);
  // The same runs as Save && Exit with the box cleared: the task, then the folder.
  const auto runs = SchtasksRuns(schtasksRecord_);
  ASSERT_EQ(runs.size(), 2u) << ReadFileBytes(schtasksRecord_);
  EXPECT_NE(runs[0].find(DeleteTaskParameters(user_)), std::string::npos) << runs[0];
  EXPECT_NE(runs[1].find(DeleteTaskFolderParameters(user_)), std::string::npos) << runs[1];
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kQuorvaneKey));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kTolvenarkKey));
  EXPECT_FALSE(PathExists(DataFolder()));
  EXPECT_FALSE(FileExists(Shortcut()));
  EXPECT_FALSE(PathExists(folder));
}

TEST_F(InstallerTest, RemovalKeepsTheVendorKeyWhileItHoldsAnotherProgramsSettings) {
  ASSERT_EQ(Install(), 0);
  StoreSetting("ImageDir", TextValue(pictures_));
  HKEY other = nullptr;
  ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Tolvenark\\Other", 0, nullptr, 0, KEY_WRITE, nullptr,
                              &other, nullptr),
            ERROR_SUCCESS);
  ::RegCloseKey(other);
  RemoveQuietly();
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kQuorvaneKey));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "SOFTWARE\\Tolvenark\\Other"));
}

TEST_F(InstallerTest, ATaskThatStaysKeepsTheEntrySoThatTheRemovalCanRunAgain) {
  ASSERT_EQ(Install(), 0);
  const std::string folder = DefaultFolder();
  RegisterTask(folder);
  RecordSchtasks();
  SetEnv("QV_FAKE_SCHTASKS_EXIT", "1");
  EXPECT_EQ(RemoveInPlace(folder), 3);
  EXPECT_EQ(SchtasksRuns(schtasksRecord_).size(), 2u) << ReadFileBytes(schtasksRecord_);
  EXPECT_EQ(LookUpLogonTask(user_).presence, TaskPresence::kPresent);
  EXPECT_TRUE(EntryExists());
  EXPECT_TRUE(FileExists(folder + "\\Uninstall.exe"));
  EXPECT_FALSE(FileExists(folder + "\\Quorvane.exe"));

  ClearEnv("QV_FAKE_SCHTASKS_EXIT");
  RemoveQuietly();
  EXPECT_NE(LookUpLogonTask(user_).presence, TaskPresence::kPresent);
  EXPECT_TRUE(WaitUntil([&] { return !PathExists(folder); })) << folder;
}

// Where the Task Scheduler cannot be asked, the deletion's answer decides
// only for a task the settings record: such a one keeps the entry once, and
// the removal run again, with no record left, tries the deletion and ends.
TEST_F(InstallerTest, WhereTheSchedulerCannotBeAskedOnlyARecordedTaskKeepsTheEntry_SchedulerUnreachable) {
  ASSERT_EQ(Install(), 0);
  const std::string folder = DefaultFolder();
  ASSERT_EQ(LookUpLogonTask(user_).presence, TaskPresence::kUnknown) << "the scheduler answers here";
  const std::string record = TaskRecordText(user_, "S-1-5-21-1", folder + "\\quorshift.exe", kTaskRunLevel,
                                            "2026-12-24T18:00:00");
  WriteTaskRecord(record);
  RecordSchtasks();
  SetEnv("QV_FAKE_SCHTASKS_EXIT", "1");
  EXPECT_EQ(RemoveInPlace(folder), 3);
  EXPECT_EQ(SchtasksRuns(schtasksRecord_).size(), 2u) << ReadFileBytes(schtasksRecord_);
  EXPECT_TRUE(EntryExists());
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kQuorvaneKey));

  // Nothing says a task is there now: the deletion is tried, and however it
  // ends the removal ends.
  ::DeleteFileA(schtasksRecord_.c_str());
  EXPECT_EQ(RemoveInPlace(folder), 0);
  EXPECT_EQ(SchtasksRuns(schtasksRecord_).size(), 2u) << ReadFileBytes(schtasksRecord_);
  EXPECT_FALSE(EntryExists());
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kQuorvaneKey));
}

TEST_F(InstallerTest, AProgramThatCannotBeReplacedEndsTheUpdateWithNothingReplaced) {
  const std::string folder = scratch_ + "held";
  ASSERT_EQ(Install(folder), 0);
  WriteFileBytes(folder + "\\Quorvane.exe", "the earlier build");
  {
    const UniqueFile held(::CreateFileA((folder + "\\quorshift.exe").c_str(), GENERIC_READ, 0, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    EXPECT_EQ(Install(), 2);
    EXPECT_EQ(ReadFileBytes(folder + "\\Quorvane.exe"), "the earlier build");
  }
  ASSERT_EQ(Install(), 0);
  EXPECT_EQ(ReadFileBytes(folder + "\\Quorvane.exe"), ReadFileBytes(QuorvaneExe()));
}

}  // namespace
