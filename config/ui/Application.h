#pragma once
// The application object: the program's title, its main window and, while
// there is none, a hidden window that owns its boxes and dialogs.

#include <windows.h>

#include <exception>
#include <stdexcept>
#include <string>

#include "win/UniqueHandle.h"

class TApplication {
 public:
  static TApplication& Instance();

  const std::string& Title() const { return title_; }
  HWND MainWindow() const { return mainWindow_; }
  // The configuration window registers itself when it is created, and leaves when destroyed.
  void SetMainWindow(HWND window) { mainWindow_ = window; }
  // Created on first use.
  HWND HiddenWindow();
  // What owns a box or dialog: the main window if there is one, else the hidden window.
  HWND DialogOwner();

  // The cursor shown over all the program's windows while work goes on (an
  // hourglass); none: each window's own.
  HCURSOR ScreenCursor() const { return screenCursor_; }
  void SetScreenCursor(HCURSOR cursor);

  // Shows an error that no handler caught, as a box with its text.
  void ShowException(const std::exception& error);

 private:
  TApplication() = default;
  std::string title_ = "Quorvane";
  HWND mainWindow_ = nullptr;
  HCURSOR screenCursor_ = nullptr;
  UniqueWindow hidden_;
};

// The hourglass over all the program's windows for the life of the object.
class WaitCursor {
 public:
  WaitCursor() : previous_(TApplication::Instance().ScreenCursor()) {
    TApplication::Instance().SetScreenCursor(::LoadCursorA(nullptr, IDC_WAIT));
  }
  ~WaitCursor() { TApplication::Instance().SetScreenCursor(previous_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR previous_;
};

// The one boundary of the window's code: runs `action` and shows what escapes
// it as the application's error box. Every entry from Windows (a window or
// dialog procedure, a handler) goes through it: no exception may unwind
// through Windows' own frames, which the 32-bit build's unwinder cannot cross.
template <typename Action>
void ShowingExceptions(Action&& action) {
  try {
    action();
  } catch (const std::exception& error) {
    TApplication::Instance().ShowException(error);
  } catch (...) {
    TApplication::Instance().ShowException(std::runtime_error("Unexpected error"));
  }
}
