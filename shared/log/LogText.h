#pragma once
// Text of the activity log: entry layout, the regional time form, the trimming rule.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/PathText.h"

// The user's regional settings that shape a long time.
struct TimeFormatSettings {
  bool twentyFourHour = true;
  bool hourLeadingZero = false;
  std::string separator = ":";
  bool designatorFirst = false;  // AM/PM before the time rather than after it
  std::string amDesignator = "AM";
  std::string pmDesignator = "PM";
};

struct ClockTime {
  int hour = 0;  // 0..23
  int minute = 0;
  int second = 0;
};

// Hours, minutes and seconds joined by the separator, with the designator where
// the settings use a 12-hour clock; the empty text at exactly midnight, where a
// timestamp shows the date alone.
std::string FormatLogTime(ClockTime time, const TimeFormatSettings& settings);

// Date, a blank and the time (unless the time is empty), two blanks, the message,
// then CR LF unless the message already ends with LF.
std::string BuildLogEntry(std::string_view date, std::string_view time, std::string_view message);

// The entry BuildLogEntry makes, except that a message whose entry would take
// more than a quarter of the log's `limit` is cut to fit that quarter: its
// start is kept (whole characters of the code page) and its end says how long
// it was, "... (cut: the line had N bytes)". So one huge message (a policy
// value of megabytes, a child that writes without end) never pushes the lines
// before it out of the log.
std::string BuildBoundedLogEntry(std::string_view date, std::string_view time, std::string_view message,
                                 std::int32_t limit, const LeadBytes& leadBytes);

// Where a log over the limit is cut: the offset just behind the first LF after
// which fewer than `limit` bytes follow; nothing when no LF qualifies.
std::optional<std::size_t> FindTrimOffset(std::string_view log, std::int32_t limit);
