#include <windows.h>

#include "lockscreen/LockScreenMode.h"
#include "settings/RegistryX.h"

namespace {

// The value as a DWORD of 4 bytes; nothing where the key or the value is
// missing, of another type or size, or unreadable.
std::optional<std::uint32_t> UserDword(const char* key, const char* name) {
  TRegistryX registry(HKEY_CURRENT_USER, KEY_QUERY_VALUE);
  if (!registry.OpenKey(key, false)) return std::nullopt;
  const auto value = registry.ReadDword(name);
  if (!value) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

}  // namespace

LockScreenMode ReadLockScreenMode() {
  return LockScreenModeOf({UserDword(kSpotlightKey, kSpotlightValue), UserDword(kSlideshowKey, kSlideshowValue)});
}
