#include "lockscreen/LockScreenPolicy.h"

namespace {

std::string Named(const char* key, const char* name) { return std::string("HKLM\\") + key + '\\' + name + " = "; }

}  // namespace

std::string LockScreenPolicyHolder(const LockScreenPolicyValues& values) {
  if (values.noChangingLockScreen != 0) {
    return Named(kPersonalizationPolicyKey, "NoChangingLockScreen") + std::to_string(values.noChangingLockScreen);
  }
  if (!values.lockScreenImage.empty())
    return Named(kPersonalizationPolicyKey, "LockScreenImage") + values.lockScreenImage;
  if (values.lockScreenImageStatus != 0) {
    std::string holder =
        Named(kPersonalizationCspKey, "LockScreenImageStatus") + std::to_string(values.lockScreenImageStatus);
    if (!values.lockScreenImagePath.empty()) holder += ", LockScreenImagePath = " + values.lockScreenImagePath;
    return holder;
  }
  return {};
}

std::string LockScreenPolicyMessage(const std::string& holder) { return "The lock screen is set by policy: " + holder; }
