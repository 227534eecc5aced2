/*
 * Runs the real program in a scratch install and drives its window from the test process, with a
 * fake answering the query for the current image. Set-up builds the folders and clears the task,
 * settings and policies. Starting then configures the fake before launching the program, and the
 * window handle found is what the later clicks, preview checks and refusal checks work on. Those
 * checks poll, since the program runs at its own pace in another process. Tear-down ends a program
 * still running before clearing what it shares with the next test. The drawing variant adds a fake
 * Runtime and stored folder settings on top.
 */
#include "QuorvaneFixture.h"

#include <windows.h>
// After windows.h, which they need.
#include <psapi.h>
#include <shlobj.h>

#include <cctype>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "LockScreenLayout.h"
#include "PictureFixtures.h"
#include "ScopeExit.h"
#include "ScreenCheck.h"
#include "settings/ExcludedPictures.h"
#include "task/LogonTask.h"
#include "task/UserAccount.h"
#include "ui/Dialogs.h"

namespace {

// The file-open dialog's name box, in the explorer-style template.
constexpr int kFileNameBox = 0x47C;
// Tried second, when the dialog has no control with the id above.
constexpr int kFileNameEdit = 0x480;

}  // namespace

std::string StoredTask(const std::string& path) { return NativeSystemDirectory() + "\\tasks\\" + path; }

std::string Upper(std::string text) {
  // toupper is undefined for negative values, which a plain char above 0x7F can be; hence the cast
  // to unsigned char first.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

void WriteJpeg(const std::string& path, int red, int green, int blue) {
  const auto bytes = MakeJpeg(96, 60, 3, false, [&](int, int) { return std::vector<int>{red, green, blue}; });
  WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
}

void QuorvaneTest::SetUp() {
  scratch_ = ScratchFolder("quorvane");
  app_ = scratch_ + "app\\";
  elsewhere_ = scratch_ + "elsewhere\\";
  pictures_ = scratch_ + "pictures\\";
  for (const auto& folder : {app_, elsewhere_, pictures_}) MakeFolders(folder);
  ASSERT_TRUE(::CopyFileA(QuorvaneExe().c_str(), (app_ + "Quorvane.exe").c_str(), FALSE)) << QuorvaneExe();
  ASSERT_TRUE(::CopyFileA(QuorshiftExe().c_str(), (app_ + "quorshift.exe").c_str(), FALSE));
  // An empty file is enough to stand for the DLL here; tests that want the Runtime called delete
  // it again.
  WriteFileBytes(app_ + "PoshWinRT.dll", "");
  user_ = GetLoggedUserName();
  // Cleared before the test as well as after it, because a run that was killed never reached
  // TearDown.
  RemoveLogonTask(user_, scratch_ + "cleanup.log");
  ClearSettingsKey();
  ClearLockScreenPolicies();
}

void QuorvaneTest::TearDown() {
  // Wait(0) only asks: WAIT_TIMEOUT means the program still runs, as after a failed assertion that
  // left its window open. It is ended before the settings are cleared.
  if (child_.process && child_.Wait(0) == WAIT_TIMEOUT) ::TerminateProcess(child_.process.get(), 1);
  RemoveLogonTask(user_, scratch_ + "cleanup.log");
  ResetFake();
  ClearSettingsKey();
  ClearLockScreenPolicies();
}

void QuorvaneTest::Start(const std::string& currentImage, Query query) {
  StartHidden(currentImage, query);
  window_ = WaitForProcessWindow(::GetProcessId(child_.process.get()), kLockScreenFormClass);
  ASSERT_NE(window_, nullptr) << "no window";
}

// Launches without waiting for a window, so window_ is not set here. The release file is deleted
// first: one left from an earlier held query would let this one through at once.
void QuorvaneTest::StartHidden(const std::string& currentImage, Query query) {
  const std::string release = scratch_ + "query-release";
  ::DeleteFileA(release.c_str());
  FakeBehaviour fake{.recordFile = Record()};
  if (query == Query::Held) fake.waitFor = release;
  if (!currentImage.empty()) fake.output = currentImage + "\r\n";
  ConfigureFake(fake, scratch_);
  // The path is quoted because the scratch folder's may contain blanks. The current folder is
  // deliberately not the install folder, so a path resolved against the wrong one shows up.
  StartProgram('"' + app_ + "Quorvane.exe\"", elsewhere_, child_);
}

void QuorvaneTest::ReleaseTheQuery() const { WriteFileBytes(scratch_ + "query-release", ""); }

// True when the window was no longer or not yet visible right after WM_CLOSE was sent; false when
// no window came in time or it was already showing. The loop polls without pausing to catch the
// window early, and the close is sent without waiting for the program to handle it.
bool QuorvaneTest::StartAndCloseBeforeStartup(const std::string& currentImage) {
  StartHidden(currentImage);
  const DWORD id = ::GetProcessId(child_.process.get());
  const ULONGLONG until = ::GetTickCount64() + TestDeadline(20000);
  while (!(window_ = FindProcessWindow(id, kLockScreenFormClass, true)) && ::GetTickCount64() < until) ::Sleep(0);
  if (!window_) return false;
  ::SendNotifyMessageA(window_, WM_CLOSE, 0, 0);
  return !::IsWindowVisible(window_);
}

void QuorvaneTest::WaitForStartup() {
  // The count of excluded pictures comes last, and the list is read while the
  // window answers: a click before it would come while the start-up runs.
  ASSERT_TRUE(WaitUntil([&] { return !TextOf(Item(kFolderEdit)).empty() && !TextOf(Item(kExcludedLabel)).empty(); }))
      << "start-up did not end";
}

void QuorvaneTest::WaitForExit() {
  ASSERT_EQ(child_.Wait(TestDeadline(30000)), WAIT_OBJECT_0) << "the program did not end";
  // Starts as a failure, so that a failed GetExitCodeProcess cannot pass for exit code 0.
  DWORD code = 1;
  ::GetExitCodeProcess(child_.process.get(), &code);
  EXPECT_EQ(code, 0u);
}

// The peak is read before Cancel is clicked, so memory used while closing is not counted.
long long QuorvaneTest::PeakWorkingSetThenCancel() {
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  EXPECT_TRUE(::GetProcessMemoryInfo(child_.process.get(), &memory, sizeof memory));
  PostClick(Item(kCancelButton));
  WaitForExit();
  return static_cast<long long>(memory.PeakWorkingSetSize);
}

RECT QuorvaneTest::Frame() const {
  RECT frame{};
  ::GetWindowRect(window_, &frame);
  return frame;
}

HWND QuorvaneTest::ProcessWindow(const char* className) const {
  return WaitForProcessWindow(::GetProcessId(child_.process.get()), className);
}

void QuorvaneTest::ChooseFile(const std::string& path) {
  const HWND dialog = ProcessWindow("#32770");
  ASSERT_NE(dialog, nullptr) << "no file dialog";
  HWND name = FindControl(dialog, kFileNameBox);
  if (!name) name = FindControl(dialog, kFileNameEdit);
  ASSERT_NE(name, nullptr);
  SetTextOf(name, path);
  ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  // Returns once the dialog is gone, so a caller can go straight on to what the program made of
  // the path.
  ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(dialog); }));
}

std::optional<std::string> QuorvaneTest::DismissMessageBox() const {
  const HWND box = ProcessWindow(kMessageBoxClass);
  if (!box) return std::nullopt;
  // Read before OK is posted, since the text goes with the box.
  const std::string text = TextOf(FindControl(box, kMessageTextId));
  ::PostMessageA(box, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(box); }));
  return text;
}

std::optional<std::string> QuorvaneTest::ChooseRefusedFile(const std::string& path) {
  PostClick(Item(kSelectFileButton));
  ChooseFile(path);
  return DismissMessageBox();
}

testing::AssertionResult QuorvaneTest::PreviewShows(const std::string& shotName, int red, int green, int blue) const {
  const POINT middle = ScreenCentreOf(Item(kScreenImage));
  const std::string shot = TestProgramFolder() + "screenshots\\" + shotName;
  // Kept outside the lambda so that a failure can report the colour in the last screenshot taken.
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

testing::AssertionResult QuorvaneTest::PreviewShows(const std::string& shotName, COLORREF colour) const {
  return PreviewShows(shotName, GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

testing::AssertionResult QuorvaneTest::PreviewSpotsHold(const std::string& shotName,
                                                        const std::vector<PreviewSpot>& spots) const {
  const RECT box = ScreenRectOf(Item(kScreenImage));
  // Spots are fractions of the preview: with left 100 and right 300, x = 0.25 gives 150. An x of 1
  // gives 300, one pixel past the box.
  const auto at = [&](const PreviewSpot& spot) {
    return POINT{box.left + static_cast<LONG>(spot.x * (box.right - box.left)),
                 box.top + static_cast<LONG>(spot.y * (box.bottom - box.top))};
  };
  const std::string shot = TestProgramFolder() + "screenshots\\" + shotName;
  std::string failed;
  const bool shown = WaitForScreen(shot, [&](const DecodedPicture& screen) {
    // Starts afresh for each screenshot: the spots must all hold in the same one, and a failure
    // lists the last one's misses.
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

void QuorvaneTest::SelectInBrowser(HWND browser, const std::string& path) const {
  const HANDLE process = child_.process.get();
  // The message carries a bare pointer that Windows does not translate between processes, so the
  // path, with its closing null, is copied into the program's own memory.
  void* remote = ::VirtualAllocEx(process, nullptr, path.size() + 1, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  ASSERT_NE(remote, nullptr);
  // SendMessage returns after the browser has handled the path, so freeing at the end of the scope
  // is not too early.
  const ScopeExit release([&] { ::VirtualFreeEx(process, remote, 0, MEM_RELEASE); });
  ASSERT_TRUE(::WriteProcessMemory(process, remote, path.c_str(), path.size() + 1, nullptr));
  ::SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(remote));
}

void QuorvaneTest::ExpectRefusal(int boxId, const std::string& text, const std::string& named,
                                 const std::string& says) const {
  const HWND box = ProcessWindow(kMessageBoxClass);
  ASSERT_NE(box, nullptr) << "no message box";
  const std::string message = TextOf(FindControl(box, kMessageTextId));
  if (!named.empty()) {
    EXPECT_NE(message.find('"' + named + '"'), std::string::npos) << message;
  }
  // An empty text is found at position 0, so a caller that gives no wording passes here.
  EXPECT_NE(message.find(says), std::string::npos) << message;
  ::PostMessageA(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }));
  const HWND edit = Item(boxId);
  // The result packs the start in the low word and the end in the high word: 12 characters, all
  // selected, give 0x000C0000.
  const auto selection = static_cast<DWORD>(::SendMessageA(edit, EM_GETSEL, 0, 0));
  EXPECT_EQ(LOWORD(selection), 0);
  EXPECT_EQ(static_cast<std::size_t>(HIWORD(selection)), text.size());
  // GetFocus would see just the calling thread's focus; this asks the thread that owns the
  // program's window.
  GUITHREADINFO thread{};
  thread.cbSize = sizeof thread;
  ASSERT_TRUE(::GetGUIThreadInfo(::GetWindowThreadProcessId(window_, nullptr), &thread));
  EXPECT_EQ(thread.hwndFocus, edit);
  EXPECT_EQ(TextOf(edit), text);
}

TSettings QuorvaneTest::Stored() {
  TSettings settings;
  settings.LoadSettings();
  return settings;
}

void QuorvaneDrawingTest::SetUp() {
  // Has to come first: it sets the folders used below and clears the settings key, which would
  // wipe the values stored at the end.
  QuorvaneTest::SetUp();
  list_ = ExcludedPicturesFile().value_or("");
  ASSERT_FALSE(list_.empty());
  RemoveExcludedPicturesList();
  ASSERT_TRUE(::DeleteFileA((app_ + "PoshWinRT.dll").c_str()));
  UnregisterFakeRuntime();
  RegisterFakeRuntime();
  ConfigureFakeRuntime({.recordFile = runtimeRecord_});
  // The double names the current image to the query alone: a set prints nothing.
  SetEnv("QV_FAKE_ONLY_FOR", "::OriginalImageFile.LocalPath}");
  StoreSetting("Random", DwordValue(1));
  StoreSetting("ImageDir", TextValue(pictures_));
}

void QuorvaneDrawingTest::TearDown() {
  // The base goes first, so that the program is ended before the fakes it uses are taken away.
  QuorvaneTest::TearDown();
  ClearEnv("QV_FAKE_ONLY_FOR");
  ResetFakeRuntime();
  UnregisterFakeRuntime();
  RemoveExcludedPicturesList();
}
