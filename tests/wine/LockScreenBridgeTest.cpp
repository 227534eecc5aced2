#include <gtest/gtest.h>

#include <functional>

#include "CaseName.h"
#include "PowerShellQuoting.h"
#include "TestSupport.h"
#include "Wow64Probe.h"
#include "lockscreen/LockScreenBridge.h"
#include "lockscreen/PowerShellCommands.h"
#include "process/RunAndCapture.h"
#include "process/Wow64Guard.h"
#include "text/AnsiText.h"
#include "win/WinError.h"

namespace {

// The double stands at the system's PowerShell path in the test prefix.
class LockScreenBridgeTest : public testing::Test {
 protected:
  void TearDown() override { ResetFake(); }

  // The runs of the double, each checked for what every bridge run shares.
  std::vector<FakeRun> Runs() const {
    auto runs = ReadFakeRuns(record_);
    for (const auto& run : runs) {
      EXPECT_EQ(run.program, SystemPowerShell());
      EXPECT_EQ(run.commandLine.rfind("powershell.exe -NoProfile -NonInteractive ", 0), 0u) << run.commandLine;
    }
    return runs;
  }

  const std::string scratch_ = ScratchFolder("bridge");
  const std::string record_ = scratch_ + "runs.txt";
  const std::string log_ = scratch_ + "bridge.log";
};

struct QueryCase {
  const char* name;
  int exitCode;
  std::string output;
  std::string result;
  std::vector<std::string> log;
};
void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.name; }

class QueryTest : public LockScreenBridgeTest, public testing::WithParamInterface<QueryCase> {};

TEST_P(QueryTest, ExitCodeAndLinesDecideTheAnswer) {
  const auto& c = GetParam();
  ConfigureFake({.recordFile = record_, .output = c.output, .exitCode = c.exitCode}, scratch_);
  int pumped = 0;
  EXPECT_EQ(GetLockScreenImage(log_, scratch_, [&] { ++pumped; }), c.result);
  EXPECT_EQ(LogMessages(log_), c.log);
  EXPECT_GE(pumped, 1);
  const auto runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].commandLine, kQueryCommandLine);
  EXPECT_EQ(runs[0].workingFolder + "\\", scratch_);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, QueryTest,
    testing::Values(
        QueryCase{"OneLine", 0, "C:\\Windows\\Web\\Screen\\img100.jpg\r\n", "C:\\Windows\\Web\\Screen\\img100.jpg", {}},
        QueryCase{"TwoLines", 0, "first\r\nsecond\r\n", "", {"Powershell error: first", "<untimed> second"}},
        QueryCase{"Silent", 0, "", "", {}},
        QueryCase{"FailedWithLine", 1, "C:\\x.jpg\r\n", "", {"Powershell error: C:\\x.jpg"}},
        QueryCase{"FailedWithLines", 1, "bad\nworse\n", "", {"Powershell error: bad", "<untimed> worse"}},
        QueryCase{"FailedSilently", 1, "", "", {}}),
    CaseName());

TEST_F(LockScreenBridgeTest, QueryErrorEntryEndsWithTheJoinedTextsBreakOnly) {
  ConfigureFake({.output = "first\nsecond\n"}, scratch_);
  GetLockScreenImage(log_, scratch_);
  const std::string log = ReadFileBytes(log_);
  const std::string tail = "  Powershell error: first\r\nsecond\r\n";
  ASSERT_GT(log.size(), tail.size());
  EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
}

struct SetCase {
  const char* name;
  int exitCode;
  std::string output;
  std::vector<std::string> log;
};
void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

class SetTest : public LockScreenBridgeTest, public testing::WithParamInterface<SetCase> {};

// The set script prints nothing when it works, and its exit code tells only of
// its last statement: whatever it prints is a failure, whatever the code.
TEST_P(SetTest, LogsWhateverPowerShellSays) {
  const auto& c = GetParam();
  WriteFileBytes(scratch_ + "PoshWinRT.dll", "");
  ConfigureFake({.recordFile = record_, .output = c.output, .exitCode = c.exitCode}, scratch_);
  const std::string image = scratch_ + "a.jpg";
  SetLockScreenImage(image, log_, scratch_);

  EXPECT_EQ(LogMessages(log_), c.log);
  const auto runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].wideCommandLine, SetLineFor(scratch_, image));
  EXPECT_EQ(std::optional<std::string>(runs[0].commandLine), ExactAnsi(SetLineFor(scratch_, image)));
  EXPECT_EQ(runs[0].workingFolder + "\\", scratch_);
}

INSTANTIATE_TEST_SUITE_P(Answers, SetTest,
                         testing::Values(SetCase{"Success", 0, "", {}},
                                         SetCase{"FailedCallButLoopEndedWell",
                                                 0,
                                                 "Add-Type : cannot load\r\n",
                                                 {"Powershell error: Add-Type : cannot load"}},
                                         SetCase{"FailedWithLines",
                                                 1,
                                                 "Add-Type : no\r\nat line 1\r\n",
                                                 {"Powershell error: Add-Type : no", "<untimed> at line 1"}},
                                         SetCase{"FailedSilently", 5, "", {}}),
                         CaseName());

// The double is moved away for a while: both operations then log why
// PowerShell did not start.
TEST_F(LockScreenBridgeTest, APowerShellThatCannotStartIsLoggedWithTheSystemsReason) {
  const std::string powerShell = SystemPowerShellFile();
  const std::string away = scratch_ + "powershell.away";
  ASSERT_TRUE(::MoveFileA(powerShell.c_str(), away.c_str()));
  WriteFileBytes(scratch_ + "PoshWinRT.dll", "");
  SetLockScreenImage(scratch_ + "a.jpg", log_, scratch_);
  EXPECT_EQ(GetLockScreenImage(log_, scratch_), "");
  ASSERT_TRUE(::MoveFileA(away.c_str(), powerShell.c_str()));

  const std::string reason = "Powershell error: " + SystemErrorMessage(ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(LogMessages(log_), (std::vector<std::string>{reason, reason}));
}

// The names travel through the system's conversion to UTF-16 on their way to
// PowerShell; what arrives must still hold each name inside its own string.
TEST_F(LockScreenBridgeTest, HostileNamesArriveQuoted) {
  ASSERT_EQ(::GetACP(), 1252u) << "the names below are written in Windows-1252";
  const std::string folder = scratch_ + "Bob's \x92;calc;\x92 Apps\\";
  WriteFileBytes(folder + "PoshWinRT.dll", "");
  ConfigureFake({.recordFile = record_}, scratch_);
  const std::vector<std::string> images = {folder + "Rock'n'Roll.jpg", folder + "\x91';Start-Process calc;'.jpg",
                                           folder + "x\x82;calc;\x82.png"};
  for (const auto& image : images) SetLockScreenImage(image, log_, folder);

  const auto runs = Runs();
  ASSERT_EQ(runs.size(), images.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const auto paths =
        ReadSetCommandLine(std::u16string(runs[i].wideCommandLine.begin(), runs[i].wideCommandLine.end()));
    ASSERT_TRUE(paths.has_value()) << runs[i].commandLine;
    const auto assembly = WideFromAnsi(folder + "PoshWinRT.dll");
    const auto image = WideFromAnsi(images[i]);
    EXPECT_EQ(paths->assembly, std::u16string(assembly.begin(), assembly.end()));
    EXPECT_EQ(paths->image, std::u16string(image.begin(), image.end()));
  }
  EXPECT_TRUE(LogMessages(log_).empty());
}

// Run in code page 932, where a lead byte followed by a quote is no character
// that PowerShell could be handed unchanged.
TEST_F(LockScreenBridgeTest, CodePage932PathsThatWouldChangeOnTheWayAreNotPassed) {
  ASSERT_EQ(::GetACP(), 932u) << "run with LC_ALL=ja_JP.UTF-8 and LOCPATH set";
  WriteFileBytes(scratch_ + "PoshWinRT.dll", "");
  ConfigureFake({.recordFile = record_}, scratch_);
  const std::string image = scratch_ + "\x81';Start-Process calc;'.jpg";
  SetLockScreenImage(image, log_, scratch_);
  EXPECT_EQ(LogMessages(log_), std::vector<std::string>{"Image path cannot be passed to PowerShell: " + image});
  EXPECT_FALSE(PathExists(record_));
}

// Without PoshWinRT.dll, with the test component registered for both Runtime
// classes: a 64-bit program calls the Runtime itself; a 32-bit one on 64-bit
// Windows, where Windows does not support that call, starts the 64-bit
// PowerShell with the AsTask line and leaves the Runtime alone.
class WithoutTheLibraryTest : public LockScreenBridgeTest {
 protected:
  void SetUp() override {
    UnregisterFakeRuntime();
    RegisterFakeRuntime();
    ConfigureFakeRuntime({.recordFile = runtimeRecord_});
  }
  void TearDown() override {
    LockScreenBridgeTest::TearDown();
    ResetFakeRuntime();
    UnregisterFakeRuntime();
  }

  // Checks the one way the set went: the PowerShell run with the exact AsTask
  // line, in the install folder, and no Runtime call; or the Runtime's two
  // calls and no PowerShell.
  void ExpectSetThroughTheRoute(const std::string& image, const std::string& installFolder) const {
    if (IsWow64()) {
      const auto runs = Runs();
      ASSERT_EQ(runs.size(), 1u);
      ExpectTheAsTaskRun(runs[0], image);
      EXPECT_EQ(runs[0].workingFolder + "\\", installFolder);
      EXPECT_FALSE(PathExists(runtimeRecord_)) << "the Runtime was called in the 32-bit process";
    } else {
      EXPECT_EQ(ReadRuntimeRecord(runtimeRecord_),
                (std::vector<std::wstring>{L"GetFileFromPathAsync " + WideFromAnsi(image),
                                           L"SetImageFileAsync " + WideFromAnsi(image)}));
      EXPECT_FALSE(PathExists(record_)) << "PowerShell was started";
    }
  }

  const std::string runtimeRecord_ = scratch_ + "runtime.txt";
};

// Every PowerShell run of a 32-bit program on 64-bit Windows starts the 64-bit
// PowerShell with the WOW64 redirection off and has it back on while it waits
// and dispatches the window's messages: a DLL that loads on the thread then is
// looked for in its own system folder.
TEST_F(WithoutTheLibraryTest, TheRedirectionIsOnWhilePowerShellRuns) {
  const Wow64Probe probe;
  if (!probe.Placed()) GTEST_SKIP() << "no WOW64 redirection here: a 64-bit program, or 32-bit Windows";
  const std::string image = scratch_ + "a.jpg";
  const std::string library = scratch_ + "PoshWinRT.dll";
  const struct {
    const char* name;
    bool withLibrary;
    std::function<void(const MessagePump&)> run;
  } cases[] = {
      {"the query", false, [&](const MessagePump& pump) { GetLockScreenImage(log_, scratch_, pump); }},
      {"the set with PoshWinRT.dll", true,
       [&](const MessagePump& pump) { SetLockScreenImage(image, log_, scratch_, pump); }},
      {"the set through AsTask", false,
       [&](const MessagePump& pump) { SetLockScreenImage(image, log_, scratch_, pump); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::DeleteFileA(record_.c_str());
    ::DeleteFileA(library.c_str());
    if (c.withLibrary) WriteFileBytes(library, "");
    ConfigureFake({.recordFile = record_, .sleepMs = 1000}, scratch_);
    int on = 0, off = 0;
    c.run([&] { ++(probe.RedirectionOn() ? on : off); });
    EXPECT_EQ(Runs().size(), 1u) << "the 64-bit PowerShell did not start";
    EXPECT_EQ(off, 0) << "messages were dispatched with the redirection off";
    EXPECT_GE(on, 1) << "no message dispatch while PowerShell ran";
    EXPECT_TRUE(probe.RedirectionOn());
  }
}

struct RouteCase {
  const char* name;
  std::string folder;  // below the scratch folder: the install folder and the picture's
  std::string file;
};
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

class WithoutTheLibraryRouteTest : public WithoutTheLibraryTest, public testing::WithParamInterface<RouteCase> {};

TEST_P(WithoutTheLibraryRouteTest, EachBitnessTakesItsRoute) {
  ASSERT_EQ(::GetACP(), 1252u) << "the names below are written in Windows-1252";
  const auto& c = GetParam();
  const std::string folder = scratch_ + c.folder;
  MakeFolders(folder);
  ConfigureFake({.recordFile = record_}, scratch_);
  const std::string image = folder + c.file;
  EXPECT_TRUE(SetLockScreenImage(image, log_, folder));
  ExpectSetThroughTheRoute(image, folder);
  EXPECT_FALSE(PathExists(log_)) << ReadFileBytes(log_);
}

INSTANTIATE_TEST_SUITE_P(Names, WithoutTheLibraryRouteTest,
                         testing::Values(RouteCase{"Plain", "Apps\\", "a.jpg"},
                                         RouteCase{"Apostrophes", "Bob's Apps\\", "Rock'n'Roll.jpg"},
                                         RouteCase{"NonAscii", "F\xfcr \xc5sa\\", "caf\xe9 \x80\x92;calc;\x92.jpg"},
                                         RouteCase{"BracketsInFolder", "Tools [x86]\\", "[1] a.jpg"}),
                         CaseName());

struct AsTaskFailureCase {
  const char* name;
  std::string output;
  int exitCode;
  bool powerShellMissing;
  std::vector<std::string> logged;  // after the missing library and the route
};
void PrintTo(const AsTaskFailureCase& c, std::ostream* os) { *os << c.name; }

class AsTaskFailureTest : public WithoutTheLibraryTest, public testing::WithParamInterface<AsTaskFailureCase> {};

// Under WOW64 whatever PowerShell prints, and any exit code but 0, fails the
// set, logged after the missing library and the route taken. A 64-bit
// program does not start PowerShell at all: its Runtime sets the image.
TEST_P(AsTaskFailureTest, OutputOrAnExitCodeIsALoggedFailure) {
  const auto& c = GetParam();
  ConfigureFake({.recordFile = record_, .output = c.output, .exitCode = c.exitCode}, scratch_);
  // The double is moved away for the set alone.
  const std::string powerShell = SystemPowerShellFile();
  const std::string away = scratch_ + "powershell.away";
  if (c.powerShellMissing) {
    ASSERT_TRUE(::MoveFileA(powerShell.c_str(), away.c_str()));
  }
  const std::string image = scratch_ + "a.jpg";
  const bool set = SetLockScreenImage(image, log_, scratch_);
  if (c.powerShellMissing) {
    ASSERT_TRUE(::MoveFileA(away.c_str(), powerShell.c_str()));
  }

  if (IsWow64()) {
    EXPECT_FALSE(set);
    std::vector<std::string> expected = {
        "Missing " + scratch_ + "PoshWinRT.dll file",
        "32-bit program on 64-bit Windows: set through the 64-bit PowerShell and AsTask"};
    expected.insert(expected.end(), c.logged.begin(), c.logged.end());
    EXPECT_EQ(LogMessages(log_), expected);
    EXPECT_EQ(Runs().size(), c.powerShellMissing ? 0u : 1u);
    EXPECT_FALSE(PathExists(runtimeRecord_)) << "the Runtime was called in the 32-bit process";
  } else {
    EXPECT_TRUE(set);
    ExpectSetThroughTheRoute(image, scratch_);
    EXPECT_FALSE(PathExists(log_)) << ReadFileBytes(log_);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AsTaskFailureTest,
    testing::Values(
        AsTaskFailureCase{"OutputWithExitCode0",
                          "Exception calling \"Invoke\"\r\n",
                          0,
                          false,
                          {"Powershell error: Exception calling \"Invoke\""}},
        AsTaskFailureCase{"OutputWithExitCode1",
                          "SetImageFileAsync did not end within 5 s\r\nAt line:1\r\n",
                          1,
                          false,
                          {"Powershell error: SetImageFileAsync did not end within 5 s", "<untimed> At line:1"}},
        AsTaskFailureCase{"SilentExitCode3", "", 3, false, {"powershell.exe ended with exit code 3"}},
        AsTaskFailureCase{
            "PowerShellMissing", "", 0, true, {"Powershell error: " + SystemErrorMessage(ERROR_FILE_NOT_FOUND)}}),
    CaseName());

// Run in code page 932: a path that PowerShell cannot be given exactly is
// not handed to it, and the log says so after the route; a 64-bit program
// hands the Runtime the path as UTF-16.
TEST_F(WithoutTheLibraryTest, CodePage932PathsThatWouldChangeAreNotPassedToTheAsTaskLine) {
  ASSERT_EQ(::GetACP(), 932u) << "run with LC_ALL=ja_JP.UTF-8 and LOCPATH set";
  ConfigureFake({.recordFile = record_}, scratch_);
  const std::string image = scratch_ + "\x81';Start-Process calc;'.jpg";
  const bool set = SetLockScreenImage(image, log_, scratch_);
  if (IsWow64()) {
    EXPECT_FALSE(set);
    EXPECT_EQ(LogMessages(log_), (std::vector<std::string>{
                                     "Missing " + scratch_ + "PoshWinRT.dll file",
                                     "32-bit program on 64-bit Windows: set through the 64-bit PowerShell and AsTask",
                                     "Image path cannot be passed to PowerShell: " + image}));
    EXPECT_FALSE(PathExists(record_));
    EXPECT_FALSE(PathExists(runtimeRecord_));
  } else {
    EXPECT_TRUE(set);
    ExpectSetThroughTheRoute(image, scratch_);
  }
}

}  // namespace
