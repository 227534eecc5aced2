#pragma once
// Our window layer: a window is a class with member handlers behind one
// window procedure, and its controls are a table. The procedure is also where
// exceptions stop: none crosses back into Windows.

#include <windows.h>

#include <string>
#include <vector>

#include "win/UniqueHandle.h"

enum class ControlKind { Label, Edit, Button, DefaultButton, CheckBox };

// One control: its kind, identifier, place and size in dialog units of 96 dpi
// (scaled to the screen), and caption. Tab order is the order in the table.
struct ControlSpec {
  ControlKind kind;
  int id;
  int x, y, width, height;
  std::string caption;
};

struct WindowShape {
  const char* className;
  std::string caption;
  int clientWidth;  // at 96 dpi
  int clientHeight;
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
};

// Pixels per logical inch of the screen; 96 is 100 %.
int ScreenPixelsPerInch();
int Scale(int value);

class TWindow {
 public:
  TWindow() = default;
  virtual ~TWindow();
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  HWND Handle() const { return window_; }
  HWND Control(int id) const { return ::GetDlgItem(window_, id); }
  std::string ControlText(int id) const;

 protected:
  // Creates the window, centred over its owner (or the screen), with the controls.
  void Create(const WindowShape& shape, const std::vector<ControlSpec>& layout, HWND owner);

  // The handlers; anything they raise is shown in a box.
  virtual void OnCommand(int /*id*/, int /*code*/) {}
  virtual bool OnClose() { return true; }  // false keeps the window open
  virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  UniqueGdiObject font_;
};

// A window shown modally: its owner is disabled and a message loop runs
// until EndModal.
class TModalWindow : public TWindow {
 public:
  // The value given to EndModal, or IDCANCEL when the window was closed.
  int ShowModal();

 protected:
  void EndModal(int result);
  bool OnClose() override;

 private:
  int result_ = 0;
  bool ended_ = false;
};
