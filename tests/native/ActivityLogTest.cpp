#include <gtest/gtest.h>

#include <string>

#include "log/ActivityLog.h"

namespace {

TEST(BuildLogEntryTest, LaysOutTimestampMessageAndBreak) {
  struct Case {
    const char* time;
    const char* message;
    const char* entry;
  };
  const Case cases[] = {
      {"9:15:00", "Missing file", "16.12.2026 9:15:00  Missing file\r\n"},
      {"9:15:00", "ends with LF\n", "16.12.2026 9:15:00  ends with LF\n"},
      {"9:15:00", "joined\r\nlines\r\n", "16.12.2026 9:15:00  joined\r\nlines\r\n"},
      {"9:15:00", "lone CR\r", "16.12.2026 9:15:00  lone CR\r\r\n"},
      {"9:15:00", "", "16.12.2026 9:15:00  \r\n"},
      {"", "at midnight", "16.12.2026  at midnight\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BuildLogEntry("16.12.2026", c.time, c.message), c.entry) << c.message;
  }
}

// An entry may take a quarter of the limit; a longer message is cut to fit,
// on a character's boundary, and says so.
TEST(BuildBoundedLogEntryTest, CutsAMessageThatWouldTakeMoreThanAQuarterOfTheLog) {
  const LeadBytes singleByte;
  const LeadBytes shiftJis{{0x81, 0x9F}, {0xE0, 0xFC}};
  // A limit of 400 leaves 100 bytes to an entry: 22 of them for the timestamp,
  // its blanks and the line break.
  ASSERT_EQ(BuildLogEntry("16.12.2026", "9:15:00", "").size(), 22u);
  const std::string note = "... (cut: the line had 79 bytes)";  // 32 bytes
  const struct {
    const char* name;
    std::string message;
    std::int32_t limit;
    const LeadBytes* leadBytes;
    std::string expectedMessage;
  } cases[] = {
      {"short", "Missing file", 400, &singleByte, "Missing file"},
      {"exactly a quarter", std::string(78, 'a'), 400, &singleByte, std::string(78, 'a')},
      {"one byte more", std::string(79, 'a'), 400, &singleByte, std::string(46, 'a') + note},
      {"a double-byte character across the cut", std::string(1, 'x').append(78, '\x95'), 400, &shiftJis,
       std::string(1, 'x').append(44, '\x95') + note},
      {"no room for any of it", std::string(79, 'a'), 200, &singleByte, note},
      {"a limit below four", "a", 3, &singleByte, "... (cut: the line had 1 bytes)"},
  };
  for (const auto& c : cases) {
    const std::string entry = BuildBoundedLogEntry("16.12.2026", "9:15:00", c.message, c.limit, *c.leadBytes);
    EXPECT_EQ(entry, BuildLogEntry("16.12.2026", "9:15:00", c.expectedMessage)) << c.name;
    if (c.limit >= 400) {
      EXPECT_LE(entry.size(), static_cast<std::size_t>(c.limit / 4)) << c.name;
    }
  }
}

constexpr std::int32_t kLimit = 1048576;

TEST(FindTrimOffsetTest, CutsBehindTheFirstLfThatLeavesLessThanTheLimit) {
  std::string over = "head\n" + std::string(kLimit - 11, 'a') + "\nsecond";  // one byte over
  ASSERT_EQ(over.size(), static_cast<std::size_t>(kLimit) + 1);
  const auto cut = FindTrimOffset(over, kLimit);
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(*cut, 5u);
  EXPECT_EQ(over.size() - *cut, static_cast<std::size_t>(kLimit) - 4);
}

TEST(FindTrimOffsetTest, KeepsOnlyWhatFitsOfOneLongEntry) {
  // One entry longer than the limit with no inner break: only its own LF qualifies.
  const std::string single = std::string(kLimit + 10, 'e') + "\r\n";
  EXPECT_EQ(FindTrimOffset(single, kLimit), single.size());

  // With inner breaks, the tail of the entry that fits remains.
  const std::string lines = std::string(kLimit, 'p') + "\nfits\r\n";
  EXPECT_EQ(lines.substr(*FindTrimOffset(lines, kLimit)), "fits\r\n");
}

TEST(FindTrimOffsetTest, LeavesALogWithoutUsableLfAlone) {
  EXPECT_FALSE(FindTrimOffset(std::string(kLimit + 1, 'n'), kLimit).has_value());
  EXPECT_FALSE(FindTrimOffset(std::string(1, '\n').append(kLimit, 'n'), kLimit).has_value());
}

}  // namespace
