#include <gtest/gtest.h>

#include <cstdio>

#include "MyTypes.h"
#include "PathText.h"
#include "TestSupport.h"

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

  LineList lines{"stale"};
  int pumped = 0;
  EXPECT_EQ(RunAndCapture(
                fake_, scratch_, [&] { ++pumped; }, &lines),
            7u);

  ASSERT_EQ(lines.size(), 20000u);
  EXPECT_EQ(lines.front(), "line 00000");
  EXPECT_EQ(lines[12345], "line 12345");
  EXPECT_EQ(lines.back(), "line 19999");
  EXPECT_GE(pumped, 1);
  const auto runs = ReadFakeRuns(scratch_ + "runs.txt");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(IncludeTrailingBackslash(runs[0].workingFolder), scratch_);
}

TEST_F(RunAndCaptureTest, ConvertsOemOutputAndReadsStandardError) {
  // 0x81 is u-umlaut in the OEM code page; 0xFC is the same letter in Windows-1252.
  ConfigureFake({.output = "gr\x81n\r\n", .errorOutput = "fehler\n"}, scratch_);
  LineList lines;
  EXPECT_EQ(RunAndCapture(fake_, scratch_, {}, &lines), 0u);
  EXPECT_EQ(lines, (LineList{"gr\xFCn", "fehler"}));
}

TEST_F(RunAndCaptureTest, OutputStopsAtTheFirstNulByte) {
  ConfigureFake({.output = std::string("kept\r\nalso\0dropped\r\n", 21)}, scratch_);
  LineList lines;
  RunAndCapture(fake_, scratch_, {}, &lines);
  EXPECT_EQ(lines, (LineList{"kept", "also"}));
}

TEST_F(RunAndCaptureTest, AProgramThatCannotStartGivesOneAndNoLines) {
  LineList lines{"stale"};
  int pumped = 0;
  EXPECT_EQ(RunAndCapture(
                "no-such-program-anywhere.exe /x", scratch_, [&] { ++pumped; }, &lines),
            1u);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(pumped, 0);
}

}  // namespace
