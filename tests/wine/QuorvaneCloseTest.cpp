// The window's closes other than Save && Exit (WM_CLOSE and WM_APPEXIT, as
// another program sends them), at any moment: they keep the stored settings,
// and wait for the start-up and for an open folder browser.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "CaseName.h"
#include "LockScreenLayout.h"
#include "QuorvaneFixture.h"
#include "task/LogonTask.h"

namespace {

TEST_F(QuorvaneTest, AppExitFromAnotherProgramSavesTheSettings) {
  const std::string current = pictures_ + "current.jpg";
  WriteJpeg(current, 30, 30, 220);
  StoreSetting("Random", DwordValue(1));
  StoreSetting("ImageDir", TextValue(scratch_ + "gone"));
  Start(current);
  WaitForStartup();
  ::SetWindowPos(window_, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ::PostMessageA(window_, kWmAppExit, 0, 0);
  WaitForExit();
  const TSettings stored = Stored();
  EXPECT_EQ(stored.FormLeft, 40);
  EXPECT_EQ(stored.FormTop, 30);
  EXPECT_TRUE(stored.RandomImage);
  // A stored folder that is gone may only be offline: it stays stored.
  EXPECT_EQ(stored.ImageDir, scratch_ + "gone");
  EXPECT_EQ(PowerShellRuns().size(), 1u);
}

// Whether the window's thread has handled every message sent or posted to it
// so far: a text limit posted to the folder box behind them takes effect only
// once they are handled. True too when the window has gone meanwhile.
bool HandledWhatCameBefore(HWND window, HWND folderBox) {
  const auto limit = static_cast<WPARAM>(::SendMessageA(folderBox, EM_GETLIMITTEXT, 0, 0)) + 1;
  ::PostMessageA(folderBox, EM_SETLIMITTEXT, limit, 0);
  return WaitUntil([&] {
    return !::IsWindow(window) || static_cast<WPARAM>(::SendMessageA(folderBox, EM_GETLIMITTEXT, 0, 0)) == limit;
  });
}

TEST_F(QuorvaneTest, ACloseDuringTheQueryWaitsForItAndClicksAreIgnored) {
  const std::string current = pictures_ + "current.jpg";
  WriteJpeg(current, 30, 30, 220);
  StoreSetting("Random", DwordValue(1));
  StoreSetting("ImageDir", TextValue(pictures_));
  Start(current, Query::Held);
  ASSERT_EQ(TextOf(Item(kFolderEdit)), "") << "the query had already returned";
  PostClick(Item(kSaveFileButton));
  ::PostMessageA(window_, kWmAppExit, 0, 0);
  ASSERT_TRUE(HandledWhatCameBefore(window_, Item(kFolderEdit))) << "the close was never handled";
  EXPECT_TRUE(::IsWindow(window_)) << "closed under the running start-up";
  ReleaseTheQuery();
  WaitForExit();
  // The start-up ran to its end, and the click started no "Save && Exit".
  EXPECT_EQ(PowerShellRuns().size(), 1u);
  EXPECT_FALSE(PathExists(StoredTask(user_ + "\\Quorvane")));
  const TSettings stored = Stored();
  EXPECT_TRUE(stored.RandomImage);
  EXPECT_EQ(stored.ImageDir, pictures_);
  EXPECT_EQ(stored.AppPath, app_);
}

TEST_F(QuorvaneTest, ACloseWhileTheFolderBrowserIsOpenWaitsForIt) {
  StoreSetting("Random", DwordValue(1));
  StoreSetting("ImageDir", TextValue(pictures_));
  Start("");
  WaitForStartup();
  PostClick(Item(kSelectFolderButton));
  const HWND browser = ProcessWindow("#32770");
  ASSERT_NE(browser, nullptr) << "no folder browser";
  ::PostMessageA(window_, kWmAppExit, 0, 0);
  ::PostMessageA(window_, WM_CLOSE, 0, 0);
  ASSERT_TRUE(HandledWhatCameBefore(window_, Item(kFolderEdit))) << "the close was never handled";
  EXPECT_TRUE(::IsWindow(window_)) << "closed under the open browser";
  ::PostMessageA(browser, WM_COMMAND, IDCANCEL, 0);
  WaitForExit();
  const TSettings stored = Stored();
  EXPECT_TRUE(stored.RandomImage);
  EXPECT_EQ(stored.ImageDir, pictures_);
}

// Closes at three moments, each as another program sends it: none writes
// values the window never loaded, and none touches the logon task.
enum class CloseAt { BeforeStartup, DuringQuery, AfterStartup };
struct CloseCase {
  const char* name;
  CloseAt when;
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class QuorvaneCloseTest : public QuorvaneTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(QuorvaneCloseTest, ACloseAtAnyMomentKeepsTheStoredSettings) {
  const std::string current = pictures_ + "current.jpg";
  WriteJpeg(current, 30, 30, 220);
  RegisterLogonTask(user_, app_, scratch_ + "setup.log");
  ASSERT_TRUE(PathExists(StoredTask(user_ + "\\Quorvane")));
  const auto storeUsersSettings = [&] {
    StoreSetting("Random", DwordValue(1));
    StoreSetting("ImageDir", TextValue(pictures_));
    StoreSetting("FormLeft", DwordValue(100));
    StoreSetting("FormTop", DwordValue(60));
    ForgetRuns();
  };
  storeUsersSettings();
  switch (GetParam().when) {
    case CloseAt::BeforeStartup: {
      // The window is found hidden only in a short span: try a few starts.
      bool early = false;
      for (int attempt = 0; attempt < 8 && !early; ++attempt) {
        if (attempt > 0) storeUsersSettings();
        early = StartAndCloseBeforeStartup(current);
        WaitForExit();
      }
      ASSERT_TRUE(early) << "the window was always shown before the close could be sent";
      break;
    }
    case CloseAt::DuringQuery:
      Start(current, Query::Held);
      ASSERT_EQ(TextOf(Item(kFolderEdit)), "") << "the query had already returned";
      ::SendNotifyMessageA(window_, WM_CLOSE, 0, 0);
      // The close comes while the query runs; it waits for the query's end.
      ASSERT_TRUE(HandledWhatCameBefore(window_, Item(kFolderEdit))) << "the close was never handled";
      EXPECT_TRUE(::IsWindow(window_)) << "closed under the running query";
      ReleaseTheQuery();
      WaitForExit();
      break;
    case CloseAt::AfterStartup:
      Start(current);
      WaitForStartup();
      ::SendNotifyMessageA(window_, WM_CLOSE, 0, 0);
      WaitForExit();
      break;
  }
  const TSettings stored = Stored();
  EXPECT_TRUE(stored.RandomImage);
  EXPECT_EQ(stored.ImageDir, pictures_);
  EXPECT_EQ(stored.FormLeft, 100);
  EXPECT_EQ(stored.FormTop, 60);
  EXPECT_TRUE(PathExists(StoredTask(user_ + "\\Quorvane")));
  EXPECT_EQ(PowerShellRuns().size(), 1u) << "the query only";
}

INSTANTIATE_TEST_SUITE_P(Timings, QuorvaneCloseTest,
                         testing::Values(CloseCase{"BeforeTheStartup", CloseAt::BeforeStartup},
                                         CloseCase{"DuringTheQuery", CloseAt::DuringQuery},
                                         CloseCase{"AfterTheStartup", CloseAt::AfterStartup}),
                         CaseName());

}  // namespace
