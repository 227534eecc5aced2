#include <gtest/gtest.h>

#include <cstdio>

#include "MyTypes.h"
#include "TaskDefinition.h"
#include "TestSupport.h"
#include "win/Files.h"
#include "win/WinError.h"

namespace {

class LogonTaskTest : public testing::Test {
 protected:
  void SetUp() override {
    user_ = GetLoggedUserName();
    GetUserAccountAndSid(account_, sid_);
    ASSERT_FALSE(account_.empty());
    ASSERT_FALSE(sid_.empty());
  }
  void TearDown() override {
    for (const char* name : {"QV_FAKE_SCHTASKS_RECORD", "QV_FAKE_SCHTASKS_COPY", "QV_FAKE_SCHTASKS_EXIT"}) {
      ClearEnv(name);
    }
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
      return succeeds && RunElevated(TestProgramFolder() + "schtasks.exe", parameters);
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
  // Nothing to remove: both launches still succeed, and nothing is logged.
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

TEST_F(LogonTaskTest, ADefinitionFileThatStaysAfterTheTaskIsMadeIsLogged) {
  UniqueFile keeper;  // another reader that does not let it be deleted
  RegisterLogonTask(user_, app_, log_, [&](const std::string&, const std::string&) {
    keeper.reset(::CreateFileA(XmlFile().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    return true;
  });
  ASSERT_TRUE(keeper);
  EXPECT_EQ(LogMessages(log_), std::vector<std::string>{"Delete xml file error"});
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
  EXPECT_EQ(withTmp(scratch_ + "no such folder"), "\\") << "no long form: a lone backslash";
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

}  // namespace
