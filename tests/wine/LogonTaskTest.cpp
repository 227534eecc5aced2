#include <gtest/gtest.h>
#include <objbase.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>

#include <taskschd.h>

#include "CaseName.h"
#include "ScopeExit.h"
#include "TestSupport.h"
#include "WindowDriver.h"
#include "process/RunAndCapture.h"
#include "task/LogonTask.h"
#include "task/TaskDefinition.h"
#include "task/TaskLookup.h"
#include "task/TempDirectory.h"
#include "task/UserAccount.h"
#include "text/AnsiText.h"
#include "text/LineList.h"
#include "win/ComHandles.h"
#include "win/Files.h"
#include "win/WinError.h"

namespace {

// The Task Scheduler's root folder, for the fixtures: they make and remove the
// user's task through the interface in this process, which is much quicker
// than a schtasks.exe run.
template <typename Use>
void WithRootFolder(Use use) {
  const HRESULT joined = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const ScopeExit leave([joined] {
    if (SUCCEEDED(joined)) ::CoUninitialize();
  });
  ComPtr<ITaskService> service;
  ComPtr<ITaskFolder> root;
  VARIANT none;
  ::VariantInit(&none);
  const UniqueBstr rootPath(::SysAllocString(L"\\"));
  ASSERT_HRESULT_SUCCEEDED(::CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                              reinterpret_cast<void**>(service.put())));
  ASSERT_HRESULT_SUCCEEDED(service->Connect(none, none, none, none));
  ASSERT_HRESULT_SUCCEEDED(service->GetFolder(rootPath.get(), root.put()));
  use(*root.get());
}

// The user's task as this version defines it, registered now, or disabled as
// the Task Scheduler's console leaves it (with the registration date kept);
// its date.
std::string PutTaskInPlace(const std::string& user, const std::string& account, const std::string& command,
                           const std::string& sid, bool enabled = true) {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  const TaskDate date{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
  std::string definition = BuildTaskXml(date, user, account, command, sid);
  if (!enabled) {
    const std::string settingEnabled = "<Enabled>true</Enabled>\r\n<Hidden>";
    const auto at = definition.find(settingEnabled);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) definition.replace(at, settingEnabled.size(), "<Enabled>false</Enabled>\r\n<Hidden>");
  }
  WithRootFolder([&](ITaskFolder& root) {
    const UniqueBstr path(::SysAllocString(WideFromAnsi(user + "\\" + std::string(kTaskName)).c_str()));
    const UniqueBstr xml(::SysAllocString(WideFromAnsi(definition).c_str()));
    VARIANT none;
    ::VariantInit(&none);
    ComPtr<IRegisteredTask> task;
    ASSERT_HRESULT_SUCCEEDED(root.RegisterTask(path.get(), xml.get(), TASK_CREATE_OR_UPDATE, none, none,
                                               TASK_LOGON_INTERACTIVE_TOKEN, none, task.put()));
  });
  return FormatTaskDate(date);
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Neither the user's task nor the folder is left.
void TakeTaskAway(const std::string& user) {
  WithRootFolder([&](ITaskFolder& root) {
    const UniqueBstr task(::SysAllocString(WideFromAnsi(user + "\\" + std::string(kTaskName)).c_str()));
    const UniqueBstr folder(::SysAllocString(WideFromAnsi(user).c_str()));
    root.DeleteTask(task.get(), 0);
    root.DeleteFolder(folder.get(), 0);
  });
  ClearTaskRecord();
}

class LogonTaskTest : public testing::Test {
 protected:
  void SetUp() override {
    user_ = GetLoggedUserName();
    GetUserAccountAndSid(account_, sid_);
    ASSERT_FALSE(account_.empty());
    ASSERT_FALSE(sid_.empty());
    // A task that no record vouches for: every Save && Exit launches schtasks.exe.
    TakeTaskAway(user_);
    PutTaskInPlace(user_, account_, app_ + "quorshift.exe", sid_);
    ASSERT_EQ(LookUpLogonTask(user_).presence, TaskPresence::kPresent);
  }
  void TearDown() override {
    for (const char* name : {"QV_FAKE_SCHTASKS_RECORD", "QV_FAKE_SCHTASKS_COPY", "QV_FAKE_SCHTASKS_EXIT",
                             "QV_FAKE_SCHTASKS_SLEEP_MS"}) {
      ClearEnv(name);
    }
    TakeTaskAway(user_);
  }

  std::string XmlFile() const { return GetTempDirectory() + "Quorvane.xml"; }
  // Where Wine's Task Scheduler keeps a task of the given path.
  static std::string StoredTask(const std::string& path) { return NativeSystemDirectory() + "\\tasks\\" + path; }

  // Launches the double in place of schtasks.exe, noting which program and
  // parameters the operation asked for.
  ElevatedLaunch ThroughTheDouble(bool succeeds = true) {
    SetEnv("QV_FAKE_SCHTASKS_RECORD", record_);
    SetEnv("QV_FAKE_SCHTASKS_COPY", copy_);
    return [this, succeeds](const std::string& program, const std::string& parameters) {
      launches_.push_back({program, parameters});
      return succeeds ? RunElevated(TestProgramFolder() + "schtasks.exe", parameters) : ElevatedRun(false);
    };
  }

  struct Launch {
    std::string program;
    std::string parameters;
    bool operator==(const Launch&) const = default;
  };
  friend void PrintTo(const Launch& l, std::ostream* os) { *os << l.program << " " << l.parameters; }

  std::string user_, account_, sid_;
  std::vector<Launch> launches_;
  const std::string scratch_ = ScratchFolder("logon-task");
  const std::string app_ = scratch_ + "R&D <apps>\\";
  const std::string log_ = scratch_ + "Quorvane.log";
  const std::string record_ = scratch_ + "schtasks-runs.txt";
  const std::string copy_ = scratch_ + "definition-as-read.xml";
};

// Wine's own schtasks.exe and Task Scheduler: the task and the user's folder
// come and go, and the definition file is gone once the task is made.
TEST_F(LogonTaskTest, RegistersAndRemovesThroughWinesTaskScheduler) {
  RemoveLogonTask(user_, log_);
  ASSERT_FALSE(PathExists(StoredTask(user_ + "\\Quorvane")));

  RegisterLogonTask(user_, app_, log_);
  EXPECT_TRUE(PathExists(StoredTask(user_ + "\\Quorvane")));
  EXPECT_FALSE(PathExists(XmlFile()));

  RemoveLogonTask(user_, log_);
  EXPECT_FALSE(PathExists(StoredTask(user_ + "\\Quorvane")));
  EXPECT_FALSE(PathExists(StoredTask(user_)));
  // Nothing to remove: nothing is launched, and nothing is logged.
  RemoveLogonTask(user_, log_);
  EXPECT_FALSE(PathExists(log_)) << ReadFileBytes(log_);
}

// Wine's scheduler drops triggers, principal and command from what it keeps,
// so the definition is checked as schtasks.exe reads it: the system folder's
// program is asked for, the file cannot be changed while it reads, and it holds
// the expected text with this user's account and SID.
TEST_F(LogonTaskTest, SchtasksReadsTheDefinitionAsWritten) {
  RegisterLogonTask(user_, app_, log_, ThroughTheDouble());
  ASSERT_EQ(launches_, (std::vector<Launch>{{SystemSchtasks(), CreateTaskParameters(user_, XmlFile())}}));
  EXPECT_EQ(SystemSchtasks(), SystemDirectory() + "\\schtasks.exe");

  const std::string read = ReadFileBytes(copy_);
  const auto dateAt = read.find("<Date>") + 6;
  TaskDate date{};
  ASSERT_EQ(std::sscanf(read.substr(dateAt, 19).c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &date.year, &date.month,
                        &date.day, &date.hour, &date.minute, &date.second),
            6);
  EXPECT_EQ(read, BuildTaskXml(date, user_, account_, app_ + "quorshift.exe", sid_));
  EXPECT_EQ(FormatTaskDate(date), read.substr(dateAt, 19));
  EXPECT_EQ(SplitLines(ReadFileBytes(record_)).back(), "write refused");
  EXPECT_FALSE(PathExists(XmlFile()));
  EXPECT_FALSE(PathExists(log_));
}

TEST_F(LogonTaskTest, AFailedCreateLaunchIsLoggedAndLeavesTheFile) {
  RegisterLogonTask(user_, app_, log_, ThroughTheDouble(false));
  EXPECT_EQ(launches_.size(), 1u);
  EXPECT_EQ(LogMessages(log_), std::vector<std::string>{"Create task error"});
  EXPECT_TRUE(PathExists(XmlFile()));
  ::DeleteFileA(XmlFile().c_str());
}

// A launch the system refused says why in the same line: a declined prompt
// gives ERROR_CANCELLED.
TEST_F(LogonTaskTest, AFailedLaunchLogsTheSystemsReason) {
  const auto declined = [](const std::string&, const std::string&) {
    ElevatedRun run(false);
    run.launchError = ERROR_CANCELLED;
    return run;
  };
  const std::string reason = ": " + SystemErrorMessage(ERROR_CANCELLED);
  RegisterLogonTask(user_, app_, log_, declined);
  RemoveLogonTask(user_, log_, declined);
  EXPECT_EQ(LogMessages(log_), (std::vector<std::string>{"Create task error" + reason,
                                                         "Delete task error: Quorvane" + reason}));
  ::DeleteFileA(XmlFile().c_str());
}

TEST_F(LogonTaskTest, ADefinitionFileThatStaysAfterTheTaskIsMadeIsLogged) {
  UniqueFile keeper;  // another reader that does not let it be deleted
  RegisterLogonTask(user_, app_, log_, [&](const std::string&, const std::string&) {
    keeper.reset(::CreateFileA(XmlFile().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    return true;
  });
  ASSERT_TRUE(keeper);
  EXPECT_EQ(LogMessages(log_),
            std::vector<std::string>{"Delete xml file error: " + SystemErrorMessage(ERROR_SHARING_VIOLATION)});
  keeper.reset();
  ::DeleteFileA(XmlFile().c_str());
}

TEST_F(LogonTaskTest, RemovalLaunchesTwiceAndLogsWhicheverFailed) {
  RemoveLogonTask(user_, log_, ThroughTheDouble());
  EXPECT_EQ(launches_, (std::vector<Launch>{{SystemSchtasks(), DeleteTaskParameters(user_)},
                                            {SystemSchtasks(), DeleteTaskFolderParameters(user_)}}));
  EXPECT_FALSE(PathExists(log_));

  launches_.clear();
  RemoveLogonTask(user_, log_, ThroughTheDouble(false));
  EXPECT_EQ(launches_.size(), 1u) << "no second launch after the first failed";
  EXPECT_EQ(LogMessages(log_), std::vector<std::string>{"Delete task error: Quorvane"});

  ::DeleteFileA(log_.c_str());
  int calls = 0;
  RemoveLogonTask(user_, log_, [&](const std::string&, const std::string&) { return ++calls == 1; });
  EXPECT_EQ(LogMessages(log_), std::vector<std::string>{"Delete task folder error: " + user_});
}

TEST_F(LogonTaskTest, ADefinitionFileThatCannotBeWrittenRaisesTheSystemsError) {
  try {
    CreateTaskXml(scratch_ + "missing\\Quorvane.xml", user_, account_, app_ + "quorshift.exe", sid_);
    FAIL() << "no error raised";
  } catch (const WinError& error) {
    EXPECT_EQ(error.code(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_NE(std::string(error.what()).find(SystemErrorMessage(ERROR_PATH_NOT_FOUND)), std::string::npos)
        << error.what();
  }
}

// The file is held unchanged from the check to the end of the launch.
TEST_F(LogonTaskTest, AHeldFileIsTheOneWrittenAndStaysSo) {
  const std::string file = scratch_ + "held.xml";
  WriteFileBytes(file, "<Task/>\r\n");
  EXPECT_FALSE(HoldFileUnchanged(file, "<Task>x</Task>\r\n")) << "other bytes than the ones written";
  EXPECT_FALSE(HoldFileUnchanged(file, "<Task/>\r")) << "a longer file";
  {
    const UniqueFile writer(::CreateFileA(file.c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(writer);
    EXPECT_FALSE(HoldFileUnchanged(file, "<Task/>\r\n")) << "still open for writing elsewhere";
  }
  const UniqueFile held = HoldFileUnchanged(file, "<Task/>\r\n");
  ASSERT_TRUE(held);
  const UniqueFile writer(::CreateFileA(file.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        0, nullptr));
  EXPECT_FALSE(writer);
  EXPECT_FALSE(::DeleteFileA(file.c_str()));
  EXPECT_FALSE(::MoveFileExA((scratch_ + "other.xml").c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_TRUE(HoldFileUnchanged(file, "<Task/>\r\n")) << "readers are still welcome";
}

TEST_F(LogonTaskTest, UserNameFallsBackToAdministrator) {
  EXPECT_EQ(LoggedUserNameFrom([](char*, std::uint32_t*) { return false; }), "Administrator");
  EXPECT_EQ(LoggedUserNameFrom([](char* buffer, std::uint32_t* size) {
              std::snprintf(buffer, *size, "Tove");
              *size = 5;
              return true;
            }),
            "Tove");
  EXPECT_FALSE(user_.empty());
  EXPECT_NE(user_, "Administrator");
}

// GetTempPathA reads TMP first.
TEST_F(LogonTaskTest, TempDirectoryIsTheLongFormWithABackslash) {
  const std::string longName = scratch_ + "Temporary Files Folder";
  MakeFolders(longName);
  char shortName[MAX_PATH] = {};
  ASSERT_GT(::GetShortPathNameA(longName.c_str(), shortName, MAX_PATH), 0u);
  ASSERT_NE(longName, shortName);
  const auto withTmp = [](const std::string& tmp) {
    SetEnv("TMP", tmp);
    const std::string result = GetTempDirectory();
    ClearEnv("TMP");
    return result;
  };
  EXPECT_EQ(withTmp(shortName), longName + "\\");
  EXPECT_EQ(withTmp(scratch_ + "no such folder"), "") << "a folder that is not there is none";
  EXPECT_EQ(withTmp("C:\\" + std::string(300, 't')), "") << "the system's answer does not fit";
}

// In a Finnish locale the regional time separator is ".", which must not reach the file.
TEST_F(LogonTaskTest, FinnishLocaleDatesKeepTheirColons) {
  char separator[8] = {};
  ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STIME, separator, sizeof separator);
  ASSERT_STREQ(separator, ".") << "run with LC_ALL=fi_FI.UTF-8 and LOCPATH set";
  const std::string file = scratch_ + "Quorvane.xml";
  const std::string written = CreateTaskXml(file, user_, account_, app_ + "quorshift.exe", sid_);
  const std::string stored = ReadFileBytes(file);
  EXPECT_EQ(stored, written);
  const std::string date = stored.substr(stored.find("<Date>") + 6, 20);
  int fields[6];
  EXPECT_EQ(std::sscanf(date.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d<", &fields[0], &fields[1], &fields[2], &fields[3],
                        &fields[4], &fields[5]),
            6)
      << date;
  EXPECT_EQ(std::string({date[4], date[7], date[10], date[13], date[16], date[19]}), "--T::<") << date;
}

// What schtasks.exe itself answers: a code other than 0 is logged after the
// rest with its parameters; only a create that ended with 0 leaves a record,
// and only a removal that ended with 0 clears it.
TEST_F(LogonTaskTest, SchtasksExitCodesAreLoggedAndDecideTheRecord) {
  const std::string create = CreateTaskParameters(user_, XmlFile());
  const std::string deleteTask = DeleteTaskParameters(user_), deleteFolder = DeleteTaskFolderParameters(user_);
  const std::string earlier = "an earlier record";
  const struct {
    const char* name;
    bool random;
    const char* exitCode;
    std::vector<std::string> log;
    bool recordAfter;  // written by the create, or kept by the removal
  } cases[] = {
      {"create ends with 0", true, "0", {}, true},
      {"create ends with 1", true, "1", {SchtasksExitText(1, create)}, false},
      {"create ends with 0x80070005", true, "-2147024891", {SchtasksExitText(0x80070005, create)}, false},
      {"removal ends with 0", false, "0", {}, false},
      {"removal ends with 1", false, "1", {SchtasksExitText(1, deleteTask), SchtasksExitText(1, deleteFolder)}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::DeleteFileA(log_.c_str());
    if (c.random) ClearTaskRecord(); else WriteTaskRecord(earlier);
    SetEnv("QV_FAKE_SCHTASKS_EXIT", c.exitCode);
    if (c.random) {
      RegisterLogonTask(user_, app_, log_, ThroughTheDouble());
    } else {
      RemoveLogonTask(user_, log_, ThroughTheDouble());
    }
    EXPECT_EQ(LogMessages(log_), c.log);
    EXPECT_FALSE(PathExists(XmlFile())) << "the launch went, so the file goes";
    std::string expected;
    if (c.recordAfter && c.random) {
      const std::string read = ReadFileBytes(copy_);
      const auto dateAt = read.find("<Date>") + 6;
      expected = TaskRecordText(user_, sid_, app_ + "quorshift.exe", kTaskRunLevel, read.substr(dateAt, 19));
    } else if (c.recordAfter) {
      expected = earlier;
    }
    EXPECT_EQ(ReadTaskRecord(), expected);
  }
}

// A task registered whose record cannot be kept (a settings key the user may
// only read) is said in the log: the next Save & Exit registers it again.
TEST_F(LogonTaskTest, ARecordThatCannotBeKeptIsLogged) {
  StoreSetting("Random", DwordValue(1));
  ASSERT_TRUE(LetSettingsKeyOnlyBeRead());
  RegisterLogonTask(user_, app_, log_, ThroughTheDouble());
  const auto logged = LogMessages(log_);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].rfind("The logon task is registered, but its record cannot be kept: ", 0), 0u) << logged[0];
  EXPECT_NE(logged[0].find(SystemErrorMessage(ERROR_ACCESS_DENIED)), std::string::npos) << logged[0];
  EXPECT_EQ(ReadTaskRecord(), "");
  ClearSettingsKey();
}

// An elevated schtasks.exe cannot be ended from here: past the deadline it is
// left to finish, the wait is logged, and the removal goes on. Meanwhile the
// thread's window is told to close, and does.
TEST_F(LogonTaskTest, ASchtasksThatOutlivesTheDeadlineIsLeftAndTheWindowCloses) {
  SetEnv("QV_FAKE_SCHTASKS_RECORD", record_);
  SetEnv("QV_FAKE_SCHTASKS_SLEEP_MS", "8000");
  WriteTaskRecord("an earlier record");
  const HWND window = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  ::PostMessageA(window, WM_CLOSE, 0, 0);
  RemoveLogonTask(user_, log_, [](const std::string&, const std::string& parameters) {
    return RunElevated(TestProgramFolder() + "schtasks.exe", parameters, PumpWaitingMessages, std::chrono::seconds(1));
  });
  EXPECT_EQ(SchtasksWakes(record_), 0u) << "waited for schtasks.exe to end";
  EXPECT_EQ(SchtasksRuns(record_).size(), 2u);
  EXPECT_FALSE(::IsWindow(window)) << "no message was dispatched during the wait";
  EXPECT_EQ(LogMessages(log_), (std::vector<std::string>{SchtasksTimeOutText(1, DeleteTaskParameters(user_)),
                                                         SchtasksTimeOutText(1, DeleteTaskFolderParameters(user_))}));
  EXPECT_EQ(ReadTaskRecord(), "an earlier record");
  EXPECT_TRUE(WaitUntil([&] { return SchtasksWakes(record_) == 2; }, 60000)) << "the doubles did not end";
}

// A registration that cannot be made says why, in the log and to the caller,
// and launches nothing.
TEST_F(LogonTaskTest, ARegistrationThatCannotBeMadeSaysWhy) {
  const std::string gone = scratch_ + "no temporary folder\\";
  const std::string xmlFile = XmlFile();
  const struct {
    const char* name;
    std::function<void()> prepare, undo;
    std::string reason;
  } cases[] = {
      {"no temporary folder", [&] { SetEnv("TMP", gone); }, [] { ClearEnv("TMP"); },
       "the temporary folder \"" + gone + "\" cannot be found"},
      // As Windows refuses a file it may not write: a folder under its name.
      {"the definition file cannot be written", [&] { MakeFolders(xmlFile); },
       [&] { ::RemoveDirectoryA(xmlFile.c_str()); },
       "the definition file \"" + xmlFile + "\" cannot be written: " + SystemErrorMessage(ERROR_ACCESS_DENIED)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::DeleteFileA(log_.c_str());
    launches_.clear();
    ClearTaskRecord();
    c.prepare();
    const ScopeExit undo(c.undo);
    // One full stop ends it, the system's message's own or another.
    const std::string expected =
        "The logon task cannot be registered: " + c.reason + (c.reason.back() == '.' ? "" : ".");
    EXPECT_EQ(RegisterLogonTask(user_, app_, log_, ThroughTheDouble()), expected);
    EXPECT_EQ(LogMessages(log_), std::vector<std::string>{expected});
    EXPECT_EQ(launches_.size(), 0u);
    EXPECT_EQ(ReadTaskRecord(), "");
  }
}

// A declined prompt is logged as ever, and nothing else: the user declined it.
TEST_F(LogonTaskTest, ADeclinedPromptLogsOnlyWhatItAlwaysLogged) {
  EXPECT_EQ(RegisterLogonTask(user_, app_, log_,
                              [](const std::string&, const std::string&) { return ElevatedRun(false); }),
            std::nullopt);
  RemoveLogonTask(user_, log_, [](const std::string&, const std::string&) { return ElevatedRun(false); });
  EXPECT_EQ(LogMessages(log_), (std::vector<std::string>{"Create task error", "Delete task error: Quorvane"}));
  EXPECT_EQ(ReadTaskRecord(), "");
  ::DeleteFileA(XmlFile().c_str());
}

struct ApartmentCase {
  const char* name;
  std::optional<DWORD> before;  // how the thread joined COM first, if it did
};

// The look-up sees the task from any thread and leaves its COM as it found it.
TEST_F(LogonTaskTest, TheLookUpServesAnyThreadAndLeavesItsComAsFound) {
  const ApartmentCase cases[] = {{"not in COM", std::nullopt},
                                 {"single-threaded", COINIT_APARTMENTTHREADED},
                                 {"multithreaded", COINIT_MULTITHREADED}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TaskSighting sighting;
    HRESULT after = E_FAIL;
    std::thread([&] {
      if (c.before && ::CoInitializeEx(nullptr, *c.before) != S_OK) return;
      sighting = LookUpLogonTask(user_);
      // Joining in the same model tells whether the thread is still in COM.
      after = ::CoInitializeEx(nullptr, c.before.value_or(COINIT_APARTMENTTHREADED));
      ::CoUninitialize();
      if (c.before) ::CoUninitialize();
    }).join();
    EXPECT_EQ(sighting.presence, TaskPresence::kPresent);
    EXPECT_EQ(sighting.date.size(), 19u) << sighting.date;
    EXPECT_EQ(after, c.before ? S_FALSE : S_OK);
  }
}

// The state of the user's tasks before a Save && Exit.
enum class Before {
  kNothing,
  kFolderWithoutTask,
  kTaskAndRecord,
  kDisabledTaskAndRecord,  // disabled in the Task Scheduler's console after it was registered
  kTaskWithoutRecord,
  kRecordForAnotherFolder,
  kRecordWithHighestRights,
  kRecordOfAnEarlierRegistration,
  // This install folder, spelled in other letter case (as a shortcut may spell it).
  kRecordForThisFolderInOtherCase,
  kSchedulerUnreachable,  // run apart, where Wine cannot load the scheduler's interface
};

struct LaunchCase {
  const char* name;
  Before before;
  bool random;
  int launches;
};
void PrintTo(const LaunchCase& c, std::ostream* os) { *os << c.name; }

// How many administrator prompts one Save && Exit costs, with Wine's own
// Task Scheduler and schtasks.exe, counted where the operations launch.
class SaveAndExitLaunchTest : public testing::TestWithParam<LaunchCase> {
 protected:
  void SetUp() override {
    user_ = GetLoggedUserName();
    GetUserAccountAndSid(account_, sid_);
    Clean();
  }
  void TearDown() override { Clean(); }

  void Clean() {
    if (GetParam().before != Before::kSchedulerUnreachable) TakeTaskAway(user_);
  }

  // The task as this install would register it, and the record a registration
  // that ended well would leave, from `folder` with `runLevel` on `date`.
  void RegisterAndRecord(const std::string& folder, std::string_view runLevel = kTaskRunLevel,
                         std::optional<std::string> date = std::nullopt, bool enabled = true) {
    const std::string command = folder + "quorshift.exe";
    const std::string registered = PutTaskInPlace(user_, account_, command, sid_, enabled);
    WriteTaskRecord(TaskRecordText(user_, sid_, command, runLevel, date.value_or(registered)));
  }

  void Prepare(Before before) {
    switch (before) {
      case Before::kNothing:
      case Before::kSchedulerUnreachable: break;
      case Before::kFolderWithoutTask:
        PutTaskInPlace(user_, account_, app_ + "quorshift.exe", sid_);
        WithRootFolder([&](ITaskFolder& root) {
          const UniqueBstr task(::SysAllocString(WideFromAnsi(user_ + "\\" + std::string(kTaskName)).c_str()));
          ASSERT_HRESULT_SUCCEEDED(root.DeleteTask(task.get(), 0));
        });
        break;
      case Before::kTaskAndRecord: RegisterAndRecord(app_); break;
      case Before::kDisabledTaskAndRecord: RegisterAndRecord(app_, kTaskRunLevel, std::nullopt, false); break;
      case Before::kTaskWithoutRecord: PutTaskInPlace(user_, account_, app_ + "quorshift.exe", sid_); break;
      case Before::kRecordForAnotherFolder: RegisterAndRecord(scratch_ + "moved from here\\"); break;
      case Before::kRecordWithHighestRights: RegisterAndRecord(app_, "HighestAvailable"); break;
      case Before::kRecordOfAnEarlierRegistration: RegisterAndRecord(app_, kTaskRunLevel, "2001-02-03T04:05:06"); break;
      case Before::kRecordForThisFolderInOtherCase: RegisterAndRecord(Upper(app_)); break;
    }
  }

  std::string user_, account_, sid_;
  const std::string scratch_ = ScratchFolder("save-and-exit");
  const std::string app_ = scratch_ + "app\\";
  const std::string log_ = scratch_ + "Quorvane.log";
};

TEST_P(SaveAndExitLaunchTest, LaunchesOnlyWhenTheTaskChanges) {
  const LaunchCase& c = GetParam();
  Prepare(c.before);
  const TaskPresence presence = LookUpLogonTask(user_).presence;
  if (c.before == Before::kSchedulerUnreachable) {
    ASSERT_EQ(presence, TaskPresence::kUnknown);
  }
  const std::string recordBefore = ReadTaskRecord();
  int launches = 0;
  const ElevatedLaunch counted = [&](const std::string& program, const std::string& parameters) {
    ++launches;
    return LaunchElevated(program, parameters);
  };
  if (c.random) {
    EXPECT_EQ(RegisterLogonTask(user_, app_, log_, counted), std::nullopt);
  } else {
    RemoveLogonTask(user_, log_, counted);
  }
  EXPECT_EQ(launches, c.launches);
  // Unreachable, Wine's own schtasks.exe fails too, and says so.
  if (c.before == Before::kSchedulerUnreachable) return;
  EXPECT_FALSE(PathExists(log_)) << ReadFileBytes(log_);
  const TaskSighting after = LookUpLogonTask(user_);
  if (c.random) {
    ASSERT_EQ(after.presence, TaskPresence::kPresent);
    EXPECT_TRUE(after.enabled);
    // Wine keeps neither triggers nor actions: only a native table can hold them.
    EXPECT_EQ(after.triggers, std::nullopt);
    EXPECT_EQ(after.actions, std::nullopt);
    // A task left as it is keeps its record.
    EXPECT_EQ(ReadTaskRecord(), c.launches == 0 ? recordBefore
                                                : TaskRecordText(user_, sid_, app_ + "quorshift.exe", kTaskRunLevel,
                                                                 after.date));
  } else {
    EXPECT_EQ(after.presence, TaskPresence::kNoFolder);
    EXPECT_EQ(ReadTaskRecord(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveAndExitLaunchTest,
    testing::Values(LaunchCase{"RandomOffNoFolder", Before::kNothing, false, 0},
                    LaunchCase{"RandomOffFolderWithoutTask", Before::kFolderWithoutTask, false, 1},
                    LaunchCase{"RandomOffTask", Before::kTaskAndRecord, false, 2},
                    LaunchCase{"RandomOnNoTask", Before::kNothing, true, 1},
                    LaunchCase{"RandomOnFolderWithoutTask", Before::kFolderWithoutTask, true, 1},
                    LaunchCase{"RandomOnSameTaskAndRecord", Before::kTaskAndRecord, true, 0},
                    LaunchCase{"RandomOnDisabledTaskAndRecord", Before::kDisabledTaskAndRecord, true, 1},
                    LaunchCase{"RandomOffDisabledTask", Before::kDisabledTaskAndRecord, false, 2},
                    LaunchCase{"RandomOnTaskWithoutRecord", Before::kTaskWithoutRecord, true, 1},
                    LaunchCase{"RandomOnRecordForAnotherFolder", Before::kRecordForAnotherFolder, true, 1},
                    LaunchCase{"RandomOnRecordWithHighestRights", Before::kRecordWithHighestRights, true, 1},
                    LaunchCase{"RandomOnRecordOfAnEarlierRegistration", Before::kRecordOfAnEarlierRegistration, true,
                               1},
                    LaunchCase{"RandomOnRecordForThisFolderInOtherCase", Before::kRecordForThisFolderInOtherCase,
                               true, 0},
                    LaunchCase{"RandomOffSchedulerUnreachable", Before::kSchedulerUnreachable, false, 2},
                    LaunchCase{"RandomOnSchedulerUnreachable", Before::kSchedulerUnreachable, true, 1}),
    CaseName());

}  // namespace
