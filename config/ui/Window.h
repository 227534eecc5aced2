#pragma once
// Our window layer: a window is a class with member handlers behind one
// window procedure, and its controls are a table. The procedure is also where
// exceptions stop: none crosses back into Windows.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/Layout.h"
#include "win/UniqueHandle.h"

struct WindowShape {
  const char* className;
  std::string caption;
  int clientWidth;  // at 96 dpi
  int clientHeight;
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
  // No face: the system's message font.
  FontChoice font{};
  // At the system's default place rather than centred over the owner.
  bool defaultPlace = false;
  // The class icon's resource name, for the taskbar; none when null.
  const char* icon = nullptr;
};

// The system's message font, as dialogs use it; none where the system does not
// say which.
HFONT CreateMessageFont(bool underline = false);

// The rectangle DrawTextA gives `text` from `bounds` with DT_CALCRECT and
// `format`, in `font` (none: the device context's own) on `window`'s device
// context (none: the screen's); nothing where there is no device context.
std::optional<RECT> MeasuredText(HWND window, HGDIOBJ font, const std::string& text, UINT format, RECT bounds = {});

// Notification codes a Link control sends in WM_COMMAND.
inline constexpr int kLinkMouseDown = 0x4001;
inline constexpr int kLinkMouseEnter = 0x4002;
inline constexpr int kLinkMouseLeave = 0x4003;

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
  // Any control of the table, also one inside a panel.
  HWND Control(int id) const;
  std::string ControlText(int id) const;
  void SetControlText(int id, const std::string& text);
  // A drop-down's items, replaced, with the one at `selected` chosen.
  void SetDropDownItems(int id, const std::vector<std::string>& items, int selected);
  // The drop-down's chosen item; -1 where none is.
  int DropDownSelection(int id) const;
  // The control's font in plain style or underlined.
  void SetControlUnderline(int id, bool underline);
  // The window's own font, in which its controls' captions are drawn.
  HFONT WindowFont() { return FontFor({}); }

 protected:
  // Creates the window with its controls, centred over its owner (or the
  // screen) unless the shape asks for the system's default place.
  void Create(const WindowShape& shape, const std::vector<ControlSpec>& layout, HWND owner);

  // The handlers; anything they raise is shown in a box.
  virtual void OnCommand(int /*id*/, int /*code*/) {}
  virtual bool OnClose() { return true; }  // false keeps the window open
  virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

  struct Placed {
    int id;
    ControlKind kind;
    HWND handle;
    FontChoice font;  // as scaled for the screen
  };
  // The table's control with this identifier, or null.
  const Placed* PlacedControl(int id) const;
  HFONT FontFor(const FontChoice& font, bool underline = false);
  void CreateControl(const ControlSpec& control, int dpi);
  LRESULT LinkColours(HDC dc);

  HWND window_ = nullptr;
  FontChoice windowFont_;
  std::vector<Placed> controls_;
  struct OwnedFont {
    FontChoice font;
    bool underline;
    UniqueGdiObject handle;
  };
  std::vector<OwnedFont> fonts_;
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
