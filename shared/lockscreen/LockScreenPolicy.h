#pragma once
// The registry values through which an organisation (or a "tweak" tool) holds
// the lock screen: Windows then ignores every program's set.

#include <cstdint>
#include <string>

inline constexpr const char* kPersonalizationPolicyKey = "SOFTWARE\\Policies\\Microsoft\\Windows\\Personalization";
inline constexpr const char* kPersonalizationCspKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\PersonalizationCSP";

// What the values hold: 0 and the empty text stand for a value that is
// missing, of another type or unreadable.
struct LockScreenPolicyValues {
  std::uint32_t noChangingLockScreen = 0;   // DWORD: not 0, the lock screen is locked
  std::string lockScreenImage;              // text: a forced image
  std::uint32_t lockScreenImageStatus = 0;  // DWORD: not 0, the image at LockScreenImagePath is forced
  std::string lockScreenImagePath;
};

// The value that holds the lock screen, with what it holds
// ("HKLM\...\NoChangingLockScreen = 1"); empty when none does.
std::string LockScreenPolicyHolder(const LockScreenPolicyValues& values);
// The log line for a holder.
std::string LockScreenPolicyMessage(const std::string& holder);

// The holder as HKEY_LOCAL_MACHINE's 64-bit view tells it now, also to a
// 32-bit program; empty when none holds or the values cannot be read.
std::string LockScreenPolicyHolder();
