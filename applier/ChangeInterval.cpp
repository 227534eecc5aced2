/*
 * Weighs a recorded time against the present one, reading no clock itself.
 */
#include "ChangeInterval.h"

#include "settings/Settings.h"

bool ChangeIsDue(std::uint32_t changeEvery, std::optional<std::uint64_t> last, std::uint64_t now,
                 const std::function<LocalDate(std::uint64_t)>& localDateOf) {
  // A later `last` ends here, so the unsigned subtraction below cannot wrap.
  if (changeEvery == kChangeAtEveryRun || !last || *last > now) return true;
  if (changeEvery == kChangeOnceADay) return localDateOf(*last) != localDateOf(now);
  return now - *last >= std::uint64_t{changeEvery} * kTicksPerMinute;
}
