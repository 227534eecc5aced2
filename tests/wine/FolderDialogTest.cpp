#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "FolderDialog.h"
#include "ScreenCheck.h"
#include "TestSupport.h"
#include "WindowDriver.h"
#include "ui/Dialogs.h"
#include "win/WinError.h"

namespace {

// A visible top-level window of this process of one class, other than `other`.
HWND WaitForOwnWindow(const char* className, HWND other = nullptr) {
  return WaitForProcessWindow(::GetCurrentProcessId(), className, TestDeadline(10000), other);
}

std::string WindowText(HWND window) {
  char text[512] = {};
  ::GetWindowTextA(window, text, sizeof text);
  return text;
}

std::wstring WideWindowText(HWND window) {
  wchar_t text[512] = {};
  ::GetWindowTextW(window, text, 512);
  return text;
}

// A child of the browser whose text is exactly `text`.
struct TextSearch {
  const std::string& text;
  HWND found;
};

BOOL CALLBACK MatchText(HWND child, LPARAM data) {
  auto* s = reinterpret_cast<TextSearch*>(data);
  if (WindowText(child) == s->text) {
    s->found = child;
    return FALSE;
  }
  return TRUE;
}

HWND ChildWithText(HWND dialog, const std::string& text) {
  TextSearch search{text, nullptr};
  ::EnumChildWindows(dialog, &MatchText, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The browser's selection as its events report it. Wine fills the tree after
// the browser shows, so the driver waits for the selection before it acts.
std::string WithoutTrailingBackslash(std::string path) {
  if (path.size() > 3 && path.back() == '\\') path.pop_back();  // Wine gives special folders one
  return path;
}

class Selection {
 public:
  void Watch(TFolderDialog& dialog) {
    dialog.OnSelChanged = [this](TFolderDialog&, HWND, LPCITEMIDLIST, const std::string& path, std::uint32_t) {
      const std::lock_guard<std::mutex> lock(mutex_);
      path_ = WithoutTrailingBackslash(path);
    };
  }
  bool WaitFor(const std::string& path, DWORD milliseconds = TestDeadline(10000)) {
    return WaitUntil(
        [&] {
          const std::lock_guard<std::mutex> lock(mutex_);
          return path_ == path;
        },
        milliseconds);
  }
  // Wine's browser now and then drops the selection it is asked for while it
  // opens (it then reports no selection at all), and on a loaded machine it
  // may drop the next one too while it still fills its tree: the driver asks
  // again every few seconds, as a user would click the folder, until the
  // deadline, and says so.
  bool WaitForOrSelect(HWND browser, const std::string& path) {
    const ULONGLONG deadline = ::GetTickCount64() + TestDeadline(20000);
    while (!WaitFor(path, 3000)) {
      if (::GetTickCount64() >= deadline) return false;
      std::printf("the browser dropped the selection of %s; selecting it again\n", path.c_str());
      ::SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(path.c_str()));
    }
    return true;
  }

 private:
  std::mutex mutex_;
  std::string path_;
};

// Drives the modal browser from a second thread, as a user would, while the
// test's thread waits in Execute. The driver's findings are checked after.
class Driver {
 public:
  explicit Driver(std::function<void()> steps) : thread_([this, steps] { steps(); }) {}
  ~Driver() { thread_.join(); }

 private:
  std::thread thread_;
};

// Answers the prompt that the browser's own button opens with `name`: the
// prompt's caption, or nothing where no prompt came.
std::optional<std::string> AnswerThePrompt(const char* name) {
  const HWND prompt = WaitForOwnWindow(kInputBoxClass);
  if (!prompt) return std::nullopt;
  const std::string caption = WindowText(prompt);
  ::SendMessageA(::GetDlgItem(prompt, kInputBoxEditId), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name));
  ::PostMessageA(prompt, WM_COMMAND, IDOK, 0);
  return caption;
}

// Whether a browser came back in place of `browser` and selected `path`; it
// is then closed with `command`.
bool ReopenedOn(Selection& selection, HWND browser, const std::string& path, WPARAM command) {
  const HWND again = WaitForOwnWindow("#32770", browser);
  const bool reopened = again != nullptr && selection.WaitForOrSelect(again, path);
  if (again) ::PostMessageA(again, WM_COMMAND, command, 0);
  return reopened;
}

class FolderDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(::GetEnvironmentVariableA("DISPLAY", nullptr, 0) > 0) << "needs a display: scripts/test.sh starts Xvfb";
    MakeFolders(start_);
  }

  // The classic browser with the class's own button, on the start folder,
  // its selection watched.
  void ReadyWithTheOwnButton(TFolderDialog& dialog, Selection& selection) const {
    dialog.Options = foStatusText | foShareable;
    dialog.Directory = start_;
    selection.Watch(dialog);
  }

  const std::string scratch_ = ScratchFolder("folder-dialog");
  const std::string start_ = scratch_ + "Pictures";
};

TEST_F(FolderDialogTest, ConfirmingGivesTheSelectedFolderAndTheBrowserIsCentred) {
  TFolderDialog dialog;
  dialog.Options = foStatusText | foNoNewFolderButton | foShareable;  // as the configuration window sets it
  dialog.Directory = start_;
  Selection selection;
  selection.Watch(dialog);
  RECT place{};
  HWND ownButton = nullptr;
  bool found = false;
  {
    Driver driver([&] {
      const HWND browser = WaitForOwnWindow("#32770");
      found = browser != nullptr && selection.WaitForOrSelect(browser, start_);
      if (!browser) return;
      ::GetWindowRect(browser, &place);
      ownButton = ::GetDlgItem(browser, 255);
      ::PostMessageA(browser, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(dialog.Execute());
  }
  ASSERT_TRUE(found) << "no browser appeared, or it never selected " << start_;
  EXPECT_EQ(dialog.Directory, start_);
  EXPECT_EQ(ownButton, nullptr) << "foNoNewFolderButton asks for none";
  const int width = place.right - place.left, height = place.bottom - place.top;
  EXPECT_EQ(place.left, ::GetSystemMetrics(SM_CXSCREEN) / 2 - width / 2);
  EXPECT_EQ(place.top, ::GetSystemMetrics(SM_CYSCREEN) / 2 - height / 2);
  EXPECT_EQ(dialog.SpecialFolder, -1);
}

TEST_F(FolderDialogTest, CancellingKeepsTheDirectory) {
  TFolderDialog dialog;
  dialog.Options = foStatusText | foNoNewFolderButton | foShareable;
  dialog.Directory = start_;
  {
    Driver driver([] {
      if (const HWND browser = WaitForOwnWindow("#32770")) ::PostMessageA(browser, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(dialog.Execute());
  }
  EXPECT_EQ(dialog.Directory, start_);
}

// The classic browser with the class's own button: a name typed into its
// prompt becomes a folder, missing parents included, and the browser comes
// back on it.
TEST_F(FolderDialogTest, TheOwnButtonMakesANestedFolderAndReopensOnIt) {
  TFolderDialog dialog;
  Selection selection;
  ReadyWithTheOwnButton(dialog, selection);
  std::string caption, prompted;
  bool painted = false, reopened = false;
  {
    Driver driver([&] {
      const HWND browser = WaitForOwnWindow("#32770");
      if (!browser || !selection.WaitForOrSelect(browser, start_)) return;
      const HWND button = ::GetDlgItem(browser, 255);
      caption = WindowText(button);
      const RECT buttonOnScreen = ScreenRectOf(button);
      painted = WaitForScreen(TestProgramFolder() + "screenshots\\folder-dialog-own-button.png",
                              [&](const DecodedPicture& screen) {
                                return HasInk(screen, buttonOnScreen, ::GetSysColor(COLOR_BTNFACE));
                              });
      ::PostMessageA(browser, WM_COMMAND, MAKEWPARAM(255, BN_CLICKED), reinterpret_cast<LPARAM>(button));
      const auto prompt = AnswerThePrompt("Made\\Deeper");
      if (!prompt) return;
      prompted = *prompt;
      reopened = ReopenedOn(selection, browser, start_ + "\\Made\\Deeper", IDOK);
    });
    EXPECT_TRUE(dialog.Execute());
  }
  EXPECT_EQ(caption, "New folder");
  EXPECT_TRUE(painted) << "the button's caption never showed";
  EXPECT_EQ(prompted, "New folder");
  EXPECT_TRUE(reopened);
  EXPECT_TRUE(PathExists(start_ + "\\Made\\Deeper"));
  EXPECT_EQ(dialog.Directory, start_ + "\\Made\\Deeper");
}

// A special folder wins over Directory; found again after the choice only when asked.
TEST_F(FolderDialogTest, ASpecialFolderIsSelectedAndFoundAgain) {
  char documents[MAX_PATH] = {};
  ASSERT_EQ(::SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, 0, documents), S_OK);
  for (const bool find : {false, true}) {
    TFolderDialog dialog;
    dialog.Options = foStatusText | foNoNewFolderButton | foShareable;
    dialog.Directory = start_;
    dialog.SpecialFolder = CSIDL_PERSONAL;
    dialog.FindSpecialFolder = find;
    Selection selection;
    selection.Watch(dialog);
    bool selected = false;
    {
      Driver driver([&] {
        const HWND browser = WaitForOwnWindow("#32770");
        if (!browser) return;
        selected = selection.WaitFor(documents);
        ::PostMessageA(browser, WM_COMMAND, IDOK, 0);
      });
      EXPECT_TRUE(dialog.Execute());
    }
    EXPECT_TRUE(selected) << "the browser did not open on " << documents;
    EXPECT_EQ(WithoutTrailingBackslash(dialog.Directory), documents);
    EXPECT_EQ(dialog.SpecialFolder, find ? CSIDL_PERSONAL : -1) << find;
  }
}

// A name that cannot be a folder: the system's message for error 82 in our
// box, and the browser comes back on the folder that was selected.
TEST_F(FolderDialogTest, AFolderThatCannotBeMadeIsReported) {
  TFolderDialog dialog;
  Selection selection;
  ReadyWithTheOwnButton(dialog, selection);
  std::string message;
  bool reopened = false;
  {
    Driver driver([&] {
      const HWND browser = WaitForOwnWindow("#32770");
      if (!browser || !selection.WaitForOrSelect(browser, start_)) return;
      ::PostMessageA(browser, WM_COMMAND, MAKEWPARAM(255, BN_CLICKED), 0);
      if (!AnswerThePrompt("a|b")) return;
      if (const HWND box = WaitForOwnWindow(kMessageBoxClass)) {
        message = WindowText(::GetDlgItem(box, kMessageTextId));
        ::PostMessageA(box, WM_COMMAND, IDOK, 0);
      }
      reopened = ReopenedOn(selection, browser, start_, IDCANCEL);
    });
    EXPECT_FALSE(dialog.Execute());
  }
  std::string expected = SystemErrorMessage(ERROR_CANNOT_MAKE);
  while (!expected.empty() && expected.back() == '.') expected.pop_back();
  EXPECT_EQ(message, expected);
  EXPECT_TRUE(reopened);
  EXPECT_EQ(dialog.Directory, start_);
  EXPECT_TRUE(dialog.PendingPath.empty());
}

// A thread already in the multithreaded apartment keeps its COM when a picker
// comes and goes: the picker's own initialisation failed, so it must not undo one.
TEST(FolderDialogComTest, APickerLeavesTheThreadsComAsItFoundIt) {
  std::thread([] {
    ASSERT_EQ(::CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    { TFolderDialog dialog; }
    EXPECT_EQ(::CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE) << "COM was uninitialised under the thread";
    ::CoUninitialize();
    ::CoUninitialize();
  }).join();
}

// Run in a German and a Polish locale: the captions reach the browser as the
// bytes of each language's code page, and show as the right letters.
void ExpectCaptionsShown(const std::string& title, const std::wstring& wideTitle, const std::string& button) {
  TFolderDialog dialog;
  dialog.Options = foStatusText | foShareable;
  dialog.Directory = "C:\\";
  std::string shownButton;
  std::wstring shownTitle;
  bool titleFound = false;
  {
    Driver driver([&] {
      const HWND browser = WaitForOwnWindow("#32770");
      if (!browser) return;
      shownButton = WindowText(::GetDlgItem(browser, 255));
      if (const HWND label = ChildWithText(browser, title)) {
        titleFound = true;
        shownTitle = WideWindowText(label);
      }
      ::PostMessageA(browser, WM_COMMAND, IDCANCEL, 0);
    });
    dialog.Execute();
  }
  EXPECT_TRUE(titleFound) << "no control shows the title";
  EXPECT_EQ(shownTitle, wideTitle);
  EXPECT_EQ(shownButton, button);
}

TEST_F(FolderDialogTest, GermanLocaleCaptions) {
  ASSERT_EQ(TFolderDialog().LanguageId(), "0407") << "run with LC_ALL=de_DE.UTF-8 and LOCPATH set";
  ASSERT_EQ(::GetACP(), 1252u);
  ExpectCaptionsShown("Ausgew\xE4hlter Ordner:", L"Ausgew\x00E4hlter Ordner:", "Neuer Ordner");
}

TEST_F(FolderDialogTest, PolishLocaleCaptions) {
  ASSERT_EQ(TFolderDialog().LanguageId(), "0415") << "run with LC_ALL=pl_PL.UTF-8 and LOCPATH set";
  ASSERT_EQ(::GetACP(), 1250u);
  ExpectCaptionsShown("Bie\xBF\xB9\x63y folder", L"Bie\x017C\x0105\x0063y folder", "Nowy folder");
}

}  // namespace
