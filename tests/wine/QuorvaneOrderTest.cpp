// The window's "Order:" and "New picture:": saved with the other settings,
// shown again after a restart, and the draw buttons only while both show
// what is saved; the buttons draw whatever the interval says.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "LockScreenLayout.h"
#include "QuorvaneFixture.h"
#include "settings/ShownPictures.h"

namespace {

class QuorvaneOrderTest : public QuorvaneDrawingTest {
 protected:
  void SetUp() override {
    QuorvaneDrawingTest::SetUp();
    WriteJpeg(pictures_ + "red.jpg", 220, 30, 30);
    WriteJpeg(pictures_ + "green.jpg", 30, 200, 40);
  }
  void TearDown() override {
    QuorvaneDrawingTest::TearDown();
    if (const auto shown = ShownPicturesFile()) ::DeleteFileA(shown->c_str());
  }

  // A list that drops down shows the chosen item's text as its own.
  std::string SelectedText(int id) const { return TextOf(Item(id)); }
  // As the user's choice arrives: the item chosen, then the box's notice.
  void Choose(int id, int index) const {
    ::SendMessageA(Item(id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageA(window_, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(id)));
  }
};

TEST_F(QuorvaneOrderTest, BothDropDownsAreSavedAndShownAgainAfterARestart) {
  Start(pictures_ + "red.jpg");
  WaitForStartup();
  EXPECT_EQ(SelectedText(kOrderBox), "Random");
  EXPECT_EQ(SelectedText(kChangeEveryBox), "At every logon and unlock");
  Choose(kOrderBox, 2);
  Choose(kChangeEveryBox, 3);
  PostClick(Item(kSaveFileButton));
  WaitForExit();
  EXPECT_EQ(Stored().Order, PictureOrder::kByName);
  EXPECT_EQ(Stored().ChangeEvery, 1440u);

  Start(pictures_ + "red.jpg");
  WaitForStartup();
  EXPECT_EQ(SelectedText(kOrderBox), "By name");
  EXPECT_EQ(SelectedText(kChangeEveryBox), "Once a day");
  EXPECT_TRUE(Enabled(kNextPictureButton)) << "as saved";
  Choose(kOrderBox, 1);
  Choose(kChangeEveryBox, 1);
  PostClick(Item(kSaveFileButton));
  WaitForExit();
  EXPECT_EQ(Stored().Order, PictureOrder::kRounds);
  EXPECT_EQ(Stored().ChangeEvery, 60u);
}

// A number of minutes set by hand is shown as such and kept; an order the
// program does not know is the random one.
TEST_F(QuorvaneOrderTest, AnotherIntervalSetByHandIsShownAndKept) {
  StoreSetting("ChangeEvery", DwordValue(90));
  StoreSetting("PictureOrder", DwordValue(7));
  Start(pictures_ + "red.jpg");
  WaitForStartup();
  EXPECT_EQ(SelectedText(kChangeEveryBox), "At most every 90 minutes");
  EXPECT_EQ(SelectedText(kOrderBox), "Random");
  PostClick(Item(kSaveFileButton));
  WaitForExit();
  EXPECT_EQ(Stored().ChangeEvery, 90u);
  EXPECT_EQ(Stored().Order, PictureOrder::kRandom);
}

TEST_F(QuorvaneOrderTest, TheDrawButtonsWaitWhileADropDownDiffersFromWhatIsSaved) {
  StoreSetting("PictureOrder", DwordValue(1));
  StoreSetting("ChangeEvery", DwordValue(240));
  Start(pictures_ + "red.jpg");
  WaitForStartup();
  ASSERT_TRUE(Enabled(kNextPictureButton));
  ASSERT_TRUE(Enabled(kNotThisOneButton));
  const struct {
    int box, other, saved;
  } changes[] = {{kOrderBox, 2, 1}, {kOrderBox, 0, 1}, {kChangeEveryBox, 0, 2}, {kChangeEveryBox, 3, 2}};
  for (const auto& c : changes) {
    SCOPED_TRACE(c.box == kOrderBox ? "Order" : "New picture");
    Choose(c.box, c.other);
    EXPECT_FALSE(Enabled(kNextPictureButton));
    EXPECT_FALSE(Enabled(kNotThisOneButton));
    Choose(c.box, c.saved);
    EXPECT_TRUE(Enabled(kNextPictureButton));
    EXPECT_TRUE(Enabled(kNotThisOneButton));
  }
  // With random images off, the draw's choices are off too.
  ::SendMessageA(Item(kFolderCheckBox), BM_CLICK, 0, 0);
  EXPECT_FALSE(Enabled(kOrderBox));
  EXPECT_FALSE(Enabled(kChangeEveryBox));
  PostClick(Item(kCancelButton));
  WaitForExit();
}

// quorshift keeps to the interval, but the buttons always draw: a change a
// minute ago, with a new picture at most every 4 hours.
TEST_F(QuorvaneOrderTest, NextPictureDrawsWhateverTheIntervalSays) {
  const std::string red = pictures_ + "red.jpg";
  StoreSetting("ChangeEvery", DwordValue(240));
  StoreSetting("LastImage", TextValue(red));
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  const std::uint64_t aMinuteAgo = ((std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime) - 600000000ULL;
  std::string bytes(sizeof aMinuteAgo, '\0');
  std::memcpy(bytes.data(), &aMinuteAgo, sizeof aMinuteAgo);
  StoreSetting("LastChangeTime", {REG_QWORD, bytes});
  Start(red);
  WaitForStartup();
  PostClick(Item(kNextPictureButton));
  EXPECT_TRUE(WaitUntil([&] { return TextOf(Item(kFileEdit)) == pictures_ + "green.jpg"; }, TestDeadline(60000)))
      << "quorshift.log: " << ReadFileBytes(app_ + "quorshift.log");
  PostClick(Item(kCancelButton));
  WaitForExit();
  std::uint64_t recorded = 0;
  DWORD size = sizeof recorded;
  ASSERT_EQ(::RegGetValueA(HKEY_CURRENT_USER, "SOFTWARE\\Tolvenark\\Quorvane", "LastChangeTime", RRF_RT_REG_QWORD,
                           nullptr, &recorded, &size),
            ERROR_SUCCESS);
  EXPECT_GT(recorded, aMinuteAgo) << "recorded again by the run that set the picture";
}

}  // namespace
