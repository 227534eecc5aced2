#pragma once
// Whether quorshift sets a new picture now, by the ChangeEvery setting and
// the time a picture was last set. The portable rule (ChangeInterval.cpp)
// takes the local calendar date as given; ChangeInterval_win.cpp asks the
// system's clock and time zone.

#include <cstdint>
#include <functional>
#include <optional>

// 100-nanosecond ticks of a FILETIME.
inline constexpr std::uint64_t kTicksPerMinute = 600000000ULL;

struct LocalDate {
  int year = 0, month = 0, day = 0;
  bool operator==(const LocalDate&) const = default;
};

// `last` and `now` are UTC FILETIMEs; `localDateOf` gives the local calendar
// date of one. With no interval or no record, a picture is due; a record in
// the future (a clock set back) counts as long ago. 1440 minutes means once
// each local calendar day, however long that day is.
bool ChangeIsDue(std::uint32_t changeEvery, std::optional<std::uint64_t> last, std::uint64_t now,
                 const std::function<LocalDate(std::uint64_t)>& localDateOf);

// The same, now, with LastChangeTime as recorded.
bool ChangeIsDueNow(std::uint32_t changeEvery);
