#include <gtest/gtest.h>

#include "MyTypes.h"
#include "TestSupport.h"
#include "win/UniqueHandle.h"

namespace {

class ActivityLogTest : public testing::Test {
 protected:
  const std::string scratch_ = ScratchFolder("activity-log");
  const std::string log_ = scratch_ + "program.log";
};

std::string TodayShortDate() {
  char text[80] = {};
  ::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, text, sizeof text);
  return text;
}

// The entry a WriteToLog of `message` makes now, learned from a probe file.
std::string ProbeEntry(const std::string& folder, const std::string& message) {
  const std::string probe = folder + "probe.log";
  ::DeleteFileA(probe.c_str());
  WriteToLog(probe, message);
  return ReadFileBytes(probe);
}

TEST_F(ActivityLogTest, EntriesCarryTheRegionalTimestamp) {
  WriteToLog(log_, "first");
  WriteToLog(log_, "second\n");
  const std::string log = ReadFileBytes(log_);
  const std::string date = TodayShortDate();
  ASSERT_EQ(log.rfind(date, 0), 0u) << log;
  const auto firstEnd = log.find("  first\r\n");
  ASSERT_NE(firstEnd, std::string::npos) << log;
  // en-US: "12/16/2026 3:45:07 PM", the hour without a leading zero.
  const std::string time = log.substr(date.size(), firstEnd - date.size());
  if (!time.empty()) {
    EXPECT_EQ(time[0], ' ');
    EXPECT_TRUE(time.ends_with(" AM") || time.ends_with(" PM")) << time;
    EXPECT_NE(time[1], '0') << time;
  }
  EXPECT_TRUE(log.ends_with("  second\n")) << log;
  EXPECT_EQ(LogMessages(log_), (std::vector<std::string>{"first", "second"}));
}

TEST_F(ActivityLogTest, TrimsOnlyAboveTheLimit) {
  constexpr std::int32_t kLimit = 4096;
  const std::string entry = ProbeEntry(scratch_, "entry");
  const std::string filler = std::string(kLimit - entry.size() - 100, 'f') + "\r\n";
  const std::string head = std::string(98 - 2, 'h') + "\r\n";
  ASSERT_EQ(head.size() + filler.size() + entry.size(), static_cast<std::size_t>(kLimit));

  WriteFileBytes(log_, head + filler);
  WriteToLog(log_, "entry", kLimit);
  ASSERT_EQ(ReadFileBytes(log_), head + filler + entry) << "exactly at the limit the log stays whole";

  WriteFileBytes(log_, head + filler + "x");
  WriteToLog(log_, "entry", kLimit);
  EXPECT_EQ(ReadFileBytes(log_), filler + "x" + entry) << "one byte over, the head is cut behind its LF";
}

TEST_F(ActivityLogTest, AnEntryLongerThanTheLimitLeavesAnEmptyLog) {
  WriteToLog(log_, std::string(5000, 'L'), 4096);
  EXPECT_EQ(ReadFileBytes(log_), "");
  EXPECT_TRUE(PathExists(log_));
}

TEST_F(ActivityLogTest, ALogWithoutLfOverTheLimitStays) {
  const std::string noBreaks(5000, 'n');
  WriteFileBytes(log_, noBreaks);
  TrimFileHead(log_, 4096);
  EXPECT_EQ(ReadFileBytes(log_), noBreaks);
}

TEST_F(ActivityLogTest, AFileHeldOpenElsewhereLosesTheEntry) {
  WriteFileBytes(log_, "before\r\n");
  {
    const UniqueFile holder(
        ::CreateFileA(log_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    EXPECT_EQ(AppendToFile(log_, "lost\r\n"), 0);
    WriteToLog(log_, "lost");
  }
  EXPECT_EQ(ReadFileBytes(log_), "before\r\n");
  EXPECT_EQ(AppendToFile(scratch_ + "no-such-folder\\x.log", "x"), 0);
  EXPECT_EQ(AppendToFile(log_, "after\r\n"), 15);
}

}  // namespace
