// Windows' own lock-screen modes that keep the picture off, logged once.
#include "QuorshiftFixture.h"

#include "CaseName.h"
#include "lockscreen/LockScreenMode.h"

namespace {

// The lock screen's own mode, as Settings writes it in HKEY_CURRENT_USER.
struct ModeValue {
  const char* key;
  const char* name;
  StoredValue value;
};
ModeValue Spotlight(const StoredValue& value) { return {kSpotlightKey, kSpotlightValue, value}; }
ModeValue Slideshow(const StoredValue& value) { return {kSlideshowKey, kSlideshowValue, value}; }
StoredValue RawValue(DWORD type, const std::string& bytes) { return {type, bytes}; }

class LockScreenModeTest : public QuorshiftTest {
 protected:
  void SetUp() override {
    QuorshiftTest::SetUp();
    ClearLockScreenModes();
    ClearLockScreenPolicies();
    WriteFileBytes(pics_ + "a.jpg", "a");
    WriteFileBytes(pics_ + "b.jpg", "b");
    StoreSettings(true, pics_);
  }
  void TearDown() override {
    ClearLockScreenModes();
    ClearLockScreenPolicies();
    QuorshiftTest::TearDown();
  }
  static void SetMode(const std::vector<ModeValue>& values) {
    ClearLockScreenModes();
    for (const auto& v : values) StoreLockScreenModeValue(v.key, v.name, v.value);
  }
  // Runs quorshift `runs` times; every run must set a picture.
  void Run(int runs) const {
    const std::size_t before = ImagesSet().size();
    for (int i = 0; i < runs; ++i) ASSERT_EQ(RunQuorshift(), 0);
    ASSERT_EQ(ImagesSet().size(), before + runs) << LogForFailure();
  }
  std::vector<std::string> Logged() const { return PathExists(log_) ? LogMessages(log_) : std::vector<std::string>{}; }
};

struct ModeCase {
  const char* name;
  std::vector<ModeValue> values;
  std::string logged;  // the mode the one line names; empty: nothing logged
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class LockScreenModeValueTest : public LockScreenModeTest, public testing::WithParamInterface<ModeCase> {};

// Three sets under each mode: the line once, in the first; a value of
// another type or size than a DWORD is as missing.
TEST_P(LockScreenModeValueTest, AModeThatKeepsThePictureOffIsLoggedOnceOverThreeRuns) {
  const auto& c = GetParam();
  SetMode(c.values);
  Run(3);
  if (c.logged.empty()) {
    EXPECT_EQ(Logged(), std::vector<std::string>{}) << LogForFailure();
  } else {
    EXPECT_EQ(Logged(), std::vector<std::string>{"The picture is set, but the lock screen shows " + c.logged +
                                                 ": choose \"Picture\" under Settings > Personalization > Lock screen."});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LockScreenModeValueTest,
    testing::Values(
        ModeCase{"Spotlight", {Spotlight(DwordValue(1)), Slideshow(DwordValue(0))}, "Windows spotlight"},
        ModeCase{"Slideshow", {Spotlight(DwordValue(0)), Slideshow(DwordValue(1))}, "Slideshow"},
        ModeCase{"SpotlightAlone", {Spotlight(DwordValue(1))}, "Windows spotlight"},
        ModeCase{"Picture", {Spotlight(DwordValue(0)), Slideshow(DwordValue(0))}, ""},
        ModeCase{"Missing", {}, ""},
        ModeCase{"SpotlightAsText", {Spotlight(TextValue("1"))}, ""},
        ModeCase{"SpotlightAsBinary", {Spotlight(RawValue(REG_BINARY, std::string("\1\0\0\0", 4)))}, ""},
        ModeCase{"SlideshowAsEightByteDword", {Slideshow(RawValue(REG_DWORD, std::string("\1\0\0\0\0\0\0\0", 8)))}, ""},
        ModeCase{"SlideshowAsTwoByteDword", {Slideshow(RawValue(REG_DWORD, std::string("\1\0", 2)))}, ""},
        ModeCase{"SpotlightTwo", {Spotlight(DwordValue(2))}, ""}),
    CaseName());

// The record beside LastImage holds the mode last logged: a mode that went
// and came back is logged again, and so is another mode.
TEST_F(LockScreenModeTest, AModeIsLoggedAgainAfterItChanged) {
  const std::string spotlight = "The picture is set, but the lock screen shows Windows spotlight: choose \"Picture\" "
                                "under Settings > Personalization > Lock screen.";
  const std::string slideshow = "The picture is set, but the lock screen shows Slideshow: choose \"Picture\" "
                                "under Settings > Personalization > Lock screen.";
  SetMode({Spotlight(DwordValue(1))});
  Run(2);
  SetMode({Spotlight(DwordValue(0))});
  Run(2);
  SetMode({Spotlight(DwordValue(1))});
  Run(2);
  EXPECT_EQ(Logged(), (std::vector<std::string>{spotlight, spotlight}));
  SetMode({Slideshow(DwordValue(1))});
  Run(1);
  SetMode({Spotlight(DwordValue(1)), Slideshow(DwordValue(1))});
  Run(1);
  EXPECT_EQ(Logged(), (std::vector<std::string>{spotlight, spotlight, slideshow, spotlight}));
  EXPECT_NE(StoredSettingText("LastImage"), std::nullopt);
}

// A policy stops the set and says so alone: the mode is not the reason then.
TEST_F(LockScreenModeTest, APolicyAndSpotlightGiveThePolicysLineAlone) {
  SetMode({Spotlight(DwordValue(1))});
  StorePolicyValue(kPolicyKey, "NoChangingLockScreen", DwordValue(1));
  ASSERT_EQ(RunQuorshift(), 0);
  ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_EQ(Logged(), std::vector<std::string>(2, "The lock screen is set by policy: " + kPolicyText +
                                                       "NoChangingLockScreen = 1"));
}

}  // namespace
