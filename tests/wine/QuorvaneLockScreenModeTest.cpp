// The lock screen's own mode in the window: the line below the draw controls
// with its link to the settings, and the question after Save & Exit. Settings
// does not exist under Wine: a stand-in registered for the ms-settings: scheme
// records the address it is given. (Wine 8's shell reads the scheme from
// HKEY_LOCAL_MACHINE\Software\Classes alone, not from the user's classes.)

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "CaseName.h"
#include "LockScreenLayout.h"
#include "QuorvaneFixture.h"
#include "ScopeExit.h"
#include "ScreenCheck.h"
#include "lockscreen/LockScreenMode.h"
#include "ui/Dialogs.h"
#include "win/UniqueHandle.h"

namespace {

constexpr const char* kSchemeKey = "Software\\Classes\\ms-settings";

// The width of a one-line text in the window's font, on this 96-dpi screen.
int TextWidth(const std::string& text) {
  const UniqueGdiObject font(::CreateFontA(kFormFont.height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                           DEFAULT_PITCH | FF_DONTCARE, kFormFont.face.c_str()));
  const HDC screen = ::GetDC(nullptr);
  const ScopeExit release([&] { ::ReleaseDC(nullptr, screen); });
  const HGDIOBJ old = ::SelectObject(screen, font.get());
  SIZE size{};
  ::GetTextExtentPoint32A(screen, text.c_str(), static_cast<int>(text.size()), &size);
  ::SelectObject(screen, old);
  return size.cx;
}

class QuorvaneModeTest : public QuorvaneTest {
 protected:
  void SetUp() override {
    QuorvaneTest::SetUp();
    ClearLockScreenModes();
    // The schtasks.exe double records its command line and ends.
    const std::string settings = scratch_ + "settings\\SystemSettings.exe";
    MakeFolders(scratch_ + "settings\\");
    ASSERT_TRUE(::CopyFileA((TestProgramFolder() + "schtasks.exe").c_str(), settings.c_str(), FALSE));
    SetEnv("QV_FAKE_SCHTASKS_RECORD", settingsRecord_);
    SetEnv("QV_FAKE_SCHTASKS_EXIT", "0");
    // The PowerShell double names the current image to the query alone: a set prints nothing.
    SetEnv("QV_FAKE_ONLY_FOR", "::OriginalImageFile.LocalPath}");
    const std::string command = '"' + settings + "\" \"%1\"";
    ASSERT_EQ(::RegSetKeyValueA(HKEY_LOCAL_MACHINE, kSchemeKey, "URL Protocol", REG_SZ, "", 1), ERROR_SUCCESS);
    ASSERT_EQ(::RegSetKeyValueA(HKEY_LOCAL_MACHINE, (std::string(kSchemeKey) + "\\shell\\open\\command").c_str(),
                                nullptr, REG_SZ, command.c_str(), static_cast<DWORD>(command.size() + 1)),
              ERROR_SUCCESS);
  }
  void TearDown() override {
    QuorvaneTest::TearDown();
    ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kSchemeKey);
    ClearEnv("QV_FAKE_ONLY_FOR");
    ClearEnv("QV_FAKE_SCHTASKS_RECORD");
    ClearEnv("QV_FAKE_SCHTASKS_EXIT");
    ClearLockScreenModes();
  }

  static void SetMode(LockScreenMode mode) {
    ClearLockScreenModes();
    StoreLockScreenModeValue(kSpotlightKey, kSpotlightValue, DwordValue(mode == LockScreenMode::Spotlight ? 1 : 0));
    StoreLockScreenModeValue(kSlideshowKey, kSlideshowValue, DwordValue(mode == LockScreenMode::Slideshow ? 1 : 0));
  }
  // The command lines the settings stand-in was started with.
  std::vector<std::string> SettingsOpened() const { return SchtasksRuns(settingsRecord_); }
  std::vector<std::string> SettingsOpenedOnce() const {
    return {'"' + scratch_ + "settings\\SystemSettings.exe\" \"ms-settings:lockscreen\""};
  }
  bool LinkShown() const { return ::IsWindowVisible(Item(kLockScreenSettingsLink)) != FALSE; }

  const std::string settingsRecord_ = ScratchFolder("quorvane-settings") + "opened.txt";
};

struct ModeCase {
  const char* name;
  LockScreenMode mode;
  std::string notice;  // the line's text; empty: neither line nor link
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class QuorvaneModeLineTest : public QuorvaneModeTest, public testing::WithParamInterface<ModeCase> {};

// At start-up the line says which mode chooses the picture, under the draw
// controls and above "Show the whole picture", and its link opens the lock
// screen's settings.
TEST_P(QuorvaneModeLineTest, TheLineAndItsLinkShowWhileTheModeIsNotPicture) {
  const auto& c = GetParam();
  SetMode(c.mode);
  Start("");
  WaitForStartup();
  ASSERT_TRUE(WaitUntil([&] { return TextOf(Item(kLockScreenModeLabel)) == c.notice; }))
      << TextOf(Item(kLockScreenModeLabel));
  EXPECT_EQ(LinkShown(), !c.notice.empty());
  if (c.notice.empty()) return;
  EXPECT_EQ(TextOf(Item(kLockScreenSettingsLink)), "Lock screen settings");
  const RECT line = ScreenRectOf(Item(kLockScreenModeLabel)), link = ScreenRectOf(Item(kLockScreenSettingsLink));
  EXPECT_GE(line.top, ScreenRectOf(Item(kShowAllAgainButton)).bottom);
  EXPECT_GE(link.top, line.bottom);
  EXPECT_LE(link.bottom, ScreenRectOf(Item(kWholePictureCheckBox)).top);
  SaveScreenshot(TestProgramFolder() + "screenshots\\quorvane-mode-line-" + c.name + ".png");
  // Each shows all of its one line.
  EXPECT_LE(TextWidth(c.notice), line.right - line.left);
  EXPECT_LE(TextWidth("Lock screen settings"), link.right - link.left);

  ::PostMessageA(Item(kLockScreenSettingsLink), WM_LBUTTONDOWN, MK_LBUTTON, 0);
  ASSERT_TRUE(WaitUntil([&] { return !SettingsOpened().empty(); })) << "the settings were not opened";
  EXPECT_EQ(SettingsOpened(), SettingsOpenedOnce());
}

INSTANTIATE_TEST_SUITE_P(Modes, QuorvaneModeLineTest,
                         testing::Values(ModeCase{"Spotlight", LockScreenMode::Spotlight,
                                                  "Windows chooses the lock-screen picture itself now "
                                                  "(Windows spotlight)."},
                                         ModeCase{"Slideshow", LockScreenMode::Slideshow,
                                                  "Windows chooses the lock-screen picture itself now (Slideshow)."},
                                         ModeCase{"Picture", LockScreenMode::Picture, ""}),
                         CaseName());

TEST_F(QuorvaneModeTest, MissingValuesShowNothing) {
  Start("");
  WaitForStartup();
  EXPECT_EQ(TextOf(Item(kLockScreenModeLabel)), "");
  EXPECT_FALSE(LinkShown());
}

// Save & Exit sets the picture, then asks whether to open the settings where
// the mode keeps it off; the window closes after the answer.
TEST_F(QuorvaneModeTest, SaveUnderSpotlightOffersTheSettingsBeforeTheWindowCloses) {
  const std::string picture = pictures_ + "Red.jpg";
  WriteJpeg(picture, 220, 30, 30);
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    ::DeleteFileA(settingsRecord_.c_str());
    SetMode(LockScreenMode::Picture);
    Start(picture);
    WaitForStartup();
    EXPECT_EQ(TextOf(Item(kLockScreenModeLabel)), "");
    // The mode after the set counts: Settings switched to Spotlight meanwhile.
    SetMode(LockScreenMode::Spotlight);
    PostClick(Item(kSaveFileButton));
    const HWND box = ProcessWindow(kMessageBoxClass);
    ASSERT_NE(box, nullptr) << "no message";
    const std::string message = TextOf(FindControl(box, kMessageTextId));
    EXPECT_EQ(message, LockScreenModeSavedQuestion(LockScreenMode::Spotlight));
    EXPECT_NE(message.find("Windows spotlight"), std::string::npos) << message;
    EXPECT_TRUE(::IsWindow(window_)) << "the window closed before the message";
    EXPECT_EQ(TextOf(Item(kLockScreenModeLabel)), LockScreenModeNotice(LockScreenMode::Spotlight));
    ::PostMessageA(box, WM_COMMAND, yes ? IDYES : IDNO, 0);
    WaitForExit();
    // The shell starts the settings on their own: they may come after the window has gone.
    if (yes) {
      EXPECT_TRUE(WaitUntil([&] { return !SettingsOpened().empty(); })) << "the settings were not opened";
    }
    EXPECT_EQ(SettingsOpened(), yes ? SettingsOpenedOnce() : std::vector<std::string>{});
    EXPECT_FALSE(PathExists(app_ + "Quorvane.log")) << ReadFileBytes(app_ + "Quorvane.log");
    const auto runs = PowerShellRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NE(runs[1].commandLine.find("'" + picture + "'"), std::string::npos) << runs[1].commandLine;
    ForgetRuns();
  }
}

// Under "Picture", and where no picture is set, Save & Exit closes without a word.
TEST_F(QuorvaneModeTest, SaveUnderPictureOrWithoutASetAsksNothing) {
  const std::string picture = pictures_ + "Red.jpg";
  WriteJpeg(picture, 220, 30, 30);
  for (const auto& [mode, shown] : {std::pair{LockScreenMode::Picture, picture}, {LockScreenMode::Slideshow, ""}}) {
    SetMode(mode);
    Start(shown);
    WaitForStartup();
    PostClick(Item(kSaveFileButton));
    WaitForExit();
    EXPECT_EQ(FindProcessWindow(::GetProcessId(child_.process.get()), kMessageBoxClass), nullptr);
    EXPECT_EQ(SettingsOpened(), std::vector<std::string>{});
    EXPECT_FALSE(PathExists(app_ + "Quorvane.log")) << ReadFileBytes(app_ + "Quorvane.log");
  }
}

// A policy that holds the lock screen is the reason that counts: its line
// beside "Select Image" stands alone.
TEST_F(QuorvaneModeTest, APolicyAndSpotlightShowThePolicysLineAlone) {
  SetMode(LockScreenMode::Spotlight);
  StorePolicyValue("SOFTWARE\\Policies\\Microsoft\\Windows\\Personalization", "NoChangingLockScreen", DwordValue(1));
  Start("");
  WaitForStartup();
  EXPECT_EQ(TextOf(Item(kPolicyLabel)), kPolicyNotice);
  EXPECT_EQ(TextOf(Item(kLockScreenModeLabel)), "");
  EXPECT_FALSE(LinkShown());
}

// Where nothing opens ms-settings: (Windows without the Settings app, as
// Wine), the link says where to choose instead.
TEST_F(QuorvaneModeTest, WhereTheSettingsCannotBeOpenedTheLinkSaysWhereToGo) {
  ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kSchemeKey);
  SetMode(LockScreenMode::Slideshow);
  Start("");
  WaitForStartup();
  ASSERT_TRUE(LinkShown());
  ::PostMessageA(Item(kLockScreenSettingsLink), WM_LBUTTONDOWN, MK_LBUTTON, 0);
  const HWND box = ProcessWindow(kMessageBoxClass);
  ASSERT_NE(box, nullptr) << "no message";
  const std::string message = TextOf(FindControl(box, kMessageTextId));
  EXPECT_NE(message.find("Settings > Personalization > Lock screen"), std::string::npos) << message;
  ::PostMessageA(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }));
  PostClick(Item(kCancelButton));
  WaitForExit();
}

// A close while the question waits (another program, "End task") is held
// until it is answered: the window then closes as Save & Exit would.
TEST_F(QuorvaneModeTest, ACloseDuringTheQuestionWaitsForTheAnswer) {
  const std::string picture = pictures_ + "Red.jpg";
  WriteJpeg(picture, 220, 30, 30);
  SetMode(LockScreenMode::Slideshow);
  Start(picture);
  WaitForStartup();
  PostClick(Item(kSaveFileButton));
  const HWND box = ProcessWindow(kMessageBoxClass);
  ASSERT_NE(box, nullptr) << "no message";
  EXPECT_EQ(TextOf(FindControl(box, kMessageTextId)), LockScreenModeSavedQuestion(LockScreenMode::Slideshow));
  ::SendMessageA(window_, WM_CLOSE, 0, 0);
  EXPECT_TRUE(::IsWindow(box));
  EXPECT_TRUE(::IsWindow(window_));
  ::PostMessageA(box, WM_COMMAND, IDNO, 0);
  WaitForExit();
  EXPECT_EQ(SettingsOpened(), std::vector<std::string>{});
  EXPECT_EQ(Stored().AppPath, app_) << "the settings were not saved";
}

}  // namespace
