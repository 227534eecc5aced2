/*
 * Runs ChangeIsDue over a table of intervals in minutes and times of the last draw, with a fixed
 * present moment and a made-up local calendar passed in as a function. The clock and time zone of
 * the machine therefore cannot sway a result.
 */
#include <gtest/gtest.h>

#include "ChangeInterval.h"

namespace {

constexpr std::uint64_t kMinute = kTicksPerMinute;
constexpr std::uint64_t kNow = 133000000000000000ULL;

// Local days that start at a fixed tick, as a time zone would place them:
// day n runs from kMidnight + n days.
constexpr std::uint64_t kMidnight = kNow - 10 * kMinute;
LocalDate DayOf(std::uint64_t ticks) {
  // Unsigned division drops the fraction, so ticks before kMidnight are counted back on their own:
  // a minute before gives -1, the 9th. The 1 taken off keeps a tick exactly one day before on the
  // 9th as well.
  const long long day = ticks >= kMidnight ? static_cast<long long>((ticks - kMidnight) / (1440 * kMinute))
                                           : -1 - static_cast<long long>((kMidnight - ticks - 1) / (1440 * kMinute));
  return {2026, 1, static_cast<int>(10 + day)};
}

// The 1440 rows go by local date, not elapsed time: 23 hours are 1380 minutes, short of 1440, yet
// fall on the 9th and make a draw due.
TEST(ChangeIntervalTest, ADrawIsDueAsTheIntervalSays) {
  const struct {
    const char* name;
    std::uint32_t every;
    std::optional<std::uint64_t> last;
    bool due;
  } cases[] = {
      {"every run, just set", 0, kNow, true},
      {"no record", 60, std::nullopt, true},
      {"an hour, a minute ago", 60, kNow - kMinute, false},
      {"an hour, 59 minutes ago", 60, kNow - 59 * kMinute, false},
      {"an hour, an hour ago", 60, kNow - 60 * kMinute, true},
      {"an hour, two hours ago", 60, kNow - 120 * kMinute, true},
      {"four hours, three hours ago", 240, kNow - 180 * kMinute, false},
      {"four hours, five hours ago", 240, kNow - 300 * kMinute, true},
      {"any number of minutes: 7, 6 ago", 7, kNow - 6 * kMinute, false},
      {"any number of minutes: 7, 7 ago", 7, kNow - 7 * kMinute, true},
      {"an hour, a minute in the future", 60, kNow + kMinute, true},
      {"a day, a year in the future", 1440, kNow + 525600 * kMinute, true},
      {"a day, the same local day", 1440, kMidnight + kMinute, false},
      {"a day, at local midnight", 1440, kMidnight, false},
      {"a day, a minute before local midnight", 1440, kMidnight - kMinute, true},
      {"a day, 23 hours before, the day before", 1440, kNow - 23 * 60 * kMinute, true},
      {"longest interval, a day ago", 0xFFFFFFFFu, kNow - 1440 * kMinute, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChangeIsDue(c.every, c.last, kNow, DayOf), c.due) << c.name;
  }
}

}  // namespace
