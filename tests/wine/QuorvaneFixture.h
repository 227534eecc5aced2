#pragma once
// The configuration program end to end: the real Quorvane.exe in an install
// folder of its own, started from another folder, driven from outside, with
// the PowerShell double, Wine's registry and Wine's Task Scheduler. The
// fixture and the helpers that the Quorvane*Test.cpp files share.

#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "WindowDriver.h"
#include "settings/Settings.h"

// Where Wine's Task Scheduler keeps the task or the task folder of this path.
std::string StoredTask(const std::string& path);
std::string Upper(std::string text);
// A 96 x 60 JPEG of one colour.
void WriteJpeg(const std::string& path, int red, int green, int blue);

class QuorvaneTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the program with the double answering `currentImage` to the query,
  // and waits for its window. A query `held` answers only once the test calls
  // ReleaseTheQuery(), so that the test acts while it runs, however slow the machine.
  enum class Query { Answered, Held };
  void Start(const std::string& currentImage, Query query = Query::Answered);
  void StartHidden(const std::string& currentImage, Query query = Query::Answered);
  void ReleaseTheQuery() const;
  // Starts the program and sends it WM_CLOSE, as another program or "End
  // task" does, while its window is still hidden: the close waits in the queue
  // as a sent message, which is handled ahead of the posted WM_APPSTARTUP.
  // False when the window was shown first, and the close came too late.
  bool StartAndCloseBeforeStartup(const std::string& currentImage);
  // The start-up has run once the folder box shows a folder and the count of
  // excluded pictures is shown.
  void WaitForStartup();
  void WaitForExit();
  // The running program's peak working set in bytes (0 where it cannot be
  // had); the program is then cancelled, and its end waited for.
  long long PeakWorkingSetThenCancel();

  HWND Item(int id) const { return FindControl(window_, id); }
  bool Enabled(int id) const { return ::IsWindowEnabled(Item(id)) != FALSE; }
  RECT Frame() const;
  HWND ProcessWindow(const char* className) const;
  // Chooses a file in the open dialog that a click has opened.
  void ChooseFile(const std::string& path);
  // The message box the program shows: its text, once dismissed; nothing
  // where none came.
  std::optional<std::string> DismissMessageBox() const;
  // The same for a failure's message: "(no message box)" where none came.
  std::string DismissMessage() const { return DismissMessageBox().value_or("(no message box)"); }
  // Chooses `path` through "Select File", which the program refuses: the
  // text of the message box it shows, once dismissed; nothing where none came.
  std::optional<std::string> ChooseRefusedFile(const std::string& path);

  // Whether the middle of the picture box shows this colour, waiting for the
  // window to paint it; a failure says what the last screenshot showed there.
  testing::AssertionResult PreviewShows(const std::string& shotName, int red, int green, int blue) const;
  testing::AssertionResult PreviewShows(const std::string& shotName, COLORREF colour) const;

  // Points of the picture box, as shares of its width and height, and what
  // each must show; waits for all to hold at once.
  struct PreviewSpot {
    double x, y;
    const char* what;
    std::function<bool(const std::array<int, 4>&)> holds;
  };
  testing::AssertionResult PreviewSpotsHold(const std::string& shotName, const std::vector<PreviewSpot>& spots) const;

  // Selects a folder in the program's folder browser, as a click would: the
  // path is written into the program's memory for the browser to read.
  void SelectInBrowser(HWND browser, const std::string& path) const;

  // Save && Exit refused the text of box `boxId`: a message names `named` in
  // quotes (unless empty) and says `says` (unless empty) and, once dismissed,
  // the window stays with `text` selected whole in the focused box.
  void ExpectRefusal(int boxId, const std::string& text, const std::string& named, const std::string& says = {}) const;

  std::string Record() const { return scratch_ + "powershell-runs.txt"; }
  void ForgetRuns() const { ::DeleteFileA(Record().c_str()); }
  std::vector<FakeRun> PowerShellRuns() const { return ReadFakeRuns(Record()); }
  static TSettings Stored();

  std::string scratch_, app_, elsewhere_, pictures_, user_;
  Child child_;
  HWND window_ = nullptr;
};

// The window's draws through the test Runtime: in the 64-bit quorshift by its
// own call, in the 32-bit one on 64-bit Windows by the 64-bit PowerShell.
// Random images saved on for the pictures folder, which each test fills; no
// list of excluded pictures before or after.
class QuorvaneDrawingTest : public QuorvaneTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The pictures set, in order, as the Runtime or the 64-bit PowerShell got them.
  std::vector<std::string> ImagesSet() const { return ImagesSetThroughTheRuntime(runtimeRecord_, Record()); }

  std::string runtimeRecord_ = ScratchFolder("quorvane") + "runtime.txt";
  // Where the list of excluded pictures is kept.
  std::string list_;
};
