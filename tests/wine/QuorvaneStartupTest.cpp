// The window's start-up: where it stands (a first run, a stored place) and
// what it shows first (a policy, a stored folder that is offline, the
// programs' copy on the lock screen).

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CaseName.h"
#include "LockScreenLayout.h"
#include "PowerShellQuoting.h"
#include "QuorvaneFixture.h"
#include "ScopeExit.h"
#include "ScreenCheck.h"
#include "settings/LocalDataFolder.h"
#include "text/AnsiText.h"
#include "win/UniqueHandle.h"

namespace {

// The width of a one-line text in a font of the program's layout.
int TextWidth(const std::string& text, const FontChoice& font) {
  const UniqueGdiObject handle(::CreateFontA(font.height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                             DEFAULT_PITCH | FF_DONTCARE, font.face.c_str()));
  const HDC screen = ::GetDC(nullptr);
  const ScopeExit release([&] { ::ReleaseDC(nullptr, screen); });
  const HGDIOBJ old = ::SelectObject(screen, handle.get());
  SIZE size{};
  ::GetTextExtentPoint32A(screen, text.c_str(), static_cast<int>(text.size()), &size);
  ::SelectObject(screen, old);
  return size.cx;
}

// The height of a text wrapped at `width` in the window's font as this screen scales it.
int WrappedTextHeight(const std::string& text, const FontChoice& font, int width) {
  const HDC screen = ::GetDC(nullptr);
  const ScopeExit release([&] { ::ReleaseDC(nullptr, screen); });
  const int height = ::MulDiv(font.height, ::GetDeviceCaps(screen, LOGPIXELSY), 96);
  const UniqueGdiObject handle(::CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                             DEFAULT_PITCH | FF_DONTCARE, font.face.c_str()));
  const HGDIOBJ old = ::SelectObject(screen, handle.get());
  RECT box{0, 0, width, 0};
  ::DrawTextA(screen, text.c_str(), static_cast<int>(text.size()), &box, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  ::SelectObject(screen, old);
  return box.bottom;
}

TEST_F(QuorvaneTest, FirstRunIsCentredWithoutAPictureAndCancelSavesOnlySettings) {
  StoreSetting("Path", TextValue(elsewhere_));
  Start("");
  WaitForStartup();
  const RECT frame = Frame();
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  EXPECT_EQ(frame.left, (::GetSystemMetrics(SM_CXSCREEN) - width) / 2);
  EXPECT_EQ(frame.top, (::GetSystemMetrics(SM_CYSCREEN) - height) / 2);
  RECT client{};
  ::GetClientRect(window_, &client);
  EXPECT_EQ(client.right, kFormClientWidth);
  EXPECT_EQ(client.bottom, kFormClientHeight);

  // The web label's one line shows all of its caption, the host name included.
  EXPECT_EQ(TextOf(Item(kWebLabel)), WebLabelCaption());
  RECT label{};
  ::GetClientRect(Item(kWebLabel), &label);
  EXPECT_LE(TextWidth(WebLabelCaption(), kWebLabelFont), label.right);

  EXPECT_EQ(TextOf(Item(kFileEdit)), "");
  EXPECT_EQ(TextOf(Item(kPolicyLabel)), "") << "no policy holds the lock screen";
  EXPECT_EQ(TextOf(Item(kFolderEdit)), kDefaultImageDir);
  EXPECT_FALSE(IsChecked(Item(kFolderCheckBox)));
  EXPECT_FALSE(::IsWindowEnabled(Item(kSelectFolderButton)));
  EXPECT_FALSE(::IsWindowEnabled(Item(kFolderEdit)));
  EXPECT_TRUE(PreviewShows("quorvane-first-run.png", ::GetSysColor(COLOR_BTNFACE)));

  // Checking the box enables the folder controls; unchecking disables them.
  ::SendMessageA(Item(kFolderCheckBox), BM_CLICK, 0, 0);
  EXPECT_TRUE(::IsWindowEnabled(Item(kSelectFolderButton)) && ::IsWindowEnabled(Item(kFolderEdit)));
  ::SendMessageA(Item(kFolderCheckBox), BM_CLICK, 0, 0);
  EXPECT_FALSE(::IsWindowEnabled(Item(kSelectFolderButton)) || ::IsWindowEnabled(Item(kFolderEdit)));

  PostClick(Item(kCancelButton));
  WaitForExit();
  EXPECT_EQ(PowerShellRuns().size(), 1u) << "the query only";
  EXPECT_FALSE(PathExists(StoredTask(user_ + "\\Quorvane")));
  const TSettings stored = Stored();
  EXPECT_EQ(stored.FormLeft, frame.left);
  EXPECT_EQ(stored.FormTop, frame.top);
  EXPECT_FALSE(stored.RandomImage);
  EXPECT_EQ(stored.ImageDir, kDefaultImageDir);
  // Its own folder, not the one it was started in nor the one stored.
  EXPECT_EQ(stored.AppPath, app_);
}

// Under a policy the window says so beside "Select Image"; Save && Exit still
// stores the settings and registers the task, but starts no set.
TEST_F(QuorvaneTest, APolicyIsToldInTheWindowAndSaveStillStoresTheSettings) {
  StorePolicyValue("SOFTWARE\\Policies\\Microsoft\\Windows\\Personalization", "NoChangingLockScreen", DwordValue(1));
  const std::string current = pictures_ + "current.jpg";
  WriteJpeg(current, 30, 30, 220);
  Start(current);
  WaitForStartup();
  const HWND notice = Item(kPolicyLabel);
  EXPECT_EQ(TextOf(notice), kPolicyNotice);
  EXPECT_TRUE(::IsWindowVisible(notice));
  RECT box{};
  ::GetClientRect(notice, &box);
  EXPECT_LE(WrappedTextHeight(kPolicyNotice, kFormFont, box.right), box.bottom) << "the notice is cut";
  const RECT noticeOnScreen = ScreenRectOf(notice);
  EXPECT_TRUE(WaitForScreen(TestProgramFolder() + "screenshots\\quorvane-policy.png", [&](const DecodedPicture& screen) {
    return HasInk(screen, noticeOnScreen, ::GetSysColor(COLOR_BTNFACE));
  })) << "the notice is not painted";

  ::SendMessageA(Item(kFolderCheckBox), BM_CLICK, 0, 0);
  SetTextOf(Item(kFolderEdit), pictures_);
  PostClick(Item(kSaveFileButton));
  WaitForExit();
  EXPECT_EQ(PowerShellRuns().size(), 1u) << "the query only";
  EXPECT_EQ(LogMessages(app_ + "Quorvane.log"),
            std::vector<std::string>{
                "The lock screen is set by policy: "
                "HKLM\\SOFTWARE\\Policies\\Microsoft\\Windows\\Personalization\\NoChangingLockScreen = 1"});
  EXPECT_TRUE(PathExists(StoredTask(user_ + "\\Quorvane")));
  EXPECT_EQ(StoredSettingText("LastImage"), std::nullopt);
  const TSettings stored = Stored();
  EXPECT_TRUE(stored.RandomImage);
  EXPECT_EQ(stored.ImageDir, pictures_);
}

// Stored places against Xvfb's one 1024 x 768 screen: a window that would not
// show at least a caption bar's height of itself there starts centred.
struct PlaceCase {
  const char* name;
  int left, top;
  bool kept;
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class QuorvanePlaceTest : public QuorvaneTest, public testing::WithParamInterface<PlaceCase> {};

TEST_P(QuorvanePlaceTest, AStoredPlaceIsKeptOnlyWhereTheWindowCanBeReached) {
  ASSERT_EQ(::GetSystemMetrics(SM_CXSCREEN), 1024);
  ASSERT_EQ(::GetSystemMetrics(SM_CYSCREEN), 768);
  const auto& c = GetParam();
  StoreSetting("FormLeft", DwordValue(static_cast<std::uint32_t>(c.left)));
  StoreSetting("FormTop", DwordValue(static_cast<std::uint32_t>(c.top)));
  Start("");
  WaitForStartup();
  const RECT frame = Frame();
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  if (c.kept) {
    EXPECT_EQ(frame.left, c.left);
    EXPECT_EQ(frame.top, c.top);
  } else {
    EXPECT_EQ(frame.left, (1024 - width) / 2);
    EXPECT_EQ(frame.top, (768 - height) / 2);
  }
  PostClick(Item(kCancelButton));
  WaitForExit();
  EXPECT_EQ(Stored().FormLeft, frame.left);
  EXPECT_EQ(Stored().FormTop, frame.top);
}

INSTANTIATE_TEST_SUITE_P(
    Screen1024x768, QuorvanePlaceTest,
    testing::Values(PlaceCase{"Inside", 100, 60, true}, PlaceCase{"PartlyBeyondTheRightAndBottom", 600, 500, true},
                    PlaceCase{"FourteenPixelsAcross", 1010, 100, false},
                    PlaceCase{"EightPixelsDown", 100, 760, false}, PlaceCase{"JustRightOfTheScreen", 1024, 0, false},
                    PlaceCase{"AMonitorThatIsGone", 2200, 1300, false}),
    CaseName());

// A stored folder that is missing at start (an offline share) is shown as it
// is stored, with a line saying that it cannot be reached now; it stays stored
// unless the user changes the box, and random pictures stay on: the task is
// registered by a Save && Exit whatever the folder's state.
enum class FolderAction { Cancel, AppExit, SaveUntouched, SaveTyped, SavePicked };
struct OfflineCase {
  const char* name;
  FolderAction action;
};
void PrintTo(const OfflineCase& c, std::ostream* os) { *os << c.name; }

class QuorvaneOfflineFolderTest : public QuorvaneTest, public testing::WithParamInterface<OfflineCase> {};

TEST_P(QuorvaneOfflineFolderTest, AnOfflineFolderIsShownAsStoredAndKeepsTheTask) {
  const std::string offline = scratch_ + "offline share\\pictures";
  const std::string current = pictures_ + "current.jpg";
  WriteJpeg(current, 30, 30, 220);
  StoreSetting("Random", DwordValue(1));
  StoreSetting("ImageDir", TextValue(offline));
  Start(current);
  WaitForStartup();
  EXPECT_EQ(TextOf(Item(kFolderEdit)), offline);
  EXPECT_EQ(TextOf(Item(kFolderStateLabel)), kFolderUnreachableNotice);
  EXPECT_TRUE(::IsWindowVisible(Item(kFolderStateLabel)));
  const RECT lineOnScreen = ScreenRectOf(Item(kFolderStateLabel));
  EXPECT_TRUE(WaitForScreen(TestProgramFolder() + "screenshots\\quorvane-offline-folder.png",
                            [&](const DecodedPicture& screen) {
                              return HasInk(screen, lineOnScreen, ::GetSysColor(COLOR_BTNFACE));
                            }))
      << "the folder's line is not painted";
  std::string expected = offline;
  switch (GetParam().action) {
    case FolderAction::Cancel: PostClick(Item(kCancelButton)); break;
    case FolderAction::AppExit: ::PostMessageA(window_, kWmAppExit, 0, 0); break;
    case FolderAction::SaveUntouched: PostClick(Item(kSaveFileButton)); break;
    case FolderAction::SaveTyped:
      expected = pictures_;
      SetTextOf(Item(kFolderEdit), pictures_);
      // The line speaks of the stored folder only.
      EXPECT_TRUE(WaitUntil([&] { return TextOf(Item(kFolderStateLabel)).empty(); }));
      PostClick(Item(kSaveFileButton));
      break;
    case FolderAction::SavePicked: {
      expected = scratch_ + "pictures";
      PostClick(Item(kSelectFolderButton));
      const HWND browser = ProcessWindow("#32770");
      ASSERT_NE(browser, nullptr) << "no folder browser";
      SelectInBrowser(browser, expected);
      ::PostMessageA(browser, WM_COMMAND, IDOK, 0);
      ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(browser); }));
      ASSERT_EQ(TextOf(Item(kFolderEdit)), expected);
      PostClick(Item(kSaveFileButton));
      break;
    }
  }
  WaitForExit();
  const TSettings stored = Stored();
  EXPECT_TRUE(stored.RandomImage);
  EXPECT_EQ(stored.ImageDir, expected);
  // Only a close leaves the task alone; every Save && Exit with the box checked registers it.
  const bool closed = GetParam().action == FolderAction::Cancel || GetParam().action == FolderAction::AppExit;
  EXPECT_EQ(PathExists(StoredTask(user_ + "\\Quorvane")), !closed);
}

INSTANTIATE_TEST_SUITE_P(Closes, QuorvaneOfflineFolderTest,
                         testing::Values(OfflineCase{"Cancel", FolderAction::Cancel},
                                         OfflineCase{"AppExit", FolderAction::AppExit},
                                         OfflineCase{"SaveWithTheBoxUntouched", FolderAction::SaveUntouched},
                                         OfflineCase{"SaveWithAnotherFolderTyped", FolderAction::SaveTyped},
                                         OfflineCase{"SaveWithAFolderPicked", FolderAction::SavePicked}),
                         CaseName());

// The lock screen shows one of the programs' whole-picture copies: the window
// offers the user's picture it was made from, never the copy, and Save && Exit
// sets from that picture (a new copy, under the name not on screen, with the
// box ticked; the picture itself without). With that picture gone the window
// says so, and nothing is set from the copy, however the box names it.
struct CopyOnScreenCase {
  const char* name;
  bool originalThere;
  bool wholePicture;
  bool copyTypedInBox;  // the copy's path, in other letter case, typed over the box
};

void PrintTo(const CopyOnScreenCase& c, std::ostream* os) { *os << c.name; }

class CopyOnScreenTest : public QuorvaneTest, public testing::WithParamInterface<CopyOnScreenCase> {};

TEST_P(CopyOnScreenTest, TheWindowOffersTheUsersPictureNeverTheCopy) {
  const auto& c = GetParam();
  const auto localData = LocalDataFolder();
  ASSERT_TRUE(localData.has_value());
  const std::string onScreen = *localData + "WholePicture2.jpg", other = *localData + "WholePicture1.jpg";
  WriteJpeg(onScreen, 30, 200, 30);
  const std::string original = pictures_ + "original.jpg";
  WriteJpeg(original, 200, 30, 200);
  StoreSetting("LastImage", TextValue(original));
  // A record that disagrees with Windows: the image on screen decides.
  StoreSetting("LastCopy", TextValue(other));
  StoreSetting("WholePicture", DwordValue(c.wholePicture ? 1 : 0));
  if (!c.originalThere) ::DeleteFileA(original.c_str());
  // The double answers the query only: the set succeeds.
  SetEnv("QV_FAKE_ONLY_FOR", "::OriginalImageFile.LocalPath}");
  const ScopeExit answerAll([] { ClearEnv("QV_FAKE_ONLY_FOR"); });
  Start(onScreen);
  WaitForStartup();
  const std::string shot = std::string("quorvane-copy-on-screen-") + c.name + ".png";
  if (c.originalThere) {
    EXPECT_EQ(TextOf(Item(kFileEdit)), original);
    EXPECT_EQ(TextOf(Item(kFileStateLabel)), "");
    EXPECT_TRUE(PreviewShows(shot, 200, 30, 200));
  } else {
    EXPECT_EQ(TextOf(Item(kFileEdit)), "");
    EXPECT_EQ(TextOf(Item(kFileStateLabel)), kCopyOfGonePictureNotice);
    // What the lock screen shows.
    EXPECT_TRUE(PreviewShows(shot, 30, 200, 30));
  }
  if (c.copyTypedInBox) {
    SetTextOf(Item(kFileEdit), Upper(onScreen));
    EXPECT_EQ(TextOf(Item(kFileStateLabel)), "") << "the line stays only while the box is empty";
  }
  PostClick(Item(kSaveFileButton));
  WaitForExit();

  const auto runs = PowerShellRuns();
  if (!c.originalThere) {
    EXPECT_EQ(runs.size(), 1u) << "the query only";
    EXPECT_EQ(StoredSettingText("LastImage"), original);
    return;
  }
  ASSERT_EQ(runs.size(), 2u);
  const auto paths = ReadSetCommandLine(std::u16string(runs[1].wideCommandLine.begin(), runs[1].wideCommandLine.end()));
  ASSERT_TRUE(paths.has_value()) << runs[1].commandLine;
  const std::string set = ExactAnsi(std::wstring(paths->image.begin(), paths->image.end())).value_or("?");
  EXPECT_EQ(set, c.wholePicture ? other : original);
  EXPECT_EQ(StoredSettingText("LastImage"), original);
  EXPECT_EQ(StoredSettingText("LastCopy"), other);
  EXPECT_FALSE(PathExists(app_ + "Quorvane.log")) << ReadFileBytes(app_ + "Quorvane.log");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyOnScreenTest,
    testing::Values(CopyOnScreenCase{"PictureThereBoxTicked", true, true, false},
                    CopyOnScreenCase{"PictureThereBoxUnticked", true, false, false},
                    CopyOnScreenCase{"PictureThereCopyTypedInTheBox", true, true, true},
                    CopyOnScreenCase{"PictureGoneBoxTicked", false, true, false},
                    CopyOnScreenCase{"PictureGoneBoxUnticked", false, false, false},
                    CopyOnScreenCase{"PictureGoneCopyTypedInTheBox", false, false, true}),
    CaseName());

}  // namespace
