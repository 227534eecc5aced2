// The configuration program end to end: the real Quorvane.exe in an install
// folder of its own, started from another folder, driven from outside, with
// the PowerShell double, Wine's registry and Wine's Task Scheduler.

#include <gtest/gtest.h>

#include <cstdlib>

#include "AnsiText.h"
#include "LockScreenLayout.h"
#include "MyTypes.h"
#include "PictureFixtures.h"
#include "Settings.h"
#include "TestSupport.h"
#include "WindowDriver.h"
#include "ui/Dialogs.h"
#include "win/Files.h"
#include "win/ScopeExit.h"

namespace {

// The file-open dialog's name box, in the explorer-style template.
constexpr int kFileNameBox = 0x47C;
// ChooseFile tries this id only when the dialog has no control with kFileNameBox.
constexpr int kFileNameEdit = 0x480;

// The file whose existence tells whether a task is registered: for a user "ann" the tests look for
// tasks\ann\Quorvane under the system directory.
std::string StoredTask(const std::string& path) { return SystemDirectory() + "\\tasks\\" + path; }

// Every pixel gets the same colour, whatever its position, so the middle of the preview can be
// compared with that one colour however the picture is scaled.
void WriteJpeg(const std::string& path, int red, int green, int blue) {
  const auto bytes = MakeJpeg(96, 60, 3, false, [&](int, int) { return std::vector<int>{red, green, blue}; });
  WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
}

// A test stores settings and policies first, then calls Start and WaitForStartup, drives the
// controls, and reads the stored results after WaitForExit. The registry values, the task and the
// double's configuration outlive a test, so TearDown undoes them.
class QuorvaneTest : public testing::Test {
 protected:
  void SetUp() override {
    scratch_ = ScratchFolder("quorvane");
    // The folder members end in a backslash: tests append file names directly, and the stored
    // AppPath is compared with app_ in this form.
    app_ = scratch_ + "app\\";
    elsewhere_ = scratch_ + "elsewhere\\";
    pictures_ = scratch_ + "pictures\\";
    for (const auto& folder : {app_, elsewhere_, pictures_}) MakeFolders(folder);
    ASSERT_TRUE(::CopyFileA(QuorvaneExe().c_str(), (app_ + "Quorvane.exe").c_str(), FALSE)) << QuorvaneExe();
    ASSERT_TRUE(::CopyFileA(QuorshiftExe().c_str(), (app_ + "quorshift.exe").c_str(), FALSE));
    // An empty file is enough here, as its presence decides the route: with it "Save && Exit" sets
    // the picture through PowerShell, without it through the Windows Runtime.
    WriteFileBytes(app_ + "PoshWinRT.dll", "");
    user_ = GetLoggedUserName();
    // The task, the settings key and the policies lie outside the scratch folder. A run that ended
    // before its TearDown may have left them behind, and a leftover policy or window position
    // would change what the next test sees.
    RemoveLogonTask(user_, scratch_ + "cleanup.log");
    ClearSettingsKey();
    ClearLockScreenPolicies();
  }

  void TearDown() override {
    // The handle is empty when Start was never reached. A wait of 0 ms that times out means the
    // program still runs. It is ended before the clean-up, since it could otherwise write its
    // settings or its task again afterwards.
    if (child_.process && child_.Wait(0) == WAIT_TIMEOUT) ::TerminateProcess(child_.process.get(), 1);
    RemoveLogonTask(user_, scratch_ + "cleanup.log");
    ResetFake();
    ClearSettingsKey();
    ClearLockScreenPolicies();
  }

  // Starts the program with the double answering `currentImage` to the query,
  // and waits for its window.
  void Start(const std::string& currentImage, int powerShellMs = 0) {
    // The double is configured before the program starts because the start-up query already runs
    // it. An empty currentImage leaves the output empty, which stands for a system that names no
    // picture.
    FakeBehaviour fake{.recordFile = Record(), .sleepMs = powerShellMs};
    if (!currentImage.empty()) fake.output = currentImage + "\r\n";
    ConfigureFake(fake, scratch_);
    // The start folder differs from the program's own, so a program that took its current
    // directory for its install folder would store a wrong AppPath.
    StartProgram('"' + app_ + "Quorvane.exe\"", elsewhere_, child_);
    // The search is tied to this process id, so a window of the same class in another process is
    // not taken. The result goes into window_ because ASSERT macros need a function that returns
    // void.
    window_ = WaitForProcessWindow(::GetProcessId(child_.process.get()), kLockScreenFormClass);
    ASSERT_NE(window_, nullptr) << "no window";
  }
  // The start-up has run once the folder box shows a folder.
  void WaitForStartup() {
    // The window appears before the start-up has ended, so Start alone does not make the controls
    // ready to be checked. The folder box works as the signal because the start-up puts a stored,
    // derived or default folder into it.
    ASSERT_TRUE(WaitUntil([&] { return !TextOf(Item(kFolderEdit)).empty(); })) << "start-up did not end";
  }
  // Call this before reading the settings, the log or the task: the program may still be writing
  // them until its process has ended.
  void WaitForExit() {
    ASSERT_EQ(child_.Wait(30000), WAIT_OBJECT_0) << "the program did not end";
    // Starting from 1 makes the check below fail if the exit code cannot be read.
    DWORD code = 1;
    ::GetExitCodeProcess(child_.process.get(), &code);
    EXPECT_EQ(code, 0u);
  }

  HWND Item(int id) const { return FindControl(window_, id); }
  // The outer window rectangle in screen coordinates, the same measure as the stored FormLeft and
  // FormTop.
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
    // Windows gives its standard dialog boxes this class name, and the folder browser is found by
    // it too.
    const HWND dialog = ProcessWindow("#32770");
    ASSERT_NE(dialog, nullptr) << "no file dialog";
    HWND name = FindControl(dialog, kFileNameBox);
    if (!name) name = FindControl(dialog, kFileNameEdit);
    ASSERT_NE(name, nullptr);
    // The full path makes the choice independent of the folder in which the dialog opened.
    SetTextOf(name, path);
    ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    // The OK was posted, so it returns before the dialog has acted on it. A closed dialog does not
    // yet mean that the program has taken the file; callers wait for the file box or the error box
    // next.
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(dialog); }));
  }

  // The screen's colour at the middle of the picture box.
  std::array<int, 4> PreviewColour(const std::string& shotName) {
    const HWND image = Item(kScreenImage);
    RECT box{};
    ::GetClientRect(image, &box);
    // A client rectangle starts at 0,0, so half of right and bottom is the middle. A box of 200 by
    // 120 gives 100,60; with its corner at 50,40 on the screen, that becomes 150,100.
    POINT middle{box.right / 2, box.bottom / 2};
    ::ClientToScreen(image, &middle);
    const std::string shot = TestProgramFolder() + "screenshots\\" + shotName;
    // The colour is read from the screen and not asked of the control, so it shows what was really
    // painted. A window lying over the picture box would be measured instead.
    SaveScreenshot(shot);
    const std::string bytes = ReadFileBytes(shot);
    // The span only points into bytes, which therefore has to stay alive until the decoding is
    // done.
    const auto picture = DecodePng(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                                   TargetSize{4096, 4096}, shot);
    return PixelAt(picture, middle.x, middle.y);
  }

  std::string Record() const { return scratch_ + "powershell-runs.txt"; }
  // In order of starting: the first run is the start-up query, and a second one is the setting of
  // the picture. A size of 1 thus means that no picture was set through PowerShell.
  std::vector<FakeRun> PowerShellRuns() const { return ReadFakeRuns(Record()); }
  // Reads the settings back through the program's own TSettings class, into a new object on each
  // call.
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
  // The layout's height is used as it stands, while WrappedTextHeight scales it to the screen's
  // resolution.
  const UniqueGdiObject handle(::CreateFontA(font.height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                             DEFAULT_PITCH | FF_DONTCARE, font.face.c_str()));
  const HDC screen = ::GetDC(nullptr);
  // Declared after the font, so it runs first on leaving: the screen's device context is released
  // before the font is deleted.
  const ScopeExit release([&] { ::ReleaseDC(nullptr, screen); });
  // The previous font is kept and selected again after measuring, because a font must not be
  // deleted while a device context still has it selected.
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
  // The layout's heights count for 96 dots per inch. At 120 dots a height of -12 becomes -12 * 120
  // / 96 = -15; at 96 it stays as it is.
  const int height = ::MulDiv(font.height, ::GetDeviceCaps(screen, LOGPIXELSY), 96);
  const UniqueGdiObject handle(::CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                             DEFAULT_PITCH | FF_DONTCARE, font.face.c_str()));
  const HGDIOBJ old = ::SelectObject(screen, handle.get());
  // With DT_CALCRECT nothing is drawn: DrawText wraps at the given width and moves the bottom edge
  // down to fit the lines. As the top is 0, that bottom is the height. DT_NOPREFIX measures an
  // ampersand as an ordinary character.
  RECT box{0, 0, width, 0};
  ::DrawTextA(screen, text.c_str(), static_cast<int>(text.size()), &box, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  ::SelectObject(screen, old);
  return box.bottom;
}

// Lossy JPEG coding and scaling shift colours a little, so each channel may be off by up to 23:
// 220 accepts 197 to 243. The fourth value of the pixel is not compared.
bool Near(const std::array<int, 4>& colour, int red, int green, int blue) {
  return std::abs(colour[0] - red) < 24 && std::abs(colour[1] - green) < 24 && std::abs(colour[2] - blue) < 24;
}

TEST_F(QuorvaneTest, FirstRunIsCentredWithoutAPictureAndCancelSavesOnlySettings) {
  // A wrong folder stored beforehand; the last check of this test shows that the program replaces
  // it.
  StoreSetting("Path", TextValue(elsewhere_));
  Start("");
  WaitForStartup();
  const RECT frame = Frame();
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  // No position is stored, so the window is centred: a window 400 wide on a screen 1024 wide
  // starts at 312.
  EXPECT_EQ(frame.left, (::GetSystemMetrics(SM_CXSCREEN) - width) / 2);
  EXPECT_EQ(frame.top, (::GetSystemMetrics(SM_CYSCREEN) - height) / 2);
  RECT client{};
  ::GetClientRect(window_, &client);
  // The client area is compared, as the outer frame also contains borders and a title bar whose
  // size depends on the system.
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
  // With no picture to show, the box has the plain button-face colour of the current system
  // scheme.
  EXPECT_TRUE(Near(PreviewColour("quorvane-first-run.png"), GetRValue(::GetSysColor(COLOR_BTNFACE)),
                   GetGValue(::GetSysColor(COLOR_BTNFACE)), GetBValue(::GetSysColor(COLOR_BTNFACE))));

  // Checking the box enables the folder controls; unchecking disables them.
  ::SendMessageA(Item(kFolderCheckBox), BM_CLICK, 0, 0);
  // SendMessage returns only after the click has been handled, so the controls can be checked at
  // once without waiting.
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
  // A stored position takes precedence over centring.
  StoreSetting("FormLeft", DwordValue(100));
  StoreSetting("FormTop", DwordValue(50));
  Start(current);
  WaitForStartup();
  EXPECT_EQ(Frame().left, 100);
  EXPECT_EQ(Frame().top, 50);
  EXPECT_EQ(TextOf(Item(kFileEdit)), current);
  EXPECT_TRUE(Near(PreviewColour("quorvane-current-image.png"), 220, 30, 30));
  // No folder stored: the current image's folder stands in.
  EXPECT_EQ(TextOf(Item(kFolderEdit)), scratch_ + "pictures");

  ::SendMessageA(Item(kFolderCheckBox), BM_CLICK, 0, 0);
  // Typed with its closing backslash, unlike the derived text above, and expected back from the
  // settings exactly as typed.
  SetTextOf(Item(kFolderEdit), pictures_);
  PostClick(Item(kSaveFileButton));
  WaitForExit();

  const auto runs = PowerShellRuns();
  // This has to end the test on failure, because runs[1] is read below.
  ASSERT_EQ(runs.size(), 2u);
  // The path stands in single quotes, inside which PowerShell expands nothing.
  EXPECT_NE(runs[1].commandLine.find("'" + current + "'"), std::string::npos) << runs[1].commandLine;
  // The double reports its folder without a closing backslash, so the one in app_ is cut off
  // before comparing.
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
  // Stored before the start, so that the start-up already finds the policy and fills the notice.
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
  // The text is wrapped at the label's own width; if it needs more height than the label has, its
  // last line would be cut off.
  EXPECT_LE(WrappedTextHeight(kPolicyNotice, kFormFont, box.right), box.bottom) << "the notice is cut";
  SaveScreenshot(TestProgramFolder() + "screenshots\\quorvane-policy.png");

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
  // No picture was set, so none may be remembered as the last one.
  EXPECT_EQ(StoredSettingText("LastImage"), std::nullopt);
  const TSettings stored = Stored();
  EXPECT_TRUE(stored.RandomImage);
  EXPECT_EQ(stored.ImageDir, pictures_);
}

TEST_F(QuorvaneTest, SaveWithAMissingFolderRemovesTheTaskYetStoresTheText) {
  // Registered through the same function beforehand and checked, so that its absence at the end
  // proves a removal.
  RegisterLogonTask(user_, app_, scratch_ + "setup.log");
  ASSERT_TRUE(PathExists(StoredTask(user_ + "\\Quorvane")));
  StoreSetting("Random", DwordValue(1));
  StoreSetting("ImageDir", TextValue(pictures_));
  Start("");
  WaitForStartup();
  EXPECT_TRUE(IsChecked(Item(kFolderCheckBox)));
  EXPECT_TRUE(::IsWindowEnabled(Item(kFolderEdit)));
  EXPECT_EQ(TextOf(Item(kFolderEdit)), pictures_);

  // The folder is never created. Saving then has nothing to draw from at logon, so the task goes,
  // while the box stays checked and the text is kept.
  const std::string missing = scratch_ + "no such folder";
  SetTextOf(Item(kFolderEdit), missing);
  PostClick(Item(kSaveFileButton));
  WaitForExit();
  EXPECT_FALSE(PathExists(StoredTask(user_ + "\\Quorvane")));
  EXPECT_EQ(PowerShellRuns().size(), 1u) << "no image to set";
  const TSettings stored = Stored();
  EXPECT_TRUE(stored.RandomImage);
  EXPECT_EQ(stored.ImageDir, missing);
}

// Without PoshWinRT.dll the window's thread, whose COM the folder picker has
// initialised, sets the image through the Windows Runtime (our component).
TEST_F(QuorvaneTest, SaveWithoutTheLibrarySetsTheImageThroughTheRuntime) {
  const std::string current = pictures_ + "current.jpg";
  WriteJpeg(current, 30, 30, 220);
  ASSERT_TRUE(::DeleteFileA((app_ + "PoshWinRT.dll").c_str()));
  const std::string runtimeRecord = scratch_ + "runtime.txt";
  // Removing a registration first gives the test a new one, even if an earlier run left its own
  // behind.
  UnregisterFakeRuntime();
  RegisterFakeRuntime();
  ConfigureFakeRuntime({.recordFile = runtimeRecord});
  Start(current);
  WaitForStartup();
  PostClick(Item(kSaveFileButton));
  WaitForExit();
  ResetFakeRuntime();
  UnregisterFakeRuntime();
  // Exactly these two calls in this order: the file is opened by its path, then handed over as the
  // lock screen's image.
  EXPECT_EQ(ReadRuntimeRecord(runtimeRecord),
            (std::vector<std::wstring>{L"GetFileFromPathAsync " + WideFromAnsi(current),
                                       L"SetImageFileAsync " + WideFromAnsi(current)}));
  EXPECT_EQ(PowerShellRuns().size(), 1u) << "the query only";
  EXPECT_FALSE(PathExists(app_ + "Quorvane.log"));
  // The next unlock draws another picture than the one just set.
  EXPECT_EQ(StoredSettingText("LastImage"), LongPathName(current));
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
  // The window was moved after the start-up, so these values show that the position is taken at
  // closing time.
  EXPECT_EQ(stored.FormLeft, 40);
  EXPECT_EQ(stored.FormTop, 30);
  EXPECT_TRUE(stored.RandomImage);
  // A stored folder that is gone gives way to the current image's folder.
  EXPECT_EQ(stored.ImageDir, scratch_ + "pictures");
  EXPECT_EQ(PowerShellRuns().size(), 1u);
}

TEST_F(QuorvaneTest, ARefusedPictureIsReportedAndTheOldOneStays) {
  const std::string current = pictures_ + "green.jpg";
  WriteJpeg(current, 30, 200, 30);
  const std::string broken = pictures_ + "broken.jpg";
  // The file begins like a JPEG but holds no picture data, so a check of the first bytes alone
  // would accept it.
  WriteFileBytes(broken, "\xFF\xD8\xFF\xE0 not a picture");
  Start(current);
  WaitForStartup();

  PostClick(Item(kSelectFileButton));
  ChooseFile(broken);
  const HWND box = ProcessWindow(kMessageBoxClass);
  ASSERT_NE(box, nullptr) << "no error box";
  EXPECT_NE(TextOf(FindControl(box, kMessageTextId)).find(broken), std::string::npos);
  EXPECT_EQ(TextOf(Item(kFileEdit)), current);
  EXPECT_TRUE(Near(PreviewColour("quorvane-refused-picture.png"), 30, 200, 30));
  ::PostMessageA(box, WM_COMMAND, IDOK, 0);
  // The next step clicks in the main window, so the error box has to be gone first.
  ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }));

  // A click on the picture opens the same dialog; a good file then shows.
  const std::string blue = pictures_ + "blue.jpg";
  WriteJpeg(blue, 30, 30, 220);
  ::PostMessageA(Item(kScreenImage), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  ::PostMessageA(Item(kScreenImage), WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  ChooseFile(blue);
  // Waiting for the new path keeps the colour check from measuring the old picture.
  ASSERT_TRUE(WaitUntil([&] { return TextOf(Item(kFileEdit)) == blue; }));
  EXPECT_TRUE(Near(PreviewColour("quorvane-chosen-picture.png"), 30, 30, 220));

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
  // The double holds the query for 3 seconds. An empty folder box proves that the start-up is
  // still under way; on a very slow machine the test fails here instead of passing without having
  // tested anything.
  ASSERT_EQ(TextOf(Item(kFolderEdit)), "") << "the query had already returned";
  PostClick(Item(kSaveFileButton));
  ::PostMessageA(window_, kWmAppExit, 0, 0);
  ::Sleep(1000);
  // One second into a query of three, the posted close must not have destroyed the window yet.
  // Nothing asks again later, so the exit below shows that the request was remembered.
  EXPECT_TRUE(::IsWindow(window_)) << "closed under the running start-up";
  WaitForExit();
  // The start-up ran to its end, and the click started no "Save && Exit".
  EXPECT_EQ(PowerShellRuns().size(), 1u);
  // The box is checked and its folder exists, so a "Save && Exit" that did run would have
  // registered the task.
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
  // The browser stays open until it is answered, so the click is posted and the test can go on to
  // find it.
  PostClick(Item(kSelectFolderButton));
  const HWND browser = ProcessWindow("#32770");
  ASSERT_NE(browser, nullptr) << "no folder browser";
  ::PostMessageA(window_, kWmAppExit, 0, 0);
  ::PostMessageA(window_, WM_CLOSE, 0, 0);
  ::Sleep(1000);
  // Neither way of closing, the program's own message or WM_CLOSE, may take the window away while
  // the browser is open.
  EXPECT_TRUE(::IsWindow(window_)) << "closed under the open browser";
  ::PostMessageA(browser, WM_COMMAND, IDCANCEL, 0);
  WaitForExit();
  const TSettings stored = Stored();
  EXPECT_TRUE(stored.RandomImage);
  // Cancelling the browser leaves the folder as it was, and the delayed close still saves it.
  EXPECT_EQ(stored.ImageDir, pictures_);
}

}  // namespace
