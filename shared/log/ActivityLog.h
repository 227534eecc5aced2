#pragma once
// The activity log: a text file beside each program, held under a limit, and
// the one channel through which either program reports a problem. The Win32
// half (ActivityLog_win.cpp) writes and cuts the file; the portable half
// (ActivityLog.cpp) makes its texts: the entry layout and the trimming rule.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/PathText.h"

// The size the activity log is held under.
inline constexpr std::int32_t kLogLimit = 1048576;

// Appends one timestamped entry and cuts the file's head when it grows over `limit`.
// Readers that let the file be written may hold it open; our writers take
// turns, and one that finds the file held by a writer or by a reader that
// refuses writers waits a second for it, then drops the entry. A cut that
// cannot be made is tried again at the next entry, and the file takes entries
// up to twice `limit`. Where the file cannot take the entry (access denied, a
// read-only file or medium, a folder of its name, a full volume, twice its
// limit reached), the entry goes to the file of the same name in
// "%LOCALAPPDATA%\Quorvane\" instead, held the same way; where that fails
// too, it is dropped.
void WriteToLog(const std::string& logFile, const std::string& message, std::int32_t limit = kLogLimit);
// The file's size after the write; 0 on any failure. A file held elsewhere is
// waited for as WriteToLog waits.
std::int64_t AppendToFile(const std::string& path, const std::string& text);
// Keeps the longest tail that starts behind an LF and is shorter than `limit`.
void TrimFileHead(const std::string& path, std::int32_t limit);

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
