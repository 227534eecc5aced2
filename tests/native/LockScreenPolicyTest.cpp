/*
 * Feeds a table of hand-built policy values to LockScreenPolicyHolder and compares the returned
 * text exactly, so key path, value name and number format are all fixed here. One such text then
 * goes to LockScreenPolicyMessage, which must put its sentence in front.
 */
#include <gtest/gtest.h>

#include <string>

#include "lockscreen/LockScreenPolicy.h"

namespace {

// One value is named, the first that holds the lock screen (the policy's lock,
// its image, then the device management's status), with what it holds.
TEST(LockScreenPolicyTest, TheFirstValueThatHoldsTheLockScreenIsNamedWithWhatItHolds) {
  const std::string policy = "HKLM\\SOFTWARE\\Policies\\Microsoft\\Windows\\Personalization\\";
  const std::string csp = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\PersonalizationCSP\\";
  const struct {
    const char* name;
    // Filled by position: lock number, forced image, status number, image path. Formatted as
    // signed 32-bit, 4294967295 would read -1.
    LockScreenPolicyValues values;
    // Owns its text: the rows join it at run time, and a pointer into the joined temporary would
    // dangle.
    std::string holder;
  } cases[] = {
      {"none", {}, ""},
      {"locked", {1, "", 0, ""}, policy + "NoChangingLockScreen = 1"},
      {"locked by any value not 0", {4294967295u, "", 0, ""}, policy + "NoChangingLockScreen = 4294967295"},
      {"a forced image", {0, "C:\\corp.jpg", 0, ""}, policy + "LockScreenImage = C:\\corp.jpg"},
      {"locked before a forced image", {1, "C:\\corp.jpg", 1, "C:\\mdm.jpg"}, policy + "NoChangingLockScreen = 1"},
      {"the forced image before the status", {0, "C:\\corp.jpg", 1, "C:\\mdm.jpg"},
       policy + "LockScreenImage = C:\\corp.jpg"},
      {"a status with its path", {0, "", 1, "C:\\mdm.jpg"},
       csp + "LockScreenImageStatus = 1, LockScreenImagePath = C:\\mdm.jpg"},
      {"a status without a path", {0, "", 2, ""}, csp + "LockScreenImageStatus = 2"},
      {"a path without a status holds nothing", {0, "", 0, "C:\\mdm.jpg"}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LockScreenPolicyHolder(c.values), c.holder) << c.name;
  EXPECT_EQ(LockScreenPolicyMessage(policy + "NoChangingLockScreen = 1"),
            "The lock screen is set by policy: " + policy + "NoChangingLockScreen = 1");
}

}  // namespace
