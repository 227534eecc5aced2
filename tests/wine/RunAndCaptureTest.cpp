#include <gtest/gtest.h>

#include <cstdio>

#include "TestSupport.h"
#include "WindowDriver.h"
#include "Wow64Probe.h"
#include "process/RunAndCapture.h"
#include "text/LineList.h"

namespace {

class RunAndCaptureTest : public testing::Test {
 protected:
  void TearDown() override { ResetFake(); }
  const std::string scratch_ = ScratchFolder("run-and-capture");
  const std::string fake_ = TestProgramFolder() + "powershell.exe";
};

TEST_F(RunAndCaptureTest, CollectsFarMoreThanThePipeHoldsAndTheExitCode) {
  std::string output;
  for (int i = 0; i < 20000; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "line %05d\r\n", i);
    output += line;
  }
  ASSERT_GT(output.size(), 200000u);
  ConfigureFake({.recordFile = scratch_ + "runs.txt", .output = output, .exitCode = 7}, scratch_);

  int pumped = 0;
  const ChildRun run = RunAndCapture(fake_, scratch_, [&] { ++pumped; });
  EXPECT_EQ(run.exitCode, 7u);
  EXPECT_FALSE(run.stopped);
  const LineList& lines = run.lines;

  ASSERT_EQ(lines.size(), 20000u);
  EXPECT_EQ(lines.front(), "line 00000");
  EXPECT_EQ(lines[12345], "line 12345");
  EXPECT_EQ(lines.back(), "line 19999");
  EXPECT_GE(pumped, 1);
  const auto runs = ReadFakeRuns(scratch_ + "runs.txt");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].workingFolder + "\\", scratch_);
}

TEST_F(RunAndCaptureTest, ConvertsOemOutputAndReadsStandardError) {
  // 0x81 is u-umlaut in the OEM code page; 0xFC is the same letter in Windows-1252.
  ConfigureFake({.output = "gr\x81n\r\n", .errorOutput = "fehler\n"}, scratch_);
  const ChildRun run = RunAndCapture(fake_, scratch_);
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_EQ(run.lines, (LineList{"gr\xFCn", "fehler"}));
}

TEST_F(RunAndCaptureTest, OutputStopsAtTheFirstNulByte) {
  ConfigureFake({.output = std::string("kept\r\nalso\0dropped\r\n", 21)}, scratch_);
  EXPECT_EQ(RunAndCapture(fake_, scratch_).lines, (LineList{"kept", "also"}));
}

TEST_F(RunAndCaptureTest, AProgramThatCannotStartGivesOneNoLinesAndTheReason) {
  for (const RunOptions& options :
       {RunOptions{.applicationName = ""}, RunOptions{.applicationName = scratch_ + "x.exe"}}) {
    int pumped = 0;
    const ChildRun run = RunAndCapture("no-such-program-anywhere.exe /x", scratch_, [&] { ++pumped; }, options);
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_TRUE(run.lines.empty());
    EXPECT_EQ(pumped, 0);
    EXPECT_TRUE(run.startError == ERROR_FILE_NOT_FOUND || run.startError == ERROR_PATH_NOT_FOUND) << run.startError;
  }
}

TEST_F(RunAndCaptureTest, StartsTheNamedProgramWhateverTheCommandLineSays) {
  ConfigureFake({.recordFile = scratch_ + "runs.txt", .exitCode = 3}, scratch_);
  const ChildRun run = RunAndCapture("powershell.exe -NoProfile", scratch_, {}, {.applicationName = fake_});
  EXPECT_EQ(run.exitCode, 3u);
  EXPECT_EQ(run.startError, 0u);
  const auto runs = ReadFakeRuns(scratch_ + "runs.txt");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].program, fake_);
  EXPECT_EQ(runs[0].commandLine, "powershell.exe -NoProfile");
}

bool HasEnded(DWORD processId) {
  const UniqueKernelHandle process(::OpenProcess(SYNCHRONIZE, FALSE, processId));
  return !process || ::WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0;
}

// A hung child must not hold its caller for ever: at the deadline it is ended
// together with what it started, and the caller learns why.
TEST_F(RunAndCaptureTest, ADeadlineEndsTheChildAndEverythingItStarted) {
  ConfigureFake({.recordFile = scratch_ + "runs.txt", .output = "never written\r\n", .sleepMs = 60000, .spawn = true},
                scratch_);
  int pumped = 0;
  const ChildRun run = RunAndCapture(fake_, scratch_, [&] { ++pumped; }, {.deadlineSeconds = 2});
  EXPECT_EQ(run.exitCode, 1u);
  EXPECT_EQ(run.lines, LineList{"The program was stopped after 2 seconds."});
  EXPECT_TRUE(run.stopped);
  EXPECT_GE(pumped, 10);
  const auto runs = ReadFakeRuns(scratch_ + "runs.txt");
  ASSERT_EQ(runs.size(), 1u);
  ASSERT_NE(runs[0].copyProcessId, 0u) << "the double did not start its copy";
  // The copy sleeps as long as its parent was told to.
  EXPECT_TRUE(WaitUntil([&] { return HasEnded(runs[0].copyProcessId); }, TestDeadline(5000)))
      << "the child's own child outlived the deadline";
}

// A 32-bit program on 64-bit Windows turns the WOW64 redirection off for the
// start of a 64-bit program alone: while the child runs, its thread dispatches
// messages, and a DLL that loads then (an input method, a theme, a hook) must
// come from the 32-bit system folder. The double lies only in the 64-bit one.
TEST_F(RunAndCaptureTest, WithoutTheRedirectionOnlyTheStartIsRedirected) {
  const Wow64Probe probe;
  if (!probe.Placed()) GTEST_SKIP() << "no WOW64 redirection here: a 64-bit program, or 32-bit Windows";
  ASSERT_TRUE(probe.RedirectionOn());
  ConfigureFake({.recordFile = scratch_ + "runs.txt", .sleepMs = 1000}, scratch_);
  const struct {
    const char* name;
    bool withoutRedirection;
    bool starts;
  } cases[] = {
      {"redirected: the 32-bit system folder has no PowerShell", false, false},
      {"without the redirection: the 64-bit PowerShell", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int on = 0, off = 0;
    const ChildRun run = RunAndCapture(
        "powershell.exe -NoProfile", scratch_, [&] { ++(probe.RedirectionOn() ? on : off); },
        {.applicationName = SystemPowerShell(), .withoutWow64Redirection = c.withoutRedirection});
    EXPECT_EQ(run.startError == 0, c.starts) << run.startError;
    EXPECT_EQ(off, 0) << "the pump ran with the redirection off";
    if (c.starts) {
      EXPECT_GE(on, 1) << "the pump never ran while the child slept";
    }
    EXPECT_TRUE(probe.RedirectionOn()) << "the redirection stayed off after the run";
  }
  const auto runs = ReadFakeRuns(scratch_ + "runs.txt");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].program, SystemPowerShell());
}

}  // namespace
