// The configuration program end to end: the real Quorvane.exe in an install
// folder of its own, started from another folder, driven from outside, with
// the PowerShell double, Wine's registry and Wine's Task Scheduler.

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "CaseName.h"
#include "LargestPictures.h"
#include "LockScreenLayout.h"
#include "PictureFixtures.h"
#include "PowerShellQuoting.h"
#include "ScopeExit.h"
#include "ScreenCheck.h"
#include "TestSupport.h"
#include "WindowDriver.h"
#include "lockscreen/PowerShellCommands.h"
#include "process/Wow64Guard.h"
#include "settings/LocalDataFolder.h"
#include "settings/Settings.h"
#include "task/LogonTask.h"
#include "task/TaskDefinition.h"
#include "task/TaskLookup.h"
#include "task/TempDirectory.h"
#include "task/UserAccount.h"
#include "text/AnsiText.h"
#include "ui/Dialogs.h"
#include "win/Files.h"

namespace {

// The file-open dialog's name box, in the explorer-style template.
constexpr int kFileNameBox = 0x47C;
constexpr int kFileNameEdit = 0x480;

std::string StoredTask(const std::string& path) { return NativeSystemDirectory() + "\\tasks\\" + path; }

// A phone's photo: stored on its side, left half red and right half blue,
// with an EXIF block (big-endian) saying to turn it a quarter clockwise, so
// that upright it is red above blue.
void WriteSidewaysJpeg(const std::string& path) {
  auto bytes = MakeJpeg(96, 60, 3, false, [](int x, int) {
    return x < 48 ? std::vector<int>{220, 30, 30} : std::vector<int>{30, 30, 220};
  });
  const std::vector<std::uint8_t> app1{0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8,
                                       0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0, 0, 0, 0, 0};
  bytes.insert(bytes.begin() + 2, app1.begin(), app1.end());
  WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

void WriteJpeg(const std::string& path, int red, int green, int blue) {
  const auto bytes = MakeJpeg(96, 60, 3, false, [&](int, int) { return std::vector<int>{red, green, blue}; });
  WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
}

class QuorvaneTest : public testing::Test {
 protected:
  void SetUp() override {
    scratch_ = ScratchFolder("quorvane");
    app_ = scratch_ + "app\\";
    elsewhere_ = scratch_ + "elsewhere\\";
    pictures_ = scratch_ + "pictures\\";
    for (const auto& folder : {app_, elsewhere_, pictures_}) MakeFolders(folder);
    ASSERT_TRUE(::CopyFileA(QuorvaneExe().c_str(), (app_ + "Quorvane.exe").c_str(), FALSE)) << QuorvaneExe();
    ASSERT_TRUE(::CopyFileA(QuorshiftExe().c_str(), (app_ + "quorshift.exe").c_str(), FALSE));
    WriteFileBytes(app_ + "PoshWinRT.dll", "");
    user_ = GetLoggedUserName();
    RemoveLogonTask(user_, scratch_ + "cleanup.log");
    ClearSettingsKey();
    ClearLockScreenPolicies();
  }

  void TearDown() override {
    if (child_.process && child_.Wait(0) == WAIT_TIMEOUT) ::TerminateProcess(child_.process.get(), 1);
    RemoveLogonTask(user_, scratch_ + "cleanup.log");
    ResetFake();
    ClearSettingsKey();
    ClearLockScreenPolicies();
  }

  // Starts the program with the double answering `currentImage` to the query,
  // and waits for its window.
  void Start(const std::string& currentImage, int powerShellMs = 0) {
    StartHidden(currentImage, powerShellMs);
    window_ = WaitForProcessWindow(::GetProcessId(child_.process.get()), kLockScreenFormClass);
    ASSERT_NE(window_, nullptr) << "no window";
  }
  void StartHidden(const std::string& currentImage, int powerShellMs = 0) {
    FakeBehaviour fake{.recordFile = Record(), .sleepMs = powerShellMs};
    if (!currentImage.empty()) fake.output = currentImage + "\r\n";
    ConfigureFake(fake, scratch_);
    StartProgram('"' + app_ + "Quorvane.exe\"", elsewhere_, child_);
  }
  // Starts the program and sends it WM_CLOSE, as another program or "End
  // task" does, while its window is still hidden: the close waits in the queue
  // as a sent message, which is handled ahead of the posted WM_APPSTARTUP.
  // False when the window was shown first, and the close came too late.
  bool StartAndCloseBeforeStartup(const std::string& currentImage) {
    StartHidden(currentImage);
    const DWORD id = ::GetProcessId(child_.process.get());
    const ULONGLONG until = ::GetTickCount64() + TestDeadline(20000);
    while (!(window_ = FindProcessWindow(id, kLockScreenFormClass, true)) && ::GetTickCount64() < until) ::Sleep(0);
    if (!window_) return false;
    ::SendNotifyMessageA(window_, WM_CLOSE, 0, 0);
    return !::IsWindowVisible(window_);
  }
  // The start-up has run once the folder box shows a folder.
  void WaitForStartup() {
    ASSERT_TRUE(WaitUntil([&] { return !TextOf(Item(kFolderEdit)).empty(); })) << "start-up did not end";
  }
  void WaitForExit() {
    ASSERT_EQ(child_.Wait(TestDeadline(30000)), WAIT_OBJECT_0) << "the program did not end";
    DWORD code = 1;
    ::GetExitCodeProcess(child_.process.get(), &code);
    EXPECT_EQ(code, 0u);
  }

  HWND Item(int id) const { return FindControl(window_, id); }
  RECT Frame() const {
    RECT frame{};
    ::GetWindowRect(window_, &frame);
    return frame;
  }
  HWND ProcessWindow(const char* className) const {
    return WaitForProcessWindow(::GetProcessId(child_.process.get()), className);
  }
  // Chooses a file in the open dialog that a click has opened.
  void ChooseFile(const std::string& path) {
    const HWND dialog = ProcessWindow("#32770");
    ASSERT_NE(dialog, nullptr) << "no file dialog";
    HWND name = FindControl(dialog, kFileNameBox);
    if (!name) name = FindControl(dialog, kFileNameEdit);
    ASSERT_NE(name, nullptr);
    SetTextOf(name, path);
    ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(dialog); }));
  }

  // Whether the middle of the picture box shows this colour, waiting for the
  // window to paint it; a failure says what the last screenshot showed there.
  testing::AssertionResult PreviewShows(const std::string& shotName, int red, int green, int blue) const {
    const POINT middle = ScreenCentreOf(Item(kScreenImage));
    const std::string shot = TestProgramFolder() + "screenshots\\" + shotName;
    std::array<int, 4> seen{};
    const bool shown = WaitForScreen(shot, [&](const DecodedPicture& screen) {
      seen = ScreenColour(screen, middle);
      return NearColour(seen, red, green, blue);
    });
    if (shown) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the preview's middle (" << middle.x << ", " << middle.y << ") shows RGB "
                                       << seen[0] << ", " << seen[1] << ", " << seen[2] << " instead of " << red
                                       << ", " << green << ", " << blue << " (last screenshot: " << shot << ")";
  }
  testing::AssertionResult PreviewShows(const std::string& shotName, COLORREF colour) const {
    return PreviewShows(shotName, GetRValue(colour), GetGValue(colour), GetBValue(colour));
  }

  // Points of the picture box, as shares of its width and height, and what
  // each must show; waits for all to hold at once.
  struct PreviewSpot {
    double x, y;
    const char* what;
    std::function<bool(const std::array<int, 4>&)> holds;
  };
  testing::AssertionResult PreviewSpotsHold(const std::string& shotName, const std::vector<PreviewSpot>& spots) const {
    const RECT box = ScreenRectOf(Item(kScreenImage));
    const auto at = [&](const PreviewSpot& spot) {
      return POINT{box.left + static_cast<LONG>(spot.x * (box.right - box.left)),
                   box.top + static_cast<LONG>(spot.y * (box.bottom - box.top))};
    };
    const std::string shot = TestProgramFolder() + "screenshots\\" + shotName;
    std::string failed;
    const bool shown = WaitForScreen(shot, [&](const DecodedPicture& screen) {
      failed.clear();
      for (const PreviewSpot& spot : spots) {
        const auto seen = ScreenColour(screen, at(spot));
        if (!spot.holds(seen)) {
          failed += std::string(spot.what) + " shows RGB " + std::to_string(seen[0]) + ", " + std::to_string(seen[1]) +
                    ", " + std::to_string(seen[2]) + "; ";
        }
      }
      return failed.empty();
    });
    if (shown) return testing::AssertionSuccess();
    return testing::AssertionFailure() << failed << "(last screenshot: " << shot << ")";
  }

  // Selects a folder in the program's folder browser, as a click would: the
  // path is written into the program's memory for the browser to read.
  void SelectInBrowser(HWND browser, const std::string& path) const {
    const HANDLE process = child_.process.get();
    void* remote = ::VirtualAllocEx(process, nullptr, path.size() + 1, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    ASSERT_NE(remote, nullptr);
    const ScopeExit release([&] { ::VirtualFreeEx(process, remote, 0, MEM_RELEASE); });
    ASSERT_TRUE(::WriteProcessMemory(process, remote, path.c_str(), path.size() + 1, nullptr));
    ::SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(remote));
  }

  // Save && Exit refused the text of box `boxId`: a message names `named` in
  // quotes (unless empty) and says `says` (unless empty) and, once dismissed,
  // the window stays with `text` selected whole in the focused box.
  void ExpectRefusal(int boxId, const std::string& text, const std::string& named, const std::string& says = {}) const {
    const HWND box = ProcessWindow(kMessageBoxClass);
    ASSERT_NE(box, nullptr) << "no message box";
    const std::string message = TextOf(FindControl(box, kMessageTextId));
    if (!named.empty()) {
      EXPECT_NE(message.find('"' + named + '"'), std::string::npos) << message;
    }
    EXPECT_NE(message.find(says), std::string::npos) << message;
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }));
    const HWND edit = Item(boxId);
    const auto selection = static_cast<DWORD>(::SendMessageA(edit, EM_GETSEL, 0, 0));
    EXPECT_EQ(LOWORD(selection), 0);
    EXPECT_EQ(static_cast<std::size_t>(HIWORD(selection)), text.size());
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    ASSERT_TRUE(::GetGUIThreadInfo(::GetWindowThreadProcessId(window_, nullptr), &thread));
    EXPECT_EQ(thread.hwndFocus, edit);
    EXPECT_EQ(TextOf(edit), text);
  }

  std::string Record() const { return scratch_ + "powershell-runs.txt"; }
  void ForgetRuns() const { ::DeleteFileA(Record().c_str()); }
  std::vector<FakeRun> PowerShellRuns() const { return ReadFakeRuns(Record()); }
  static TSettings Stored() {
    TSettings settings;
    settings.LoadSettings();
    return settings;
  }

  std::string scratch_, app_, elsewhere_, pictures_, user_;
  Child child_;
  HWND window_ = nullptr;
};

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

TEST_F(QuorvaneTest, SaveSetsTheShownImageRegistersTheTaskAndStoresAll) {
  const std::string current = pictures_ + "Red.JPG";
  WriteJpeg(current, 220, 30, 30);
  StoreSetting("FormLeft", DwordValue(100));
  StoreSetting("FormTop", DwordValue(50));
  Start(current);
  WaitForStartup();
  EXPECT_EQ(Frame().left, 100);
  EXPECT_EQ(Frame().top, 50);
  EXPECT_EQ(TextOf(Item(kFileEdit)), current);
  EXPECT_TRUE(PreviewShows("quorvane-current-image.png", 220, 30, 30));
  // No folder stored: the current image's folder stands in.
  EXPECT_EQ(TextOf(Item(kFolderEdit)), scratch_ + "pictures");

  ::SendMessageA(Item(kFolderCheckBox), BM_CLICK, 0, 0);
  SetTextOf(Item(kFolderEdit), pictures_);
  PostClick(Item(kSaveFileButton));
  WaitForExit();

  const auto runs = PowerShellRuns();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_NE(runs[1].commandLine.find("'" + current + "'"), std::string::npos) << runs[1].commandLine;
  EXPECT_EQ(runs[1].workingFolder, app_.substr(0, app_.size() - 1));
  EXPECT_TRUE(PathExists(StoredTask(user_ + "\\Quorvane")));
  const TSettings stored = Stored();
  EXPECT_TRUE(stored.RandomImage);
  EXPECT_EQ(stored.ImageDir, pictures_);
  EXPECT_EQ(stored.FormLeft, 100);
  EXPECT_EQ(stored.FormTop, 50);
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

// Without PoshWinRT.dll the window's thread, whose COM the folder picker has
// initialised, sets the image through the Windows Runtime (our component). The
// picture the user chose has a name beyond ASCII: it reaches the Runtime in
// UTF-16 as the ANSI code page means it. The 32-bit program on 64-bit Windows
// hands it to the 64-bit PowerShell instead, which reads the same UTF-16 name.
TEST_F(QuorvaneTest, SaveWithoutTheLibrarySetsTheImageThroughTheRuntime) {
  const std::string current = pictures_ + "current.jpg";
  WriteJpeg(current, 30, 30, 220);
  const std::string chosen = pictures_ + "Sch\xF6n \x80.jpg";
  WriteJpeg(chosen, 220, 30, 30);
  ASSERT_TRUE(::DeleteFileA((app_ + "PoshWinRT.dll").c_str()));
  const std::string runtimeRecord = scratch_ + "runtime.txt";
  UnregisterFakeRuntime();
  RegisterFakeRuntime();
  ConfigureFakeRuntime({.recordFile = runtimeRecord});
  // The double names the current image to the query alone: a set that
  // PowerShell makes prints nothing.
  SetEnv("QV_FAKE_ONLY_FOR", "::OriginalImageFile.LocalPath}");
  const ScopeExit answerAll([] { ClearEnv("QV_FAKE_ONLY_FOR"); });
  Start(current);
  WaitForStartup();
  PostClick(Item(kSelectFileButton));
  ChooseFile(chosen);
  ASSERT_TRUE(WaitUntil([&] { return TextOf(Item(kFileEdit)) == chosen; }));
  PostClick(Item(kSaveFileButton));
  WaitForExit();
  ResetFakeRuntime();
  UnregisterFakeRuntime();
  if (IsWow64()) {
    EXPECT_FALSE(PathExists(runtimeRecord)) << "the Runtime was called in the 32-bit program";
    const auto runs = PowerShellRuns();
    ASSERT_EQ(runs.size(), 2u) << "the query and the set";
    EXPECT_EQ(runs[1].commandLine, BuildAsTaskSetCommandLine(chosen, CodePageCodec(0)));
    EXPECT_EQ(AsTaskImageOf(runs[1].wideCommandLine), WideFromAnsi(chosen));
  } else {
    EXPECT_EQ(ReadRuntimeRecord(runtimeRecord),
              (std::vector<std::wstring>{L"GetFileFromPathAsync " + WideFromAnsi(chosen),
                                         L"SetImageFileAsync " + WideFromAnsi(chosen)}));
    EXPECT_EQ(PowerShellRuns().size(), 1u) << "the query only";
  }
  EXPECT_FALSE(PathExists(app_ + "Quorvane.log"));
  // The next unlock draws another picture than the one just set.
  EXPECT_EQ(StoredSettingText("LastImage"), LongPathName(chosen));
}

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

TEST_F(QuorvaneTest, ARefusedPictureIsReportedAndTheOldOneStays) {
  const std::string current = pictures_ + "green.jpg";
  WriteJpeg(current, 30, 200, 30);
  const std::string broken = pictures_ + "broken.jpg";
  WriteFileBytes(broken, "\xFF\xD8\xFF\xE0 not a picture");
  Start(current);
  WaitForStartup();

  PostClick(Item(kSelectFileButton));
  ChooseFile(broken);
  const HWND box = ProcessWindow(kMessageBoxClass);
  ASSERT_NE(box, nullptr) << "no error box";
  EXPECT_NE(TextOf(FindControl(box, kMessageTextId)).find(broken), std::string::npos);
  EXPECT_EQ(TextOf(Item(kFileEdit)), current);
  EXPECT_TRUE(PreviewShows("quorvane-refused-picture.png", 30, 200, 30));
  ::PostMessageA(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }));

  // A click on the picture opens the same dialog; a good file then shows.
  const std::string blue = pictures_ + "blue.jpg";
  WriteJpeg(blue, 30, 30, 220);
  ::PostMessageA(Item(kScreenImage), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  ::PostMessageA(Item(kScreenImage), WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  ChooseFile(blue);
  ASSERT_TRUE(WaitUntil([&] { return TextOf(Item(kFileEdit)) == blue; }));
  EXPECT_TRUE(PreviewShows("quorvane-chosen-picture.png", 30, 30, 220));

  PostClick(Item(kCancelButton));
  WaitForExit();
  EXPECT_EQ(PowerShellRuns().size(), 1u);
}

TEST_F(QuorvaneTest, ACloseDuringTheQueryWaitsForItAndClicksAreIgnored) {
  const std::string current = pictures_ + "current.jpg";
  WriteJpeg(current, 30, 30, 220);
  StoreSetting("Random", DwordValue(1));
  StoreSetting("ImageDir", TextValue(pictures_));
  Start(current, 3000);
  ASSERT_EQ(TextOf(Item(kFolderEdit)), "") << "the query had already returned";
  PostClick(Item(kSaveFileButton));
  ::PostMessageA(window_, kWmAppExit, 0, 0);
  ::Sleep(1000);
  EXPECT_TRUE(::IsWindow(window_)) << "closed under the running start-up";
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
  ::Sleep(1000);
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
      Start(current, 3000);
      ASSERT_EQ(TextOf(Item(kFolderEdit)), "") << "the query had already returned";
      ::SendNotifyMessageA(window_, WM_CLOSE, 0, 0);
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

// What "Save && Exit" makes of a folder the user typed or pasted, with the
// task registered before: the text cleaned as the file box's is and made a full
// path, or refused aloud with the window left open. {P} stands for the
// pictures folder, {P/} for it with forward slashes, {S} for the scratch folder.
struct FolderTextCase {
  const char* name;
  bool random;
  std::string text;
  std::string stored;  // the full form; for a refusal, the folder the message names
  bool refused;
};
void PrintTo(const FolderTextCase& c, std::ostream* os) { *os << c.name; }

class QuorvaneFolderTextTest : public QuorvaneTest, public testing::WithParamInterface<FolderTextCase> {
 protected:
  std::string Expand(std::string text) const {
    std::string slashed = pictures_;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    for (const auto& [token, value] : {std::pair<std::string, std::string>{"{P/}", slashed}, {"{P}", pictures_},
                                       {"{S}", scratch_}}) {
      for (std::size_t at; (at = text.find(token)) != std::string::npos;) text.replace(at, token.size(), value);
    }
    return text;
  }
};

TEST_P(QuorvaneFolderTextTest, ATypedFolderIsStoredInFullOrRefusedAloud) {
  const auto& c = GetParam();
  WriteJpeg(pictures_ + "current.jpg", 30, 30, 220);
  RegisterLogonTask(user_, app_, scratch_ + "setup.log");
  ASSERT_TRUE(PathExists(StoredTask(user_ + "\\Quorvane")));
  StoreSetting("Random", DwordValue(1));
  StoreSetting("ImageDir", TextValue(pictures_));
  Start("");
  WaitForStartup();
  EXPECT_EQ(TextOf(Item(kFolderStateLabel)), "") << "the stored folder is there";
  if (!c.random) ::SendMessageA(Item(kFolderCheckBox), BM_CLICK, 0, 0);
  const std::string text = Expand(c.text);
  SetTextOf(Item(kFolderEdit), text);
  PostClick(Item(kSaveFileButton));
  if (c.refused) {
    ExpectRefusal(kFolderEdit, text, c.stored.empty() ? "" : Expand(c.stored));
    PostClick(Item(kCancelButton));
  }
  WaitForExit();
  const TSettings stored = Stored();
  EXPECT_EQ(stored.RandomImage, c.refused || c.random);
  EXPECT_EQ(stored.ImageDir, c.refused ? pictures_ : Expand(c.stored));
  // Only unchecking the box removes the task; a refusal touches nothing.
  EXPECT_EQ(PathExists(StoredTask(user_ + "\\Quorvane")), c.refused || c.random);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, QuorvaneFolderTextTest,
    testing::Values(FolderTextCase{"CopiedAsPath", true, "\"{P}\"", "{P}", false},
                    FolderTextCase{"WithBlanksAround", true, " \t{S}pictures  ", "{S}pictures", false},
                    FolderTextCase{"ForwardSlashes", true, "{P/}", "{P}", false},
                    FolderTextCase{"RelativeToTheInstallFolder", true, "..\\pictures", "{S}pictures", false},
                    FolderTextCase{"Missing", true, "{S}no such folder", "{S}no such folder", true},
                    FolderTextCase{"QuotedButMissing", true, "\"{S}no such folder\"", "{S}no such folder", true},
                    FolderTextCase{"AFile", true, "{P}current.jpg", "{P}current.jpg", true},
                    FolderTextCase{"Empty", true, "  ", "", true},
                    FolderTextCase{"MissingWithTheBoxUnchecked", false, "\"{S}no such folder\"", "{S}no such folder",
                                   false}),
    CaseName());

// What "Save && Exit" makes of the file box's text; {P} stands for the
// pictures folder, {P/} for it with forward slashes, {A} for the install folder,
// {L} for a picture whose full path is longer than the programs take.
// A relative path is taken from the install folder, not from the program's
// current folder (which holds a picture of the same name): the Runtime is
// given, and LastImage records, the full path with backslashes.
struct PastedCase {
  const char* name;
  std::string text;
  std::string setPath;  // empty: none set; for a refusal, what the message names
  bool refused;
  std::string says;  // what a refusal says
};
void PrintTo(const PastedCase& c, std::ostream* os) { *os << c.name; }

class QuorvanePastedPathTest : public QuorvaneTest, public testing::WithParamInterface<PastedCase> {
 protected:
  std::string Expand(std::string text) const {
    std::string slashed = pictures_;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    for (const auto& [token, value] : {std::pair<std::string, std::string>{"{P/}", slashed},
                                       {"{P}", pictures_},
                                       {"{A}", app_},
                                       {"{L}", LongPicture()}}) {
      for (std::size_t at; (at = text.find(token)) != std::string::npos;) text.replace(at, token.size(), value);
    }
    return text;
  }
  // Past MAX_PATH: only the wide calls in the "\\?\" form make it.
  std::string LongPicture() const {
    return pictures_ + std::string(100, 'l') + "\\" + std::string(100, 'm') + "\\far.jpg";
  }
  void WriteLongPicture() const {
    const std::string path = LongPicture();
    ASSERT_GT(path.size(), 259u);
    for (std::size_t at = path.find('\\', pictures_.size()); at != std::string::npos; at = path.find('\\', at + 1)) {
      ::CreateDirectoryW(LongWidePath(path.substr(0, at)).c_str(), nullptr);
    }
    const auto bytes = MakeJpeg(96, 60, 3, false, [](int, int) { return std::vector<int>{220, 30, 30}; });
    const UniqueFile file(
        ::CreateFileW(LongWidePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(file);
    ASSERT_TRUE(WriteAll(file.get(), std::string(bytes.begin(), bytes.end())));
  }
};

TEST_P(QuorvanePastedPathTest, APastedPathIsSetOrRefusedAloud) {
  const auto& c = GetParam();
  WriteJpeg(pictures_ + "current.jpg", 30, 30, 220);
  WriteJpeg(pictures_ + "my picture.jpg", 220, 30, 30);
  WriteJpeg(app_ + "pics\\blue.jpg", 30, 30, 220);
  WriteJpeg(elsewhere_ + "pics\\blue.jpg", 30, 220, 30);
  WriteLongPicture();
  // The Runtime's way, where the test component records the path it is given.
  ASSERT_TRUE(::DeleteFileA((app_ + "PoshWinRT.dll").c_str()));
  const std::string runtimeRecord = scratch_ + "runtime.txt";
  UnregisterFakeRuntime();
  RegisterFakeRuntime();
  ConfigureFakeRuntime({.recordFile = runtimeRecord});
  const ScopeExit unregister([] {
    ResetFakeRuntime();
    UnregisterFakeRuntime();
  });
  // The double names the current image to the query alone: a set that
  // PowerShell makes (a 32-bit program on 64-bit Windows) prints nothing.
  SetEnv("QV_FAKE_ONLY_FOR", "::OriginalImageFile.LocalPath}");
  const ScopeExit answerAll([] { ClearEnv("QV_FAKE_ONLY_FOR"); });
  Start(pictures_ + "current.jpg");
  WaitForStartup();
  const std::string text = Expand(c.text);
  SetTextOf(Item(kFileEdit), text);
  PostClick(Item(kSaveFileButton));
  if (c.refused) {
    ExpectRefusal(kFileEdit, text, Expand(c.setPath), c.says);
    PostClick(Item(kCancelButton));
  }
  WaitForExit();
  if (c.setPath.empty() || c.refused) {
    EXPECT_EQ(PowerShellRuns().size(), 1u) << "the query only";
    EXPECT_EQ(ReadRuntimeRecord(runtimeRecord), std::vector<std::wstring>{});
    EXPECT_EQ(StoredSettingText("LastImage"), std::nullopt);
  } else {
    const std::string setPath = Expand(c.setPath);
    if (IsWow64()) {
      EXPECT_EQ(ReadRuntimeRecord(runtimeRecord), std::vector<std::wstring>{}) << "the Runtime was called in-process";
      const auto runs = PowerShellRuns();
      ASSERT_EQ(runs.size(), 2u) << "the query and the set";
      EXPECT_EQ(runs[1].commandLine, BuildAsTaskSetCommandLine(setPath, CodePageCodec(0)));
    } else {
      const std::wstring set = WideFromAnsi(setPath);
      EXPECT_EQ(ReadRuntimeRecord(runtimeRecord),
                (std::vector<std::wstring>{L"GetFileFromPathAsync " + set, L"SetImageFileAsync " + set}));
      EXPECT_EQ(PowerShellRuns().size(), 1u) << "the query only";
    }
    EXPECT_EQ(StoredSettingText("LastImage"), setPath);
  }
  EXPECT_FALSE(PathExists(app_ + "Quorvane.log")) << ReadFileBytes(app_ + "Quorvane.log");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, QuorvanePastedPathTest,
    testing::Values(PastedCase{"CopiedAsPath", "\"{P}my picture.jpg\"", "{P}my picture.jpg", false},
                    PastedCase{"WithBlanksAround", "  {P}my picture.jpg\t ", "{P}my picture.jpg", false},
                    PastedCase{"ForwardSlashes", "{P/}my picture.jpg", "{P}my picture.jpg", false},
                    PastedCase{"RelativeToTheInstallFolder", "\"pics\\blue.jpg\"", "{A}pics\\blue.jpg", false},
                    PastedCase{"UpAndDown", "{P}..\\pictures\\.\\my picture.jpg", "{P}my picture.jpg", false},
                    PastedCase{"QuotedButMissing", " \"{P}my pictur.jpg\"", "{P}my pictur.jpg", true,
                               "cannot be found"},
                    PastedCase{"AFolder", "{P}", "{P}", true, "is a folder, not a picture file"},
                    PastedCase{"Empty", "", "", false}, PastedCase{"OnlyBlanks", "   ", "", false},
                    // Windows opens a device for these names, in any folder and with any extension.
                    PastedCase{"ADeviceName", "CON", "CON", true, "is a device name, not a picture file"},
                    PastedCase{"ADeviceNameInAFolder", "{P}Nul.jpg", "{P}Nul.jpg", true,
                               "is a device name, not a picture file"},
                    PastedCase{"AnExtendedLengthPath", "\\\\?\\{P}my picture.jpg", "\\\\?\\{P}my picture.jpg",
                               true, "starts with \"\\\\?\\\""},
                    PastedCase{"APathTooLong", "{L}", "{L}", true,
                               "is too long: the programs take paths of at most 259 characters"}),
    CaseName());

// The open dialog leaves the program's current folder where it was: a
// program's current folder cannot be deleted, so the folder of the chosen
// picture would be held for as long as the window is open.
TEST_F(QuorvaneTest, TheFileDialogLeavesTheChosenFolderFreeToDelete) {
  const std::string album = pictures_ + "album\\";
  MakeFolders(album);
  // The dialog opens on the current image's folder and browses there.
  const std::string current = album + "current.jpg", chosen = album + "chosen.jpg";
  WriteJpeg(current, 30, 30, 200);
  WriteJpeg(chosen, 30, 200, 30);
  Start(current);
  WaitForStartup();
  PostClick(Item(kSelectFileButton));
  ChooseFile(chosen);
  ASSERT_TRUE(WaitUntil([&] { return TextOf(Item(kFileEdit)) == chosen; }));
  ASSERT_TRUE(::DeleteFileA(current.c_str()) && ::DeleteFileA(chosen.c_str()));
  EXPECT_TRUE(::RemoveDirectoryA(album.c_str())) << "error " << ::GetLastError();
  PostClick(Item(kCancelButton));
  WaitForExit();
}

// A BMP of a few bytes that claims a huge picture as the current image costs
// the window no more memory, and a repaint no more time, than a JPEG shown in
// the same box: the 1,080-byte RLE BMP of 10,000 x 10,000 pixels, and a 60-byte
// one of 766 x 32,768, which only needs to fit the box.
TEST_F(QuorvaneTest, AHugeRunLengthBitmapCostsNoMoreThanAJpegInTheSameBox) {
  const std::string jpeg = pictures_ + "photo.jpg";
  const auto jpegBytes = MakeJpeg(1920, 1200, 3, false, [](int x, int y) {
    return std::vector<int>{x % 256, y % 256, (x + y) % 256};
  });
  WriteFileBytes(jpeg, std::string(jpegBytes.begin(), jpegBytes.end()));
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } bitmaps[] = {{"huge.bmp", MakeHugeRleBmp()}, {"tall.bmp", MakeTallRleBmp()}};

  struct Cost {
    double paintMs;
    double peakMemory;
  };
  const auto measure = [&](const std::string& picture) {
    Start(picture);
    WaitForStartup();
    EXPECT_EQ(TextOf(Item(kFileEdit)), picture);
    const HWND image = Item(kScreenImage);
    // The fastest of a few repaints: the least disturbed by other work. A
    // sent WM_PAINT returns once the picture is drawn (RDW_UPDATENOW does not
    // wait for another process).
    double fastest = 1e300;
    for (int i = 0; i < 7; ++i) {
      LARGE_INTEGER start{}, end{}, frequency{};
      ::QueryPerformanceFrequency(&frequency);
      ::QueryPerformanceCounter(&start);
      ::InvalidateRect(image, nullptr, FALSE);
      ::SendMessageA(image, WM_PAINT, 0, 0);
      ::QueryPerformanceCounter(&end);
      fastest = std::min(fastest, 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                                      static_cast<double>(frequency.QuadPart));
    }
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    EXPECT_TRUE(::GetProcessMemoryInfo(child_.process.get(), &memory, sizeof memory));
    PostClick(Item(kCancelButton));
    WaitForExit();
    return Cost{fastest, static_cast<double>(memory.PeakWorkingSetSize)};
  };
  const Cost photo = measure(jpeg);
  ASSERT_GT(photo.peakMemory, 0);
  for (const auto& bitmap : bitmaps) {
    SCOPED_TRACE(bitmap.name);
    const std::string bmp = pictures_ + bitmap.name;
    WriteFileBytes(bmp, std::string(bitmap.bytes.begin(), bitmap.bytes.end()));
    const Cost cost = measure(bmp);
    std::printf("%s (%zu bytes): repaint: JPEG %.2f ms, BMP %.2f ms (x%.2f); peak memory: JPEG %.1f MiB, BMP %.1f MiB "
                "(x%.2f)\n",
                bitmap.name, bitmap.bytes.size(), photo.paintMs, cost.paintMs, cost.paintMs / photo.paintMs,
                photo.peakMemory / 1048576, cost.peakMemory / 1048576, cost.peakMemory / photo.peakMemory);
    EXPECT_LE(cost.peakMemory / photo.peakMemory, 1.25);
    EXPECT_LE(cost.paintMs / photo.paintMs, 4.0);
  }
}

// The largest pictures phones, editors and web services make, as the current
// image: the preview shows each, and the window's peak working set stays
// within the bound the README states for decoding it for the preview's box
// (LargestPictures.h), and the preview's one copy of the result composed over
// the window's colour, above what the window takes with a small picture.
TEST_F(QuorvaneTest, ThePreviewOfTheLargestPicturesStaysWithinItsStatedMemory) {
  const auto peakWithCurrent = [&](const std::string& picture) {
    Start(picture);
    WaitForStartup();
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    EXPECT_TRUE(::GetProcessMemoryInfo(child_.process.get(), &memory, sizeof memory));
    RECT box{};
    ::GetClientRect(Item(kScreenImage), &box);
    PostClick(Item(kCancelButton));
    WaitForExit();
    return std::pair{static_cast<long long>(memory.PeakWorkingSetSize), TargetSize{box.right, box.bottom}};
  };
  const std::string small = pictures_ + "small.jpg";
  WriteJpeg(small, 30, 200, 30);
  const auto [smallPeak, box] = peakWithCurrent(small);
  ASSERT_GT(smallPeak, 0);
  std::printf("a 96 x 60 JPEG: peak %.1f MiB; the box %d x %d\n", smallPeak / 1048576.0, box.width, box.height);
  for (const LargePicture& picture : LargestPictures()) {
    SCOPED_TRACE(picture.name);
    const std::string path = pictures_ + picture.file;
    const auto bytes = picture.make();
    WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
    const long long peak = peakWithCurrent(path).first;
    const TargetSize decoded = DecodedSize(picture, box);
    const long long bound = DecodeBound(picture, box) + 4LL * decoded.width * decoded.height;
    std::printf("%s: peak %.1f MiB, %.1f MiB above the small picture's; bound %.1f MiB\n", picture.name,
                peak / 1048576.0, (peak - smallPeak) / 1048576.0, bound / 1048576.0);
    EXPECT_LE(peak - smallPeak, bound);
    EXPECT_FALSE(PathExists(app_ + "Quorvane.log")) << ReadFileBytes(app_ + "Quorvane.log");
    ::DeleteFileA(path.c_str());
  }
}

// A picture past what the decoder takes (a progressive JPEG of 401 MiB of
// coefficients, by its header) is refused as too large, with the reason: in a
// message when the user chooses it, in the log when it is the current image.
TEST_F(QuorvaneTest, APictureTooLargeToDecodeIsRefusedAsTooLargeWithTheReason) {
  const std::string current = pictures_ + "green.jpg";
  WriteJpeg(current, 30, 200, 30);
  const std::string huge = pictures_ + "huge.jpg";
  const auto bytes = JpegPastTheCoefficientLimit();
  ASSERT_FALSE(bytes.empty());
  WriteFileBytes(huge, std::string(bytes.begin(), bytes.end()));
  const std::string refusal = "Cannot load " + huge +
                              ": the picture is too large (10000 x 7000 pixels): as a progressive JPEG it needs 401 "
                              "MiB to decode, more than the 384 MiB allowed";
  Start(current);
  WaitForStartup();
  PostClick(Item(kSelectFileButton));
  ChooseFile(huge);
  const HWND box = ProcessWindow(kMessageBoxClass);
  ASSERT_NE(box, nullptr) << "no error box";
  EXPECT_EQ(TextOf(FindControl(box, kMessageTextId)), refusal);
  EXPECT_EQ(TextOf(Item(kFileEdit)), current);
  ::PostMessageA(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }));
  PostClick(Item(kCancelButton));
  WaitForExit();

  Start(huge);
  WaitForStartup();
  PostClick(Item(kCancelButton));
  WaitForExit();
  EXPECT_EQ(LogMessages(app_ + "Quorvane.log"),
            std::vector<std::string>{"Could not load image file: " + huge + " (" + refusal + ")"});
}

// Wine's own schtasks.exe behind the double at the system's place, which
// counts the runs: a Save that would leave the task as it is launches nothing.
TEST_F(QuorvaneTest, ASaveThatChangesNoTaskLaunchesNothing) {
  const std::string schtasksRecord = scratch_ + "schtasks-runs.txt";
  SetEnv("QV_FAKE_SCHTASKS_RECORD", schtasksRecord);
  const ScopeExit clear([] { ClearEnv("QV_FAKE_SCHTASKS_RECORD"); });
  StoreSetting("Random", DwordValue(1));
  StoreSetting("ImageDir", TextValue(pictures_));
  const auto save = [&](bool random) {
    Start("");
    WaitForStartup();
    if (IsChecked(Item(kFolderCheckBox)) != random) ::SendMessageA(Item(kFolderCheckBox), BM_CLICK, 0, 0);
    PostClick(Item(kSaveFileButton));
    WaitForExit();
    return SchtasksRuns(schtasksRecord).size();
  };
  EXPECT_EQ(save(true), 1u);
  EXPECT_TRUE(PathExists(StoredTask(user_ + "\\Quorvane")));
  EXPECT_EQ(save(true), 1u) << "the same task again";
  EXPECT_EQ(save(false), 3u);
  EXPECT_FALSE(PathExists(StoredTask(user_)));
  EXPECT_EQ(save(false), 3u) << "nothing left to remove";
  EXPECT_FALSE(PathExists(app_ + "Quorvane.log")) << ReadFileBytes(app_ + "Quorvane.log");
}

// A shortcut or a typed command may spell the install folder otherwise than
// the disk does (other letter case, a short name): started that way, the
// program finds the task it registered from the folder as spelled on disk,
// and launches nothing.
TEST_F(QuorvaneTest, TheInstallFolderSpelledOtherwiseLaunchesNoSchtasks) {
  const std::string schtasksRecord = scratch_ + "schtasks-runs.txt";
  SetEnv("QV_FAKE_SCHTASKS_RECORD", schtasksRecord);
  const ScopeExit clear([] { ClearEnv("QV_FAKE_SCHTASKS_RECORD"); });
  const std::string onDisk = scratch_ + "Quorvane Programs\\";
  MakeFolders(onDisk);
  for (const char* name : {"Quorvane.exe", "quorshift.exe", "PoshWinRT.dll"}) {
    ASSERT_TRUE(::CopyFileA((app_ + name).c_str(), (onDisk + name).c_str(), FALSE)) << name;
  }
  char shortForm[MAX_PATH] = {};
  ASSERT_GT(::GetShortPathNameA(onDisk.c_str(), shortForm, MAX_PATH), 0u);
  std::string otherSpelling = shortForm;
  for (char& c : otherSpelling) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  ASSERT_NE(Upper(otherSpelling), Upper(onDisk)) << "no short name";
  StoreSetting("Random", DwordValue(1));
  StoreSetting("ImageDir", TextValue(pictures_));
  const auto saveFrom = [&](const std::string& installFolder) {
    app_ = installFolder;
    Start("");
    WaitForStartup();
    PostClick(Item(kSaveFileButton));
    WaitForExit();
    return SchtasksRuns(schtasksRecord).size();
  };
  ASSERT_EQ(saveFrom(onDisk), 1u);
  const std::string registered = ReadTaskRecord();
  ASSERT_NE(registered, "");
  EXPECT_EQ(saveFrom(otherSpelling), 1u) << "registered again from " << otherSpelling;
  EXPECT_EQ(saveFrom(Upper(onDisk)), 1u) << "registered again from " << Upper(onDisk);
  EXPECT_EQ(ReadTaskRecord(), registered);
  EXPECT_FALSE(PathExists(onDisk + "Quorvane.log")) << ReadFileBytes(onDisk + "Quorvane.log");
}

// A registration that cannot be made is not passed over in silence: with the
// temporary folder gone, Save && Exit logs why and shows it, launches nothing,
// and closes as usual.
TEST_F(QuorvaneTest, ARegistrationThatCannotBeMadeIsLoggedAndShown) {
  const std::string schtasksRecord = scratch_ + "schtasks-runs.txt";
  SetEnv("QV_FAKE_SCHTASKS_RECORD", schtasksRecord);
  char savedTmp[MAX_PATH] = {};
  const bool hadTmp = ::GetEnvironmentVariableA("TMP", savedTmp, MAX_PATH) > 0;
  const std::string gone = scratch_ + "no temporary folder\\";
  // GetTempPathA takes TMP first, whether the folder is there or not.
  SetEnv("TMP", gone);
  const ScopeExit restore([&] {
    ClearEnv("QV_FAKE_SCHTASKS_RECORD");
    if (hadTmp) SetEnv("TMP", savedTmp); else ClearEnv("TMP");
  });
  StoreSetting("Random", DwordValue(1));
  StoreSetting("ImageDir", TextValue(pictures_));
  Start("");
  WaitForStartup();
  PostClick(Item(kSaveFileButton));
  const std::string expected =
      "The logon task cannot be registered: the temporary folder \"" + gone + "\" cannot be found.";
  const HWND box = ProcessWindow(kMessageBoxClass);
  ASSERT_NE(box, nullptr) << "no message box";
  EXPECT_EQ(TextOf(FindControl(box, kMessageTextId)), expected);
  EXPECT_TRUE(::IsWindow(window_)) << "closed before the message was read";
  ::PostMessageA(box, WM_COMMAND, IDOK, 0);
  WaitForExit();
  EXPECT_EQ(LogMessages(app_ + "Quorvane.log"), std::vector<std::string>{expected});
  EXPECT_EQ(SchtasksRuns(schtasksRecord).size(), 0u);
  EXPECT_FALSE(PathExists(StoredTask(user_ + "\\Quorvane")));
  EXPECT_TRUE(Stored().RandomImage);
}

// A schtasks.exe that refuses the task: the window logs its exit code with the
// parameters, records nothing, and closes as usual.
TEST_F(QuorvaneTest, ASchtasksThatEndsWithAnErrorIsLoggedAndLeavesNoRecord) {
  SetEnv("QV_FAKE_SCHTASKS_EXIT", "1");
  const ScopeExit clear([] { ClearEnv("QV_FAKE_SCHTASKS_EXIT"); });
  StoreSetting("Random", DwordValue(1));
  StoreSetting("ImageDir", TextValue(pictures_));
  Start("");
  WaitForStartup();
  PostClick(Item(kSaveFileButton));
  WaitForExit();
  EXPECT_EQ(LogMessages(app_ + "Quorvane.log"),
            std::vector<std::string>{
                SchtasksExitText(1, CreateTaskParameters(user_, GetTempDirectory() + "Quorvane.xml"))});
  EXPECT_EQ(ReadTaskRecord(), "");
  EXPECT_FALSE(PathExists(StoredTask(user_ + "\\Quorvane")));
}

// What "Save && Exit" does with a picture in the file box when PoshWinRT.dll is
// missing; {P} stands for the pictures folder.
struct NoLibraryCase {
  const char* name;
  std::string picture;
  std::string output;  // what the PowerShell double prints, for the query too
  int exitCode;
  std::string logged;  // the failure after the missing library and the route; empty: none
};
void PrintTo(const NoLibraryCase& c, std::ostream* os) { *os << c.name; }

class QuorvaneWithoutTheLibraryTest : public QuorvaneTest, public testing::WithParamInterface<NoLibraryCase> {
 protected:
  void TearDown() override {
    QuorvaneTest::TearDown();
    ResetFakeRuntime();
    UnregisterFakeRuntime();
  }
};

// The shipped 64-bit program sets the picture through the Runtime (the test
// component) and starts no PowerShell for it; the shipped 32-bit one, on
// 64-bit Windows, starts the 64-bit PowerShell with the exact AsTask line and
// calls no Runtime, and logs what goes wrong there.
TEST_P(QuorvaneWithoutTheLibraryTest, SaveSetsThePictureTheWayOfItsBitness) {
  const auto& c = GetParam();
  ASSERT_EQ(::GetACP(), 1252u) << "the names below are written in Windows-1252";
  std::string picture = c.picture;
  picture.replace(picture.find("{P}"), 3, pictures_);
  MakeFolders(picture.substr(0, picture.rfind('\\') + 1));
  WriteJpeg(picture, 220, 30, 30);
  ASSERT_TRUE(::DeleteFileA((app_ + "PoshWinRT.dll").c_str()));
  const std::string runtimeRecord = scratch_ + "runtime.txt";
  UnregisterFakeRuntime();
  RegisterFakeRuntime();
  ConfigureFakeRuntime({.recordFile = runtimeRecord});
  ConfigureFake({.recordFile = Record(), .output = c.output, .exitCode = c.exitCode}, scratch_);
  StartProgram('"' + app_ + "Quorvane.exe\"", elsewhere_, child_);
  window_ = WaitForProcessWindow(::GetProcessId(child_.process.get()), kLockScreenFormClass);
  ASSERT_NE(window_, nullptr) << "no window";
  WaitForStartup();
  SetTextOf(Item(kFileEdit), picture);
  PostClick(Item(kSaveFileButton));
  WaitForExit();

  const auto runs = PowerShellRuns();
  const std::string log = app_ + "Quorvane.log";
  if (!IsWow64()) {
    EXPECT_EQ(ReadRuntimeRecord(runtimeRecord),
              (std::vector<std::wstring>{L"GetFileFromPathAsync " + WideFromAnsi(picture),
                                         L"SetImageFileAsync " + WideFromAnsi(picture)}));
    EXPECT_EQ(runs.size(), 1u) << "the query only";
    EXPECT_FALSE(PathExists(log)) << ReadFileBytes(log);
    EXPECT_EQ(StoredSettingText("LastImage"), LongPathName(picture));
    return;
  }
  EXPECT_FALSE(PathExists(runtimeRecord)) << "the Runtime was called in the 32-bit program";
  ASSERT_EQ(runs.size(), 2u) << "the query and the set";
  EXPECT_EQ(runs[1].commandLine, BuildAsTaskSetCommandLine(picture, CodePageCodec(0)));
  EXPECT_EQ(AsTaskImageOf(runs[1].wideCommandLine), WideFromAnsi(picture)) << runs[1].commandLine;
  EXPECT_EQ(runs[1].workingFolder + "\\", app_);
  EXPECT_EQ(runs[1].program, SystemPowerShell());
  if (c.logged.empty()) {
    EXPECT_FALSE(PathExists(log)) << ReadFileBytes(log);
    EXPECT_EQ(StoredSettingText("LastImage"), LongPathName(picture));
  } else {
    EXPECT_EQ(LogMessages(log),
              (std::vector<std::string>{
                  "Missing " + app_ + "PoshWinRT.dll file",
                  "32-bit program on 64-bit Windows: set through the 64-bit PowerShell and AsTask", c.logged}));
    EXPECT_EQ(StoredSettingText("LastImage"), std::nullopt) << "a set that failed was recorded";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, QuorvaneWithoutTheLibraryTest,
    testing::Values(NoLibraryCase{"Plain", "{P}a.jpg", "", 0, ""},
                    NoLibraryCase{"Apostrophes", "{P}Bob's\\Rock'n'Roll.jpg", "", 0, ""},
                    NoLibraryCase{"NonAscii", "{P}F\xfcr \xc5sa\\caf\xe9 \x80\x92;calc;\x92.jpg", "", 0, ""},
                    NoLibraryCase{"BracketsInFolder", "{P}[old] pics\\[1] a.jpg", "", 0, ""},
                    NoLibraryCase{"OutputIsAFailure", "{P}a.jpg",
                                  "Unable to find type [System.WindowsRuntimeSystemExtensions].\r\n", 0,
                                  "Powershell error: Unable to find type [System.WindowsRuntimeSystemExtensions]."},
                    NoLibraryCase{"ExitCodeIsAFailure", "{P}a.jpg", "", 1, "powershell.exe ended with exit code 1"}),
    CaseName());

// A program of the other Windows build, which runs where this one's tests run
// (the 64-bit build in the 32-bit bed), as a Windows path; empty elsewhere.
std::string OtherBuildProgram(const char* name) {
  const char* unixPath = std::getenv("QUORVANE_OTHER_DIST");
  if (!unixPath || !*unixPath) return {};
  std::string path = std::string("Z:") + unixPath + "\\" + name;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// Either zip may replace the other in the same folder: both builds keep their
// settings in the same key, and the task names quorshift.exe by its folder.
// The 64-bit window saves with random images on and registers the task; the
// 32-bit programs then take its place, find the settings as saved, launch no
// schtasks.exe for a task that is still right, and draw from that folder.
TEST_F(QuorvaneTest, TheOtherBuildInTheSameFolderKeepsTheSettingsAndTheTask) {
  if (OtherBuildProgram("Quorvane.exe").empty()) GTEST_SKIP() << "the other build's programs do not run here";
  const std::string schtasksRecord = scratch_ + "schtasks-runs.txt";
  SetEnv("QV_FAKE_SCHTASKS_RECORD", schtasksRecord);
  const ScopeExit clear([] { ClearEnv("QV_FAKE_SCHTASKS_RECORD"); });
  WriteJpeg(pictures_ + "a.jpg", 220, 30, 30);
  const auto install = [&](const std::string& config, const std::string& applier) {
    ASSERT_TRUE(::CopyFileA(config.c_str(), (app_ + "Quorvane.exe").c_str(), FALSE)) << config;
    ASSERT_TRUE(::CopyFileA(applier.c_str(), (app_ + "quorshift.exe").c_str(), FALSE)) << applier;
  };

  install(OtherBuildProgram("Quorvane.exe"), OtherBuildProgram("quorshift.exe"));
  Start("");
  WaitForStartup();
  ::SendMessageA(Item(kFolderCheckBox), BM_CLICK, 0, 0);
  SetTextOf(Item(kFolderEdit), pictures_);
  PostClick(Item(kSaveFileButton));
  WaitForExit();
  ASSERT_TRUE(PathExists(StoredTask(user_ + "\\Quorvane"))) << ReadFileBytes(app_ + "Quorvane.log");
  const std::string registered = ReadTaskRecord();
  ASSERT_NE(registered, "");

  // The other build's window may have launched schtasks.exe through the double.
  const std::size_t launched = SchtasksRuns(schtasksRecord).size();
  install(QuorvaneExe(), QuorshiftExe());
  Start("");
  WaitForStartup();
  EXPECT_TRUE(IsChecked(Item(kFolderCheckBox)));
  EXPECT_EQ(TextOf(Item(kFolderEdit)), pictures_);
  PostClick(Item(kSaveFileButton));
  WaitForExit();
  EXPECT_EQ(SchtasksRuns(schtasksRecord).size(), launched) << "the task was registered again";
  EXPECT_EQ(ReadTaskRecord(), registered);
  EXPECT_TRUE(PathExists(StoredTask(user_ + "\\Quorvane")));

  ForgetRuns();
  ConfigureFake({.recordFile = Record()}, scratch_);
  ASSERT_EQ(RunProgram('"' + app_ + "quorshift.exe\"", elsewhere_, 60000), 0);
  const auto runs = PowerShellRuns();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_NE(runs[0].commandLine.find("$image = '" + pictures_ + "a.jpg';"), std::string::npos) << runs[0].commandLine;
  EXPECT_FALSE(PathExists(app_ + "Quorvane.log")) << ReadFileBytes(app_ + "Quorvane.log");
}

}  // namespace

namespace {

bool Reddish(const std::array<int, 4>& c) { return c[0] > 150 && c[2] < 90; }
bool Bluish(const std::array<int, 4>& c) { return c[2] > 150 && c[0] < 90; }
// The background beside the whole picture: darkened, never the picture's full brightness.
bool Dimmed(const std::array<int, 4>& c) { return c[0] >= 0 && std::max({c[0], c[1], c[2]}) < 150 && c[0] + c[2] > 40; }

// A sideways phone photo previews upright; "Show the whole picture" shows it
// whole on the screen's shape over its darkened blur, is stored by Save &&
// Exit, which sets a fitted copy while LastImage names the photo, and is
// restored at the next start.
TEST_F(QuorvaneTest, TheWholePictureBoxShowsTheCompositionAndIsStoredAndPhotosStandUpright) {
  const std::string photo = pictures_ + "sideways.jpg";
  WriteSidewaysJpeg(photo);
  // The double answers the query only: the set succeeds.
  SetEnv("QV_FAKE_ONLY_FOR", "::OriginalImageFile.LocalPath}");
  const ScopeExit answerAll([] { ClearEnv("QV_FAKE_ONLY_FOR"); });
  Start(photo);
  WaitForStartup();
  EXPECT_FALSE(IsChecked(Item(kWholePictureCheckBox)));
  // Stretched into the box as always, red above blue: stored as it is, the right would be blue at the top.
  EXPECT_TRUE(PreviewSpotsHold("quorvane-upright-photo.png",
                               {{0.75, 0.25, "top right", Reddish}, {0.25, 0.75, "bottom left", Bluish}}));

  ::SendMessageA(Item(kWholePictureCheckBox), BM_CLICK, 0, 0);
  // A portrait photo on a landscape screen: whole in the middle, the sides its dimmed blur.
  EXPECT_TRUE(PreviewSpotsHold("quorvane-whole-picture.png", {{0.5, 0.2, "picture's top", Reddish},
                                                              {0.5, 0.8, "picture's bottom", Bluish},
                                                              {0.05, 0.5, "left side", Dimmed},
                                                              {0.95, 0.5, "right side", Dimmed}}));
  PostClick(Item(kSaveFileButton));
  WaitForExit();

  EXPECT_TRUE(Stored().WholePicture);
  EXPECT_EQ(StoredSettingText("LastImage"), photo);
  const auto runs = PowerShellRuns();
  ASSERT_EQ(runs.size(), 2u);
  const auto localData = LocalDataFolder();
  ASSERT_TRUE(localData.has_value());
  const auto paths = ReadSetCommandLine(std::u16string(runs[1].wideCommandLine.begin(), runs[1].wideCommandLine.end()));
  ASSERT_TRUE(paths.has_value()) << runs[1].commandLine;
  const std::u16string set = paths->image;
  const std::string setImage = ExactAnsi(std::wstring(set.begin(), set.end())).value_or("?");
  EXPECT_EQ(setImage.rfind(*localData + "WholePicture", 0), 0u) << setImage;
  EXPECT_TRUE(PathExists(setImage));

  ForgetRuns();
  Start(photo);
  WaitForStartup();
  EXPECT_TRUE(IsChecked(Item(kWholePictureCheckBox)));
  EXPECT_TRUE(PreviewSpotsHold("quorvane-whole-picture-restored.png", {{0.05, 0.5, "left side", Dimmed}}));
  ::SendMessageA(Item(kWholePictureCheckBox), BM_CLICK, 0, 0);
  EXPECT_TRUE(PreviewSpotsHold("quorvane-whole-picture-off.png", {{0.05, 0.25, "top left", Reddish}}));
  PostClick(Item(kCancelButton));
  WaitForExit();
  EXPECT_TRUE(Stored().WholePicture) << "Cancel && Exit stored the box";
}

}  // namespace

namespace {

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

// Installed where its user cannot write the log beside it, the window writes
// it in the local application data folder.
TEST_F(QuorvaneTest, ALogThatCannotBeWrittenBesideTheProgramMovesToTheLocalDataFolder) {
  const auto folder = LocalDataFolder();
  ASSERT_TRUE(folder.has_value());
  const std::string fallback = *folder + "Quorvane.log";
  ::DeleteFileA(fallback.c_str());
  const std::string beside = app_ + "Quorvane.log";
  MakeFolders(beside);
  const std::string broken = pictures_ + "broken.jpg";
  WriteFileBytes(broken, "not a picture");
  SetEnv("QV_FAKE_ONLY_FOR", "::OriginalImageFile.LocalPath}");
  const ScopeExit answerAll([] { ClearEnv("QV_FAKE_ONLY_FOR"); });
  Start(broken);
  WaitForStartup();
  PostClick(Item(kCancelButton));
  WaitForExit();
  EXPECT_EQ(LogMessages(fallback),
            std::vector<std::string>{"Could not load image file: " + broken + " (Cannot load " + broken +
                                     ": not a readable JPEG picture (Not a JPEG file: starts with 0x6e 0x6f))"});
  EXPECT_TRUE(::GetFileAttributesA(beside.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
  ::DeleteFileA(fallback.c_str());
}

}  // namespace
