#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lockscreen/LockScreenMode.h"

namespace {

using enum LockScreenMode;

// Only a value of 1 chooses a mode; Spotlight's value is read first.
TEST(LockScreenModeTest, AValueOfOneChoosesItsModeAndAnythingElseIsPicture) {
  const struct {
    const char* name;
    LockScreenModeValues values;
    LockScreenMode mode;
  } cases[] = {
      {"both missing", {}, Picture},
      {"both 0", {0u, 0u}, Picture},
      {"Spotlight", {1u, std::nullopt}, Spotlight},
      {"Spotlight, Slideshow 0", {1u, 0u}, Spotlight},
      {"Slideshow", {std::nullopt, 1u}, Slideshow},
      {"Slideshow, Spotlight 0", {0u, 1u}, Slideshow},
      {"both 1", {1u, 1u}, Spotlight},
      {"Spotlight 2", {2u, std::nullopt}, Picture},
      {"Slideshow 0xFFFFFFFF", {std::nullopt, 0xFFFFFFFFu}, Picture},
  };
  for (const auto& c : cases) EXPECT_EQ(LockScreenModeOf(c.values), c.mode) << c.name;
}

TEST(LockScreenModeTest, TheTextsNameTheMode) {
  EXPECT_EQ(LockScreenModeNotice(Spotlight), "Windows chooses the lock-screen picture itself now (Windows spotlight).");
  EXPECT_EQ(LockScreenModeNotice(Slideshow), "Windows chooses the lock-screen picture itself now (Slideshow).");
  EXPECT_EQ(LockScreenModeLogLine(Spotlight),
            "The picture is set, but the lock screen shows Windows spotlight: choose \"Picture\" under Settings > "
            "Personalization > Lock screen.");
  EXPECT_EQ(LockScreenModeLogLine(Slideshow),
            "The picture is set, but the lock screen shows Slideshow: choose \"Picture\" under Settings > "
            "Personalization > Lock screen.");
  EXPECT_NE(LockScreenModeSavedQuestion(Slideshow).find("Slideshow"), std::string::npos);
  EXPECT_NE(LockScreenModeSavedQuestion(Spotlight).find("\"Picture\""), std::string::npos);
  EXPECT_EQ(LockScreenModeNotice(Picture), "");
  EXPECT_EQ(LockScreenModeLogLine(Picture), "");
  EXPECT_EQ(LockScreenModeSavedQuestion(Picture), "");
}

// A run of sets, each with the record the one before left: a mode is logged
// when it begins, and again once it begins anew.
TEST(LockScreenModeTest, AModeIsLoggedOnceWhileItStaysAndAgainAfterAChange) {
  const std::vector<LockScreenMode> modes{Picture, Spotlight, Spotlight, Spotlight, Picture,
                                          Picture, Spotlight, Slideshow, Slideshow, Spotlight};
  const std::vector<bool> logged{false, true, false, false, false, false, true, true, false, true};
  std::string record;
  for (std::size_t i = 0; i < modes.size(); ++i) {
    const LockScreenModeNote note = NoteLockScreenMode(modes[i], record);
    EXPECT_EQ(note.logLine, logged[i] ? LockScreenModeLogLine(modes[i]) : "") << "set " << i;
    if (note.record) record = *note.record;
    EXPECT_EQ(record, modes[i] == Picture ? "" : LockScreenModeName(modes[i])) << "set " << i;
  }
  // A record that stays as it is is not written again.
  EXPECT_FALSE(NoteLockScreenMode(Picture, "").record);
  EXPECT_FALSE(NoteLockScreenMode(Slideshow, "Slideshow").record);
  // A record that names no mode (written by hand) is one to replace.
  EXPECT_EQ(NoteLockScreenMode(Picture, "Spotlight?").record, std::string());
}

}  // namespace
