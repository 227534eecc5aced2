#include <gtest/gtest.h>

#include "AnsiText.h"
#include "MyTypes.h"
#include "PathText.h"
#include "PowerShellCommands.h"
#include "PowerShellQuoting.h"
#include "TestSupport.h"

namespace {

// The double beside this test program answers every bare "powershell.exe".
class LockScreenBridgeTest : public testing::Test {
 protected:
  void TearDown() override { ResetFake(); }

  std::vector<FakeRun> Runs() const { return ReadFakeRuns(record_); }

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
  EXPECT_EQ(IncludeTrailingBackslash(runs[0].workingFolder), scratch_);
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
    [](const auto& info) { return std::string(info.param.name); });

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

TEST_P(SetTest, LogsOnlyAFailureThatSaysSomething) {
  const auto& c = GetParam();
  WriteFileBytes(scratch_ + "PoshWinRT.dll", "");
  ConfigureFake({.recordFile = record_, .output = c.output, .exitCode = c.exitCode}, scratch_);
  const std::string image = scratch_ + "a.jpg";
  SetLockScreenImage(image, log_, scratch_);

  EXPECT_EQ(LogMessages(log_), c.log);
  const auto runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].commandLine, BuildSetCommandLine(scratch_, image, DecodeAnsiChar));
  EXPECT_EQ(IncludeTrailingBackslash(runs[0].workingFolder), scratch_);
}

INSTANTIATE_TEST_SUITE_P(Answers, SetTest,
                         testing::Values(SetCase{"Success", 0, "", {}},
                                         SetCase{"SuccessWithChatter", 0, "WARNING: slow\r\n", {}},
                                         SetCase{"FailedWithLines",
                                                 1,
                                                 "Add-Type : no\r\nat line 1\r\n",
                                                 {"Powershell error: Add-Type : no", "<untimed> at line 1"}},
                                         SetCase{"FailedSilently", 5, "", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LockScreenBridgeTest, MissingAssemblyIsLoggedOnceAndRunsNothing) {
  ConfigureFake({.recordFile = record_}, scratch_);
  SetLockScreenImage(scratch_ + "a.jpg", log_, scratch_);
  EXPECT_EQ(LogMessages(log_), (std::vector<std::string>{"Missing " + scratch_ + "PoshWinRT.dll file"}));
  EXPECT_FALSE(PathExists(record_));
}

// The names travel through the system's conversion to Unicode on their way to
// PowerShell; what arrives must still hold each name inside its own string.
TEST_F(LockScreenBridgeTest, HostileNamesArriveQuoted) {
  ASSERT_EQ(::GetACP(), 1252u) << "the table below is written in Windows-1252";
  const std::string folder = scratch_ + "Bob's \x92;calc;\x92 Apps\\";
  WriteFileBytes(folder + "PoshWinRT.dll", "");
  ConfigureFake({.recordFile = record_}, scratch_);
  const std::vector<std::string> images = {folder + "Rock'n'Roll.jpg", folder + "\x91';Start-Process calc;'.jpg",
                                           folder + "x\x82;calc;\x82.png"};
  for (const auto& image : images) SetLockScreenImage(image, log_, folder);

  const auto runs = Runs();
  ASSERT_EQ(runs.size(), images.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::string& line = runs[i].commandLine;
    const std::string imageHead = ";\"$image = '";
    const auto start = line.find(imageHead);
    ASSERT_NE(start, std::string::npos) << line;
    const auto path = ReadSingleQuoted(std::string_view(line).substr(31), DecodeAnsiChar);
    ASSERT_TRUE(path.has_value()) << line;
    EXPECT_EQ(path->value, folder + "PoshWinRT.dll");
    EXPECT_EQ(31 + path->end, start);
    const auto quoted = ReadSingleQuoted(std::string_view(line).substr(start + imageHead.size()), DecodeAnsiChar);
    ASSERT_TRUE(quoted.has_value()) << line;
    EXPECT_EQ(quoted->value, images[i]);
    EXPECT_EQ(line.substr(start + imageHead.size() + quoted->end, 2), ";[");
  }
  EXPECT_TRUE(LogMessages(log_).empty());
}

}  // namespace
