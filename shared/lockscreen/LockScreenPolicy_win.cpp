#include <windows.h>

#include "lockscreen/LockScreenPolicy.h"
#include "settings/RegistryX.h"

namespace {

// The 64-bit view also for a 32-bit program: Windows reads its policies there,
// and WOW64 would otherwise send the program to Wow6432Node.
constexpr REGSAM kPolicyAccess = KEY_QUERY_VALUE | KEY_WOW64_64KEY;

}  // namespace

std::string LockScreenPolicyHolder() {
  LockScreenPolicyValues values;
  // A key that cannot be opened (missing, access denied, a link that leads
  // nowhere) holds nothing; the reads give their defaults for the rest.
  if (TRegistryX policy(HKEY_LOCAL_MACHINE, kPolicyAccess); policy.OpenKey(kPersonalizationPolicyKey, false)) {
    values.noChangingLockScreen = static_cast<std::uint32_t>(policy.ReadIntegerDef("NoChangingLockScreen", 0));
    values.lockScreenImage = policy.ReadStringDef("LockScreenImage", "");
  }
  if (TRegistryX csp(HKEY_LOCAL_MACHINE, kPolicyAccess); csp.OpenKey(kPersonalizationCspKey, false)) {
    values.lockScreenImageStatus = static_cast<std::uint32_t>(csp.ReadIntegerDef("LockScreenImageStatus", 0));
    values.lockScreenImagePath = csp.ReadStringDef("LockScreenImagePath", "");
  }
  return LockScreenPolicyHolder(values);
}
