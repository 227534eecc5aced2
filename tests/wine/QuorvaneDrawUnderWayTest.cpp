// The window's draws with what else happens on a machine: a close while
// quorshift runs, the logon task's quorshift holding the mutex, an unlock's
// set while the window is open, a picture that cannot be shown, a folder that
// is not the one quorshift searches, a list that cannot be written.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "LockScreenLayout.h"
#include "QuorvaneFixture.h"
#include "ScopeExit.h"
#include "lockscreen/LastImage.h"
#include "process/DrawMutex.h"
#include "settings/LocalDataFolder.h"
#include "ui/Dialogs.h"
#include "win/Files.h"
#include "win/UniqueHandle.h"

namespace {

class QuorvaneDrawUnderWayTest : public QuorvaneDrawingTest {
 protected:
  void SetUp() override {
    QuorvaneDrawingTest::SetUp();
    red_ = pictures_ + "red.jpg";
    green_ = pictures_ + "green.jpg";
    blue_ = pictures_ + "blue.jpg";
    WriteJpeg(red_, 220, 30, 30);
    WriteJpeg(green_, 30, 200, 40);
    WriteJpeg(blue_, 30, 30, 220);
  }
  void TearDown() override {
    QuorvaneDrawingTest::TearDown();
    for (const std::string& copy : {copy1_, copy2_}) ::DeleteFileA(copy.c_str());
  }

  // quorshift.exe in the install folder is the PowerShell double, which
  // answers the window's query with nothing at once and, started as
  // quorshift, waits as told: for `release` to come, or `sleepMs`.
  void StartWithAStandInForQuorshift(const std::string& release, int sleepMs) {
    ASSERT_TRUE(::CopyFileA((TestProgramFolder() + "powershell.exe").c_str(), (app_ + "quorshift.exe").c_str(), FALSE));
    ConfigureFake({.recordFile = Record(), .sleepMs = sleepMs, .waitFor = release}, scratch_);
    SetEnv("QV_FAKE_ONLY_FOR", "quorshift.exe");
    StartProgram('"' + app_ + "Quorvane.exe\"", elsewhere_, child_);
    window_ = WaitForProcessWindow(::GetProcessId(child_.process.get()), kLockScreenFormClass);
    ASSERT_NE(window_, nullptr) << "no window";
  }
  bool StandInStarted() const {
    for (const FakeRun& run : PowerShellRuns()) {
      if (run.program.ends_with("quorshift.exe")) return true;
    }
    return false;
  }

  bool Visible() const { return ::IsWindowVisible(window_) != FALSE; }

  // With the whole picture on, the lock screen shows the first copy, made from red.
  void ShowTheFirstCopyOfRed() {
    WriteJpeg(copy1_, 90, 90, 90);
    StoreSetting("WholePicture", DwordValue(1));
    StoreSetting("LastImage", TextValue(red_));
    StoreSetting("LastCopy", TextValue(copy1_));
  }

  std::string red_, green_, blue_;
  std::string copy1_ = LocalDataFolder().value_or("?") + "WholePicture1.jpg";
  std::string copy2_ = LocalDataFolder().value_or("?") + "WholePicture2.jpg";
};

// While quorshift runs, nothing can be clicked that would act beside it; a
// close (the close box, another program's WM_CLOSE, the installer's
// WM_APPEXIT) takes the window away at once, and the program ends with the draw.
TEST_F(QuorvaneDrawUnderWayTest, ACloseDuringADrawTakesTheWindowAwayAndTheProgramEndsWithTheDraw) {
  const struct {
    const char* name;
    UINT message;
    WPARAM wParam;
  } closes[] = {
      {"the close box", WM_SYSCOMMAND, SC_CLOSE},
      {"WM_CLOSE", WM_CLOSE, 0},
      {"WM_APPEXIT", kWmAppExit, 0},
  };
  for (const auto& close : closes) {
    SCOPED_TRACE(close.name);
    const std::string release = scratch_ + "quorshift-release";
    ::DeleteFileA(release.c_str());
    ForgetRuns();
    StartWithAStandInForQuorshift(release, 0);
    WaitForStartup();
    ASSERT_TRUE(Enabled(kNextPictureButton));
    PostClick(Item(kNextPictureButton));
    ASSERT_TRUE(WaitUntil([&] { return StandInStarted(); })) << "quorshift was not started";
    EXPECT_TRUE(WaitUntil([&] { return !Enabled(kNextPictureButton) && !Enabled(kSaveFileButton); }))
        << "the buttons look as if they could be clicked";
    EXPECT_FALSE(Enabled(kNotThisOneButton));

    ::PostMessageA(window_, close.message, close.wParam, 0);
    EXPECT_TRUE(WaitUntil([&] { return !Visible(); })) << "the window stays while quorshift runs";
    EXPECT_EQ(child_.Wait(0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the program ended before quorshift";
    WriteFileBytes(release, "");
    WaitForExit();
    for (const std::string& line : LogMessages(app_ + "Quorvane.log")) {
      EXPECT_EQ(line.find("quorshift"), std::string::npos) << line;
    }
  }
}

// A quorshift that never ends is stopped at the draw's deadline, with a line
// in the window's log; the closed window shows no message meanwhile.
TEST_F(QuorvaneDrawUnderWayTest, ADrawStoppedAtItsDeadlineIsLogged) {
  StartWithAStandInForQuorshift("", 1000000);
  WaitForStartup();
  PostClick(Item(kNextPictureButton));
  ASSERT_TRUE(WaitUntil([&] { return StandInStarted(); })) << "quorshift was not started";
  ::PostMessageA(window_, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return !Visible(); }));
  ASSERT_EQ(child_.Wait(TestDeadline(240000)), WAIT_OBJECT_0) << "the program did not end";
  const std::vector<std::string> lines = LogMessages(app_ + "Quorvane.log");
  EXPECT_NE(std::find(lines.begin(), lines.end(), app_ + "quorshift.exe: The program was stopped after 120 seconds."),
            lines.end())
      << ReadFileBytes(app_ + "Quorvane.log");
}

// The logon task's quorshift (an unlock a moment before) holds the mutex: the
// window says so, waits for it, and then draws with a quorshift of its own.
TEST_F(QuorvaneDrawUnderWayTest, NextPictureWaitsForARunThatHoldsTheMutex) {
  StoreSetting("LastImage", TextValue(red_));
  Start(red_);
  WaitForStartup();
  UniqueKernelHandle otherRun(::CreateMutexA(nullptr, FALSE, kDrawMutexName));
  ASSERT_TRUE(otherRun);
  PostClick(Item(kNextPictureButton));
  EXPECT_TRUE(WaitUntil([&] { return TextOf(Item(kDrawStateLabel)) == kDrawUnderWayNotice; }))
      << "said: " << TextOf(Item(kDrawStateLabel)) << "; message: " << DismissMessage();
  EXPECT_FALSE(Enabled(kNextPictureButton));
  EXPECT_TRUE(ImagesSet().empty());
  otherRun.reset();
  std::string shown;
  EXPECT_TRUE(WaitUntil([&] { return (shown = TextOf(Item(kFileEdit))) != red_; }, TestDeadline(60000)))
      << "no other picture shown; message: " << DismissMessage();
  EXPECT_EQ(ImagesSet(), std::vector<std::string>{shown});
  EXPECT_EQ(TextOf(Item(kDrawStateLabel)), "");
  EXPECT_TRUE(WaitUntil([&] { return Enabled(kNextPictureButton); }));
  PostClick(Item(kCancelButton));
  WaitForExit();
}

// The logon task's run takes the mutex between the window's look at it and
// the start of the window's own quorshift, which then leaves at once: the
// window waits for that run as for any other, and shows what it set.
TEST_F(QuorvaneDrawUnderWayTest, ARunThatTakesTheMutexAsTheWindowsOwnStartsIsWaitedForAndShown) {
  StoreSetting("LastImage", TextValue(red_));
  const std::string release = scratch_ + "quorshift-release";
  ::DeleteFileA(release.c_str());
  StartWithAStandInForQuorshift(release, 0);
  WaitForStartup();
  PostClick(Item(kNextPictureButton));
  ASSERT_TRUE(WaitUntil([&] { return StandInStarted(); })) << "quorshift was not started";
  UniqueKernelHandle otherRun(::CreateMutexA(nullptr, FALSE, kDrawMutexName));
  ASSERT_TRUE(otherRun);
  // The window's quorshift found the mutex taken and set nothing.
  WriteFileBytes(release, "");
  EXPECT_TRUE(WaitUntil([&] { return TextOf(Item(kDrawStateLabel)) == kDrawUnderWayNotice; }))
      << "said: " << TextOf(Item(kDrawStateLabel)) << "; message: " << DismissMessage();
  // The other run sets green and records it.
  StoreSetting("LastImage", TextValue(green_));
  otherRun.reset();
  EXPECT_TRUE(WaitUntil([&] { return TextOf(Item(kFileEdit)) == green_; }))
      << "shown: " << TextOf(Item(kFileEdit)) << "; message: " << DismissMessage();
  EXPECT_TRUE(WaitUntil([&] { return TextOf(Item(kDrawStateLabel)).empty() && Enabled(kNextPictureButton); }));
  EXPECT_EQ(FindProcessWindow(::GetProcessId(child_.process.get()), kMessageBoxClass), nullptr) << DismissMessage();
  PostClick(Item(kCancelButton));
  WaitForExit();
}

// A close while the window waits again, for the run that took the mutex as
// its own quorshift started, ends the program with no message; a run that
// sets nothing either leaves the window saying that no other picture was drawn.
TEST_F(QuorvaneDrawUnderWayTest, TheWaitForARunThatTookTheMutexAsTheWindowsOwnStartedEndsWithACloseOrSaysNothingWasSet) {
  const struct {
    const char* name;
    UINT message;
    WPARAM wParam;
  } ends[] = {
      {"the close box", WM_SYSCOMMAND, SC_CLOSE},
      {"WM_CLOSE", WM_CLOSE, 0},
      {"WM_APPEXIT", kWmAppExit, 0},
      {"nothing set", 0, 0},
  };
  for (const auto& end : ends) {
    SCOPED_TRACE(end.name);
    StoreSetting("LastImage", TextValue(red_));
    const std::string release = scratch_ + "quorshift-release";
    ::DeleteFileA(release.c_str());
    ForgetRuns();
    StartWithAStandInForQuorshift(release, 0);
    WaitForStartup();
    const std::string named = TextOf(Item(kFileEdit));
    PostClick(Item(kNextPictureButton));
    ASSERT_TRUE(WaitUntil([&] { return StandInStarted(); })) << "quorshift was not started";
    UniqueKernelHandle otherRun(::CreateMutexA(nullptr, FALSE, kDrawMutexName));
    ASSERT_TRUE(otherRun);
    WriteFileBytes(release, "");
    ASSERT_TRUE(WaitUntil([&] { return TextOf(Item(kDrawStateLabel)) == kDrawUnderWayNotice; }))
        << "said: " << TextOf(Item(kDrawStateLabel)) << "; message: " << DismissMessage();
    if (end.message == 0) {
      otherRun.reset();
      EXPECT_TRUE(WaitUntil([&] { return FindProcessWindow(::GetProcessId(child_.process.get()), kMessageBoxClass); }))
          << "no message";
      EXPECT_EQ(DismissMessage(), kNoOtherPictureNotice);
      EXPECT_EQ(TextOf(Item(kFileEdit)), named);
      EXPECT_TRUE(WaitUntil([&] { return TextOf(Item(kDrawStateLabel)).empty() && Enabled(kNextPictureButton); }));
      PostClick(Item(kCancelButton));
    } else {
      ::PostMessageA(window_, end.message, end.wParam, 0);
      EXPECT_TRUE(WaitUntil([&] { return !Visible(); })) << "the window stays while the other run holds the mutex";
    }
    WaitForExit();
    EXPECT_EQ(RecordedLastImage(), red_);
  }
}

// A close while the window waits for another run ends the program at once:
// that run sets the picture, and the window starts none of its own.
TEST_F(QuorvaneDrawUnderWayTest, ACloseWhileAnotherRunHoldsTheMutexEndsTheProgram) {
  StoreSetting("LastImage", TextValue(red_));
  Start(red_);
  WaitForStartup();
  const UniqueKernelHandle otherRun(::CreateMutexA(nullptr, FALSE, kDrawMutexName));
  ASSERT_TRUE(otherRun);
  PostClick(Item(kNextPictureButton));
  ASSERT_TRUE(WaitUntil([&] { return TextOf(Item(kDrawStateLabel)) == kDrawUnderWayNotice; }))
      << "message: " << DismissMessage();
  ::PostMessageA(window_, WM_CLOSE, 0, 0);
  WaitForExit();
  EXPECT_TRUE(ImagesSet().empty());
}

// An unlock's quorshift set the other copy while the window was open: Save &
// Exit writes the copy that is not on screen now, never the one on it.
TEST_F(QuorvaneDrawUnderWayTest, SaveWritesTheCopyNotOnScreenAfterAnUnlocksSet) {
  ShowTheFirstCopyOfRed();
  Start(copy1_);
  WaitForStartup();
  ASSERT_EQ(RunProgram('"' + app_ + "quorshift.exe\"", scratch_, 30000), 0);
  ASSERT_EQ(StoredSettingText("LastCopy"), copy2_) << "the unlock's run set no second copy";
  SetTextOf(Item(kFileEdit), blue_);
  PostClick(Item(kSaveFileButton));
  WaitForExit();
  const std::vector<std::string> images = ImagesSet();
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[1], copy1_);
  EXPECT_EQ(StoredSettingText("LastCopy"), copy1_);
}

// Not This One after an unlock's set lists the picture on the lock screen
// now, not the one the window showed before.
TEST_F(QuorvaneDrawUnderWayTest, NotThisOneAfterAnUnlocksSetListsThePictureOnScreen) {
  ShowTheFirstCopyOfRed();
  Start(copy1_);
  WaitForStartup();
  ASSERT_EQ(RunProgram('"' + app_ + "quorshift.exe\"", scratch_, 30000), 0);
  const std::string unlocked = StoredSettingText("LastImage").value_or("");
  ASSERT_NE(unlocked, LongPathName(red_));
  PostClick(Item(kNotThisOneButton));
  EXPECT_TRUE(WaitUntil([&] { return PathExists(list_); }));
  EXPECT_EQ(ReadFileBytes(list_), LongPathName(unlocked) + "\r\n");
  ::PostMessageA(window_, WM_CLOSE, 0, 0);
  WaitForExit();
}

// The one picture of the folder drawn again is set as a new copy: that is a
// set, shown as one, with no "No other picture" message to hold the window.
TEST_F(QuorvaneDrawUnderWayTest, TheSamePictureSetAgainAsANewCopyIsShownAsSet) {
  ASSERT_TRUE(::DeleteFileA(green_.c_str()) && ::DeleteFileA(blue_.c_str()));
  ShowTheFirstCopyOfRed();
  Start(copy1_);
  WaitForStartup();
  PostClick(Item(kNextPictureButton));
  ASSERT_TRUE(WaitUntil([&] { return StoredSettingText("LastCopy") == copy2_; }, TestDeadline(60000)));
  EXPECT_TRUE(WaitUntil([&] { return Enabled(kNextPictureButton) && Enabled(kSaveFileButton); }))
      << "message: " << DismissMessage();
  ::PostMessageA(window_, WM_CLOSE, 0, 0);
  EXPECT_EQ(child_.Wait(TestDeadline(30000)), WAIT_OBJECT_0) << "message: " << DismissMessage();
}

// With the whole picture on, Next Picture and Not This One name the user's
// picture in the file box, show it in the preview and list it, never the copy.
TEST_F(QuorvaneDrawUnderWayTest, WithTheWholePictureTheDrawShowsAndListsTheUsersPicture) {
  ShowTheFirstCopyOfRed();
  Start(copy1_);
  WaitForStartup();
  PostClick(Item(kNextPictureButton));
  std::string shown;
  ASSERT_TRUE(WaitUntil([&] { return (shown = TextOf(Item(kFileEdit))) != LongPathName(red_); }, TestDeadline(60000)));
  EXPECT_TRUE(shown == green_ || shown == blue_) << shown;
  EXPECT_EQ(StoredSettingText("LastCopy"), copy2_);
  // The whole picture over its blurred copy: the preview's middle is the picture's colour.
  EXPECT_TRUE(shown == green_ ? PreviewShows("quorvane-whole-next.png", 30, 200, 40)
                              : PreviewShows("quorvane-whole-next.png", 30, 30, 220));
  PostClick(Item(kNotThisOneButton));
  EXPECT_TRUE(WaitUntil([&] { return PathExists(list_); }));
  EXPECT_EQ(ReadFileBytes(list_), LongPathName(shown) + "\r\n");
  EXPECT_TRUE(WaitUntil([&] { return TextOf(Item(kFileEdit)) != shown && Enabled(kSaveFileButton); },
                        TestDeadline(60000)));
  EXPECT_NE(TextOf(Item(kFileEdit)).find(pictures_), std::string::npos) << TextOf(Item(kFileEdit));
  PostClick(Item(kCancelButton));
  WaitForExit();
}

// A picture drawn that cannot be decoded (cut off) leaves the preview empty,
// with the reason beside it, never the picture before.
TEST_F(QuorvaneDrawUnderWayTest, APictureDrawnThatCannotBeShownLeavesThePreviewEmptyWithTheReason) {
  ASSERT_TRUE(::DeleteFileA(green_.c_str()) && ::DeleteFileA(blue_.c_str()));
  const std::string whole = ReadFileBytes(red_);
  const std::string cut = pictures_ + "cut.jpg";
  WriteFileBytes(cut, whole.substr(0, whole.size() / 3));
  StoreSetting("LastImage", TextValue(red_));
  Start(red_);
  WaitForStartup();
  ASSERT_TRUE(PreviewShows("quorvane-before-cut.png", 220, 30, 30));
  PostClick(Item(kNextPictureButton));
  ASSERT_TRUE(WaitUntil([&] { return TextOf(Item(kFileEdit)) == cut; }, TestDeadline(60000)))
      << "message: " << DismissMessage();
  EXPECT_TRUE(PreviewShows("quorvane-cut.png", ::GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(TextOf(Item(kFileStateLabel)).rfind("The preview cannot show this picture: ", 0), 0u)
      << TextOf(Item(kFileStateLabel));
  PostClick(Item(kCancelButton));
  WaitForExit();
}

// quorshift searches the Windows folder where no folder is stored, or none
// it can read: the window, which shows another, does not offer the draw.
TEST_F(QuorvaneDrawUnderWayTest, TheDrawButtonsStayOffWhereQuorshiftSearchesAnotherFolder) {
  const struct {
    const char* name;
    std::function<void()> store;
  } cases[] = {
      {"no folder stored", [] { ClearSettingsKey(); }},
      {"the folder stored as REG_EXPAND_SZ", [&] { StoreSetting("ImageDir", ExpandTextValue(pictures_)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.store();
    StoreSetting("Random", DwordValue(1));
    Start(red_);
    WaitForStartup();
    EXPECT_TRUE(IsChecked(Item(kFolderCheckBox)));
    EXPECT_FALSE(Enabled(kNextPictureButton)) << "the box shows " << TextOf(Item(kFolderEdit));
    EXPECT_FALSE(Enabled(kNotThisOneButton));
    PostClick(Item(kCancelButton));
    WaitForExit();
  }
}

// A list the programs may not change (read-only) says so in a message; the
// count and the button show the list as it is.
TEST_F(QuorvaneDrawUnderWayTest, AListThatCannotBeWrittenSaysSoInAMessage) {
  const struct {
    const char* name;
    int button;
    const char* says;
  } cases[] = {
      {"Show All Again", kShowAllAgainButton, "cannot be emptied"},
      {"Not This One", kNotThisOneButton, "cannot be changed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveExcludedPicturesList();
    WriteFileBytes(list_, green_ + "\r\n", FILE_ATTRIBUTE_READONLY);
    StoreSetting("LastImage", TextValue(red_));
    Start(red_);
    WaitForStartup();
    ASSERT_EQ(TextOf(Item(kExcludedLabel)), "1 picture excluded");
    PostClick(Item(c.button));
    const std::string message = DismissMessage();
    EXPECT_NE(message.find(list_), std::string::npos) << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    EXPECT_EQ(TextOf(Item(kExcludedLabel)), "1 picture excluded");
    EXPECT_TRUE(Enabled(kShowAllAgainButton));
    EXPECT_EQ(ReadFileBytes(list_), green_ + "\r\n");
    EXPECT_TRUE(WaitUntil([&] { return Enabled(kSaveFileButton) && Enabled(kShowAllAgainButton); }, TestDeadline(60000)));
    ::PostMessageA(window_, WM_CLOSE, 0, 0);
    ASSERT_EQ(child_.Wait(TestDeadline(60000)), WAIT_OBJECT_0) << "message: " << DismissMessage();
  }
}

}  // namespace
