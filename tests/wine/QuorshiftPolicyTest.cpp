// Policies that hold the lock screen: logged, and nothing set.
#include "QuorshiftFixture.h"

#include "CaseName.h"

namespace {

// Runs quorshift against registry values that may or may not hold the lock screen, and judges each
// run by what it leaves behind. Each table row is stored in the registry, one picture is put in
// the folder, and the program runs once. The log, the fake PowerShell's record and the LastImage
// setting then show whether the set was stopped or went through. The last test repeats the stop
// with the assembly deleted, where the Runtime would otherwise be a way to set the image.
constexpr const char* kCspKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\PersonalizationCSP";
// The 32-bit view's copy, spelled out in full so that a test of either bitness can plant values
// there.
constexpr const char* kCspKey32 = "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\PersonalizationCSP";

struct PolicyValue {
  const char* key;
  const char* name;
  StoredValue value;
};
struct PolicyCase {
  const char* name;
  std::vector<PolicyValue> values;
  // Holds only the part after "The lock screen is set by policy: "; the test adds that prefix.
  std::string logged;  // the holder the log names; empty: no policy, PowerShell sets the image
  bool danglingLink = false;
  bool denied = false;  // the policy key refuses every access
};
// Googletest finds this by argument lookup and prints the case's name instead of the struct's raw
// bytes.
void PrintTo(const PolicyCase& c, std::ostream* os) { *os << c.name; }

PolicyValue Native(const char* key, const char* name, const StoredValue& value) { return {key, name, value}; }

class PolicyTest : public QuorshiftTest, public testing::WithParamInterface<PolicyCase> {
 protected:
  void SetUp() override {
    QuorshiftTest::SetUp();
    // These keys outlive a test process, so a value left by an interrupted run would otherwise
    // decide the first case.
    ClearLockScreenPolicies();
  }
  void TearDown() override {
    // Runs after a failed ASSERT too, so no policy leaks into tests that expect the image to be
    // set.
    ClearLockScreenPolicies();
    QuorshiftTest::TearDown();
  }
};

// A value that holds the lock screen stops the set before PowerShell starts,
// with one line naming it; every other value sets as before, silently.
TEST_P(PolicyTest, AHoldingValueIsLoggedAndNothingStarts) {
  const auto& c = GetParam();
  if (c.danglingLink) MakeDanglingPolicyLink(kPolicyKey);
  for (const auto& v : c.values) StorePolicyValue(v.key, v.name, v.value);
  // Comes after the values are stored: once the key refuses every access, they could not be
  // written.
  if (c.denied) DenyPolicyKey(kPolicyKey);
  WriteFileBytes(pics_ + "a.jpg", "a");
  StoreSettings(true, pics_);

  // The exit code is 0 whether the image was set or a policy stopped it, so only the traces below
  // tell the two apart.
  ASSERT_EQ(RunQuorshift(), 0);
  if (c.logged.empty()) {
    EXPECT_EQ(ImagesSet(), std::vector<std::string>{pics_ + "a.jpg"});
    EXPECT_FALSE(PathExists(log_)) << LogForFailure();
    EXPECT_EQ(StoredSettingText("LastImage"), pics_ + "a.jpg");
  } else {
    EXPECT_FALSE(PathExists(record_)) << "PowerShell was started";
    // Compares the whole log, so a second line fails as well, such as one for another holder.
    EXPECT_EQ(LogMessages(log_), std::vector<std::string>{"The lock screen is set by policy: " + c.logged});
    EXPECT_EQ(StoredSettingText("LastImage"), std::nullopt) << "a set that failed was recorded";
  }
}

// Must spell the same key as kCspKey, with the root in front and a backslash at the end, since the
// logged line is compared in full.
const std::string kCspText = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\PersonalizationCSP\\";

// Type counts as well as value: NoChangingLockScreen holds as the number 1, but not as 0 or as the
// text "1". FirstHolderNamed stores NoChangingLockScreen last and still expects it in the log, so
// the order of checking decides, not the order of storing. KeyRefusesAccess stores a holding value
// that cannot be read, and expects the image to be set.
INSTANTIATE_TEST_SUITE_P(
    Policies, PolicyTest,
    testing::Values(
        PolicyCase{"NoneAtAll", {}, ""},
        PolicyCase{"NoChangingLockScreen1",
                   {Native(kPolicyKey, "NoChangingLockScreen", DwordValue(1))},
                   kPolicyText + "NoChangingLockScreen = 1"},
        PolicyCase{"NoChangingLockScreen0", {Native(kPolicyKey, "NoChangingLockScreen", DwordValue(0))}, ""},
        PolicyCase{"NoChangingLockScreenAsText", {Native(kPolicyKey, "NoChangingLockScreen", TextValue("1"))}, ""},
        PolicyCase{"LockScreenImage",
                   {Native(kPolicyKey, "LockScreenImage", TextValue("C:\\Corp\\lock.jpg"))},
                   kPolicyText + "LockScreenImage = C:\\Corp\\lock.jpg"},
        PolicyCase{"LockScreenImageEmpty", {Native(kPolicyKey, "LockScreenImage", TextValue(""))}, ""},
        PolicyCase{"LockScreenImageAsDword", {Native(kPolicyKey, "LockScreenImage", DwordValue(1))}, ""},
        PolicyCase{"LockScreenImageStatus1",
                   {Native(kCspKey, "LockScreenImageStatus", DwordValue(1)),
                    Native(kCspKey, "LockScreenImagePath", TextValue("C:\\Corp\\csp.jpg"))},
                   kCspText + "LockScreenImageStatus = 1, LockScreenImagePath = C:\\Corp\\csp.jpg"},
        PolicyCase{"LockScreenImageStatus0",
                   {Native(kCspKey, "LockScreenImageStatus", DwordValue(0)),
                    Native(kCspKey, "LockScreenImagePath", TextValue("C:\\Corp\\csp.jpg"))},
                   ""},
        PolicyCase{"LockScreenImageStatusAsText",
                   {Native(kCspKey, "LockScreenImageStatus", TextValue("1")),
                    Native(kCspKey, "LockScreenImagePath", TextValue("C:\\Corp\\csp.jpg"))},
                   ""},
        PolicyCase{"FirstHolderNamed",
                   {Native(kCspKey, "LockScreenImageStatus", DwordValue(1)),
                    Native(kPolicyKey, "LockScreenImage", TextValue("C:\\Corp\\lock.jpg")),
                    Native(kPolicyKey, "NoChangingLockScreen", DwordValue(1))},
                   kPolicyText + "NoChangingLockScreen = 1"},
        // Windows reads PersonalizationCSP in the 64-bit view; a 32-bit
        // program must not take Wow6432Node's copy for it. (Policies is one
        // key for both views.)
        PolicyCase{"DecoyIn32BitView",
                   {{kCspKey32, "LockScreenImageStatus", DwordValue(1)},
                    {kCspKey32, "LockScreenImagePath", TextValue("C:\\Corp\\csp.jpg")}},
                   ""},
        PolicyCase{"KeyIsALinkToNothing", {}, "", true},
        PolicyCase{"KeyRefusesAccess", {Native(kPolicyKey, "NoChangingLockScreen", DwordValue(1))}, "", false, true}),
    CaseName());

// Without the assembly the Runtime is not called either.
TEST_F(PolicyTest, APolicyStopsTheRuntimeWayToo) {
  // Not a table case: GetParam() has no value here and must not be called.
  StorePolicyValue(kPolicyKey, "NoChangingLockScreen", DwordValue(1));
  WriteFileBytes(pics_ + "a.jpg", "a");
  StoreSettings(true, pics_);
  ::DeleteFileA((app_ + "PoshWinRT.dll").c_str());
  // With the classes registered the direct way could work, so an absent record is owed to the
  // policy and not to a missing class.
  RegisterFakeRuntime();
  ConfigureFakeRuntime({.recordFile = runtimeRecord_});

  ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_FALSE(PathExists(runtimeRecord_)) << "the Runtime was called";
  // Both records are checked because, without the assembly, a 32-bit program on 64-bit Windows
  // would go through PowerShell instead of the Runtime.
  EXPECT_FALSE(PathExists(record_)) << "PowerShell was started";
  // The single line also shows that the policy ends the run before the missing PoshWinRT.dll is
  // logged.
  EXPECT_EQ(LogMessages(log_),
            std::vector<std::string>{"The lock screen is set by policy: " + kPolicyText + "NoChangingLockScreen = 1"});
}

}  // namespace
