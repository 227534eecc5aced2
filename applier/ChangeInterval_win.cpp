#include "ChangeInterval.h"

#include <windows.h>

#include "lockscreen/LastImage.h"

namespace {

FILETIME FileTimeOf(std::uint64_t ticks) {
  return {static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

// By the time zone's rules for that date, not the offset in force now: a
// date across a change of daylight saving time is still its own.
LocalDate LocalDateOf(std::uint64_t utc) {
  const FILETIME time = FileTimeOf(utc);
  SYSTEMTIME universal{}, local{};
  if (!::FileTimeToSystemTime(&time, &universal) || !::SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) {
    local = universal;
  }
  return {local.wYear, local.wMonth, local.wDay};
}

}  // namespace

bool ChangeIsDueNow(std::uint32_t changeEvery) {
  if (changeEvery == 0) return true;
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  return ChangeIsDue(changeEvery, RecordedLastChangeTime(),
                     (std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime, LocalDateOf);
}
