#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string_view>
#include <thread>

#include "TestSupport.h"
#include "log/ActivityLog.h"
#include "settings/LocalDataFolder.h"
#include "win/Files.h"
#include "win/UniqueHandle.h"

namespace {

class ActivityLogTest : public testing::Test {
 protected:
  const std::string scratch_ = ScratchFolder("activity-log");
  const std::string log_ = scratch_ + "program.log";
};

// The entry a WriteToLog of `message` makes now, learned from a probe file.
std::string ProbeEntry(const std::string& folder, const std::string& message) {
  const std::string probe = folder + "probe.log";
  ::DeleteFileA(probe.c_str());
  WriteToLog(probe, message);
  return ReadFileBytes(probe);
}

// The moment as a pattern of the locale's writes it: d and dd the day, M and
// MM the month, yyyy the year; H and HH, h and hh the hour of 24 or 12, mm,
// ss, tt AM or PM; anything else as it stands. Written here, not asked of
// the system, so that the entry is checked against the locale's known form.
std::string FormatAs(std::string_view pattern, const SYSTEMTIME& t) {
  std::string text;
  for (std::size_t i = 0; i < pattern.size();) {
    std::size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == pattern[i]) ++run;
    const int twelve = t.wHour % 12 == 0 ? 12 : t.wHour % 12;
    char field[8];
    switch (pattern[i]) {
      case 'd': std::snprintf(field, sizeof field, run == 2 ? "%02d" : "%d", t.wDay); break;
      case 'M': std::snprintf(field, sizeof field, run == 2 ? "%02d" : "%d", t.wMonth); break;
      case 'y': std::snprintf(field, sizeof field, "%04d", t.wYear); break;
      case 'H': std::snprintf(field, sizeof field, run == 2 ? "%02d" : "%d", t.wHour); break;
      case 'h': std::snprintf(field, sizeof field, run == 2 ? "%02d" : "%d", twelve); break;
      case 'm': std::snprintf(field, sizeof field, "%02d", t.wMinute); break;
      case 's': std::snprintf(field, sizeof field, "%02d", t.wSecond); break;
      case 't': std::snprintf(field, sizeof field, "%s", t.wHour < 12 ? "AM" : "PM"); break;
      default: std::snprintf(field, sizeof field, "%s", std::string(run, pattern[i]).c_str()); break;
    }
    text += field;
    i += run;
  }
  return text;
}

// Whether `log` starts with the short date of en-US, "12/16/2026", at one of
// the two moments around its writing.
testing::AssertionResult StartsWithUsShortDate(const std::string& log, const SYSTEMTIME& before,
                                               const SYSTEMTIME& after) {
  for (const auto& t : {before, after}) {
    if (log.starts_with(FormatAs("M/d/yyyy", t))) return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << log << " starts with neither " << FormatAs("M/d/yyyy", before) << " nor "
                                     << FormatAs("M/d/yyyy", after);
}

TEST_F(ActivityLogTest, EntriesCarryTheRegionalTimestamp) {
  SYSTEMTIME before, after;
  ::GetLocalTime(&before);
  WriteToLog(log_, "first");
  ::GetLocalTime(&after);
  WriteToLog(log_, "second\n");
  const std::string log = ReadFileBytes(log_);
  ASSERT_TRUE(StartsWithUsShortDate(log, before, after));
  const std::string date = log.substr(0, log.find(' '));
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

// The entry of one message is exactly the locale's short date, a blank and its long
// time (none at midnight), as written at one of the two moments around it.
// The short dates are those of Wine's locale data (German "4.1.2027", Polish
// "4.01.2027"), not Windows' ("04.01.2027").
void ExpectEntriesInTheLongTimeOf(const char* locale, std::string_view datePattern, std::string_view pattern,
                                  const std::string& log) {
  char name[LOCALE_NAME_MAX_LENGTH] = {};
  ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SNAME, name, sizeof name);
  ASSERT_STREQ(name, locale) << "run in that locale: LC_ALL and LOCPATH set";
  SYSTEMTIME before, after;
  ::GetLocalTime(&before);
  WriteToLog(log, "message");
  ::GetLocalTime(&after);
  const auto entryAt = [&](const SYSTEMTIME& t) {
    const bool midnight = t.wHour == 0 && t.wMinute == 0 && t.wSecond == 0;
    std::string entry = FormatAs(datePattern, t);
    if (!midnight) entry.append(1, ' ').append(FormatAs(pattern, t));
    return entry.append("  message\r\n");
  };
  const std::string entry = ReadFileBytes(log);
  EXPECT_TRUE(entry == entryAt(before) || entry == entryAt(after)) << entry << " is neither " << entryAt(before);
}

TEST_F(ActivityLogTest, EntriesCarryTheUsEnglishLongTime) {
  ExpectEntriesInTheLongTimeOf("en-US", "M/d/yyyy", "h:mm:ss tt", log_);
}
TEST_F(ActivityLogTest, FinnishLocaleEntriesCarryItsLongTime) {
  ExpectEntriesInTheLongTimeOf("fi-FI", "d.M.yyyy", "H.mm.ss", log_);
}
TEST_F(ActivityLogTest, GermanLocaleEntriesCarryItsLongTime) {
  ExpectEntriesInTheLongTimeOf("de-DE", "d.M.yyyy", "HH:mm:ss", log_);
}
TEST_F(ActivityLogTest, PolishLocaleEntriesCarryItsLongTime) {
  ExpectEntriesInTheLongTimeOf("pl-PL", "d.MM.yyyy", "HH:mm:ss", log_);
}

TEST_F(ActivityLogTest, TrimsOnlyAboveTheLimit) {
  constexpr std::int32_t kLimit = kLogLimit;  // 1,048,576, as every caller uses
  // Fills the log so that one more entry ends `over` bytes past the limit, and
  // gives the expected entry; tries again when the clock changed the entry's
  // length meanwhile (9:59:59 to 10:00:00).
  const auto appendOver = [&](std::size_t over, std::string& expectedBefore) -> std::optional<std::string> {
    for (int attempt = 0; attempt < 3; ++attempt) {
      const std::string entry = ProbeEntry(scratch_, "entry");
      const std::string head = std::string(96, 'h') + "\r\n";
      const std::string filler = std::string(kLimit - entry.size() - head.size() - 2, 'f') + "\r\n";
      expectedBefore = head + filler + std::string(over, 'x');
      WriteFileBytes(log_, expectedBefore);
      WriteToLog(log_, "entry", kLimit);
      if (ProbeEntry(scratch_, "entry") == entry) return entry;
    }
    return std::nullopt;
  };

  std::string before;
  auto entry = appendOver(0, before);
  ASSERT_TRUE(entry);
  ASSERT_EQ(before.size() + entry->size(), static_cast<std::size_t>(kLimit));
  EXPECT_EQ(ReadFileBytes(log_), before + *entry) << "exactly at the limit the log stays whole";

  entry = appendOver(1, before);
  ASSERT_TRUE(entry);
  EXPECT_EQ(ReadFileBytes(log_), before.substr(98) + *entry) << "one byte over, the head is cut behind its LF";
}

// A line longer than the limit (a policy value of megabytes, a PowerShell
// that writes without end) is cut, its start kept, and says so; the lines
// before it stay.
TEST_F(ActivityLogTest, ALineLongerThanTheLimitIsCutAndTheEarlierLinesStay) {
  const struct {
    std::int32_t limit;
    std::size_t length;
  } cases[] = {{kLogLimit, 2u << 20}, {4096, 5000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    ::DeleteFileA(log_.c_str());
    WriteToLog(log_, "first", c.limit);
    WriteToLog(log_, "second", c.limit);
    std::string message = "The lock screen is set by policy: ";
    message.resize(c.length, 'L');
    WriteToLog(log_, message, c.limit);
    const std::string log = ReadFileBytes(log_);
    EXPECT_LE(log.size(), static_cast<std::size_t>(c.limit));
    const auto messages = LogMessages(log_);
    ASSERT_EQ(messages.size(), 3u) << log.substr(0, 200);
    EXPECT_EQ(messages[0], "first");
    EXPECT_EQ(messages[1], "second");
    EXPECT_EQ(messages[2].rfind("The lock screen is set by policy: LLLL", 0), 0u) << messages[2].substr(0, 80);
    EXPECT_TRUE(messages[2].ends_with("... (cut: the line had " + std::to_string(c.length) + " bytes)"))
        << messages[2].substr(messages[2].size() > 80 ? messages[2].size() - 80 : 0);
    // Later lines still go in, and the cut line stays until the log is full.
    WriteToLog(log_, "after", c.limit);
    EXPECT_EQ(LogMessages(log_).back(), "after");
    EXPECT_EQ(LogMessages(log_).size(), 4u);
  }
}

TEST_F(ActivityLogTest, ALogWithoutLfOverTheLimitStays) {
  const std::string noBreaks(5000, 'n');
  WriteFileBytes(log_, noBreaks);
  TrimFileHead(log_, 4096);
  EXPECT_EQ(ReadFileBytes(log_), noBreaks);
}

// A file or a folder, whichever stands at `path`, removed.
void RemovePath(const std::string& path) {
  ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  ::DeleteFileA(path.c_str());
  DeleteTree(path);
  ::RemoveDirectoryA(path.c_str());
}

// A log beside the program that this user cannot write moves to the same
// name in the local application data folder, held to the same limit; where
// neither can be written, nothing is. Wine run as root writes read-only files
// and folders that Windows refuses to a standard user: a folder under the
// log's name stands for all of them (Windows answers each with access denied).
TEST_F(ActivityLogTest, ALogThatCannotBeWrittenMovesToTheLocalDataFolder) {
  const auto folder = LocalDataFolder();
  ASSERT_TRUE(folder.has_value());
  const std::string fallback = *folder + "program.log";
  constexpr std::int32_t kLimit = 600;
  const struct {
    const char* name;
    std::function<void()> prepare;
    bool beside;
    bool moved;
  } cases[] = {
      {"writable", [] {}, true, false},
      {"a folder under the log's name", [&] { MakeFolders(log_); }, false, true},
      {"neither writable",
       [&] {
         MakeFolders(log_);
         MakeFolders(fallback);
       },
       false, false},
  };
  for (const auto& c : cases) {
    RemovePath(log_);
    RemovePath(fallback);
    c.prepare();
    for (int i = 0; i < 30; ++i) WriteToLog(log_, "entry " + std::to_string(i), kLimit);
    const std::string& written = c.beside ? log_ : fallback;
    if (c.beside || c.moved) {
      const auto messages = LogMessages(written);
      ASSERT_FALSE(messages.empty()) << c.name;
      EXPECT_EQ(messages.back(), "entry 29") << c.name;
      EXPECT_LE(ReadFileBytes(written).size(), static_cast<std::size_t>(kLimit)) << c.name;
    }
    if (!c.moved) {
      const DWORD attributes = ::GetFileAttributesA(fallback.c_str());
      EXPECT_TRUE(attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) << c.name;
    }
  }
  RemovePath(log_);
  RemovePath(fallback);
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
  EXPECT_FALSE(PathExists(*LocalDataFolder() + "program.log"))
      << "a log in use elsewhere is no log that cannot be written";
  EXPECT_EQ(AppendToFile(scratch_ + "no-such-folder\\x.log", "x"), 0);
  EXPECT_EQ(AppendToFile(log_, "after\r\n"), 15);
}

// A log viewer keeps the file open, sharing reading, writing and deleting;
// another reader may share reading and writing. Neither stops a line.
TEST_F(ActivityLogTest, ReadersThatLetTheLogBeWrittenDoNotStopALine) {
  const struct {
    const char* name;
    DWORD share;
  } cases[] = {
      {"a log viewer", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
      {"a reader that shares reading and writing", FILE_SHARE_READ | FILE_SHARE_WRITE},
  };
  const std::string fallback = *LocalDataFolder() + "program.log";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::DeleteFileA(fallback.c_str());
    WriteFileBytes(log_, "");
    {
      const UniqueFile reader(::CreateFileA(log_.c_str(), GENERIC_READ, c.share, nullptr, OPEN_EXISTING, 0, nullptr));
      ASSERT_TRUE(reader);
      for (const char* message : {"one", "two", "three"}) WriteToLog(log_, message);
    }
    EXPECT_EQ(LogMessages(log_), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_FALSE(PathExists(fallback));
  }
}

// Whoever holds the log for a moment, another writer or a reader that lets
// nobody write, is waited for: the line goes in after it, whole.
TEST_F(ActivityLogTest, ALogHeldForAMomentIsWaitedFor) {
  const struct {
    const char* name;
    DWORD access;
    std::string written;
  } cases[] = {
      {"another writer", GENERIC_WRITE, "held\r\n"},
      {"a reader that shares only reading", GENERIC_READ, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(log_, "before\r\n");
    UniqueFile holder(::CreateFileA(log_.c_str(), c.access, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    if (!c.written.empty()) {
      ASSERT_TRUE(::SetFilePointerEx(holder.get(), {}, nullptr, FILE_END));
      ASSERT_TRUE(WriteAll(holder.get(), c.written));
    }
    std::thread release([&] {
      ::Sleep(100);
      holder.reset();
    });
    WriteToLog(log_, "waited");
    release.join();
    const std::string log = ReadFileBytes(log_);
    EXPECT_EQ(log.rfind("before\r\n" + c.written, 0), 0u) << log;
    EXPECT_EQ(LogMessages(log_).back(), "waited") << log;
  }
}

// Two programs that write one log at once (quorshift at logon and unlock,
// the window) take turns: every line of each goes in whole, in its order.
TEST_F(ActivityLogTest, TwoWritersAtOnceLoseNoLineAndMixNone) {
  constexpr int kLines = 150;
  Child first, second;
  const std::string command = TestProgramFolder() + "trim_log.exe \"" + log_ + "\" " + std::to_string(kLogLimit);
  StartProgram(command + " first " + std::to_string(kLines), scratch_, first);
  StartProgram(command + " second " + std::to_string(kLines), scratch_, second);
  ASSERT_EQ(first.Wait(60000), static_cast<DWORD>(WAIT_OBJECT_0));
  ASSERT_EQ(second.Wait(60000), static_cast<DWORD>(WAIT_OBJECT_0));

  int next[2] = {0, 0};
  const auto messages = LogMessages(log_);
  for (const auto& message : messages) {
    const int writer = message.rfind("first ", 0) == 0 ? 0 : message.rfind("second ", 0) == 0 ? 1 : -1;
    ASSERT_NE(writer, -1) << "a mixed line: " << message;
    EXPECT_EQ(message, (writer == 0 ? "first " : "second ") + std::to_string(next[writer]));
    ++next[writer];
  }
  EXPECT_EQ(next[0], kLines);
  EXPECT_EQ(next[1], kLines);
}

// A cut of the log's head writes its replacement beside the log, which then
// takes the log's place. Where that cannot be done, the cut is tried again
// at every line, the log never holds more than twice its limit, and the lines
// that would pass that go to the local data folder until a cut succeeds.
TEST_F(ActivityLogTest, ATrimThatCannotCompleteIsTriedAtEveryLineAndTheLogStaysUnderTwiceItsLimit) {
  const std::string fallback = *LocalDataFolder() + "program.log";
  constexpr std::int32_t kLimit = 600;
  std::optional<UniqueFile> reader;
  const struct {
    const char* name;
    std::function<void()> block;
    std::function<void()> unblock;
  } cases[] = {
      {"a folder under the replacement's name", [&] { MakeFolders(log_ + ".new"); },
       [&] { ::RemoveDirectoryA((log_ + ".new").c_str()); }},
      {"a reader that does not let the log be replaced",
       [&] {
         reader.emplace(::CreateFileA(log_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
         ASSERT_TRUE(*reader);
       },
       [&] { reader.reset(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RemovePath(log_);
    RemovePath(fallback);
    WriteFileBytes(log_, "");
    c.block();
    int movedLines = 0;
    for (int i = 0; i < 60; ++i) {
      const std::string message = "entry " + std::to_string(i);
      WriteToLog(log_, message, kLimit);
      ASSERT_LE(ReadFileBytes(log_).size(), static_cast<std::size_t>(2 * kLimit)) << message;
      const auto beside = LogMessages(log_);
      if (!beside.empty() && beside.back() == message) continue;
      const auto moved = LogMessages(fallback);
      ASSERT_FALSE(moved.empty()) << message << " is nowhere";
      EXPECT_EQ(moved.back(), message) << message << " is nowhere";
      ++movedLines;
    }
    EXPECT_GT(ReadFileBytes(log_).size(), static_cast<std::size_t>(kLimit)) << "the log was cut";
    EXPECT_GT(movedLines, 0);
    c.unblock();
    WriteToLog(log_, "after", kLimit);
    EXPECT_LE(ReadFileBytes(log_).size(), static_cast<std::size_t>(kLimit));
    EXPECT_EQ(LogMessages(log_).back(), "after");
  }
  RemovePath(fallback);
}

// A full volume beside the program takes no line, where the local data
// folder may still have room: the line goes there, as from a folder that
// refuses it. Unix's /dev/full stands for a log on a full volume: every write
// to it fails with ENOSPC, which Wine answers with ERROR_DISK_FULL.
TEST_F(ActivityLogTest, AFullVolumeMovesTheLineToTheLocalDataFolder) {
  const std::string full = "Z:\\dev\\full";
  const std::string fallback = *LocalDataFolder() + "full";
  RemovePath(fallback);
  {
    const UniqueFile file(::CreateFileA(full.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file);
    DWORD written = 0;
    ASSERT_FALSE(::WriteFile(file.get(), "x", 1, &written, nullptr));
    ASSERT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  }
  WriteToLog(full, "moved");
  EXPECT_EQ(LogMessages(fallback), std::vector<std::string>{"moved"});
  RemovePath(fallback);
}

// Trimming rewrites most of the log. A trim stopped at any moment (a crash, a
// full disk, the power) must leave the whole old log or the whole trimmed one:
// the trim is stopped as soon as the log's size changes.
TEST_F(ActivityLogTest, ATrimStoppedMidwayLeavesAWholeLog) {
  constexpr std::size_t kLineLength = 100;
  constexpr std::size_t kLines = 1342177;  // 128 MiB, less a few bytes
  constexpr std::int32_t kLimit = 96 << 20;
  std::string before;
  before.reserve(kLines * kLineLength);
  char line[kLineLength + 1];
  for (std::size_t i = 0; i < kLines; ++i) {
    std::snprintf(line, sizeof line, "%09zu%*s\r\n", i, static_cast<int>(kLineLength - 11), "");
    before.append(line, kLineLength);
  }
  const std::size_t keptLines = (kLimit - 1) / kLineLength;
  const std::string_view after = std::string_view(before).substr((kLines - keptLines) * kLineLength);
  WriteFileBytes(log_, before);

  Child trim;
  std::string command = TestProgramFolder() + "trim_log.exe";
  command += " \"" + log_ + "\" " + std::to_string(kLimit);
  StartProgram(command, scratch_, trim);
  bool stopped = false;
  while (trim.Wait(0) == WAIT_TIMEOUT) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (::GetFileAttributesExA(log_.c_str(), GetFileExInfoStandard, &data) && data.nFileSizeLow != before.size()) {
      stopped = ::TerminateProcess(trim.process.get(), 9);
      break;
    }
  }
  ASSERT_EQ(trim.Wait(30000), static_cast<DWORD>(WAIT_OBJECT_0));

  const std::string log = ReadFileBytes(log_);
  EXPECT_TRUE(log == before || log == after)
      << "a log of " << log.size() << " bytes, neither the " << before.size() << " before nor the " << after.size()
      << " after the trim" << (stopped ? " (stopped midway)" : "");
  std::printf("trim %s\n", stopped ? "stopped midway" : "ran to its end");
}

}  // namespace
