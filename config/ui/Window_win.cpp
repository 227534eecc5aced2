#include "ui/Window.h"

#include <stdexcept>

#include "ui/Application.h"
#include "win/ScopeExit.h"

namespace {

// The message font of the system, as dialogs use it.
HFONT CreateMessageFont() {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  if (!::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return nullptr;
  return ::CreateFontIndirectA(&metrics.lfMessageFont);
}

const char* ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label: return "STATIC";
    case ControlKind::Edit: return "EDIT";
    default: return "BUTTON";
  }
}

DWORD StyleOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label: return SS_LEFT | SS_NOPREFIX;
    case ControlKind::Edit: return WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    case ControlKind::Button: return WS_TABSTOP | BS_PUSHBUTTON;
    case ControlKind::DefaultButton: return WS_TABSTOP | BS_DEFPUSHBUTTON;
    case ControlKind::CheckBox: return WS_TABSTOP | BS_AUTOCHECKBOX;
  }
  return 0;
}

void RegisterClassOnce(const char* className, WNDPROC procedure) {
  WNDCLASSEXA existing{};
  existing.cbSize = sizeof existing;
  const HINSTANCE instance = ::GetModuleHandleA(nullptr);
  if (::GetClassInfoExA(instance, className, &existing)) return;
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = className;
  ::RegisterClassExA(&windowClass);
}

}  // namespace

int ScreenPixelsPerInch() {
  const HDC screen = ::GetDC(nullptr);
  if (!screen) return 96;
  const ScopeExit release([&] { ::ReleaseDC(nullptr, screen); });
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  return dpi > 0 ? dpi : 96;
}

int Scale(int value) { return ::MulDiv(value, ScreenPixelsPerInch(), 96); }

TWindow::~TWindow() {
  if (window_ && ::IsWindow(window_)) {
    ::SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    ::DestroyWindow(window_);
  }
}

std::string TWindow::ControlText(int id) const {
  const HWND control = Control(id);
  std::string text(static_cast<std::size_t>(::GetWindowTextLengthA(control)) + 1, '\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextA(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

void TWindow::Create(const WindowShape& shape, const std::vector<ControlSpec>& layout, HWND owner) {
  RegisterClassOnce(shape.className, &TWindow::WindowProc);
  RECT frame{0, 0, Scale(shape.clientWidth), Scale(shape.clientHeight)};
  ::AdjustWindowRectEx(&frame, shape.style, FALSE, shape.exStyle);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  RECT around{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  if (owner && ::IsWindowVisible(owner)) ::GetWindowRect(owner, &around);
  const int x = around.left + (around.right - around.left - width) / 2;
  const int y = around.top + (around.bottom - around.top - height) / 2;

  // WM_NCCREATE hands the procedure `this` and sets window_.
  ::CreateWindowExA(shape.exStyle, shape.className, shape.caption.c_str(), shape.style, x, y, width, height, owner,
                    nullptr, ::GetModuleHandleA(nullptr), this);
  if (!window_) return;
  font_.reset(CreateMessageFont());
  for (const auto& control : layout) {
    const HWND child = ::CreateWindowExA(
        control.kind == ControlKind::Edit ? WS_EX_CLIENTEDGE : 0, ClassOf(control.kind), control.caption.c_str(),
        WS_CHILD | WS_VISIBLE | StyleOf(control.kind), Scale(control.x), Scale(control.y), Scale(control.width),
        Scale(control.height), window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)),
        ::GetModuleHandleA(nullptr), nullptr);
    if (child && font_) ::SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  }
}

LRESULT TWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcA(window_, message, wParam, lParam);
}

LRESULT TWindow::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_CLOSE:
      if (OnClose()) ::DestroyWindow(window_);
      return 0;
    default: return OnMessage(message, wParam, lParam);
  }
}

LRESULT CALLBACK TWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* created = static_cast<TWindow*>(reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams);
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    created->window_ = window;
  }
  auto* self = reinterpret_cast<TWindow*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!self) return ::DefWindowProcA(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    return ::DefWindowProcA(window, message, wParam, lParam);
  }
  // An exception must not unwind through Windows' own frames: the 32-bit
  // build's unwinder cannot cross them.
  try {
    return self->Dispatch(message, wParam, lParam);
  } catch (const std::exception& error) {
    TApplication::Instance().ShowException(error);
  } catch (...) {
    TApplication::Instance().ShowException(std::runtime_error("Unexpected error"));
  }
  return 0;
}

int TModalWindow::ShowModal() {
  const HWND owner = ::GetWindow(Handle(), GW_OWNER);
  const bool ownerWasEnabled = owner && ::IsWindowEnabled(owner);
  if (ownerWasEnabled) ::EnableWindow(owner, FALSE);
  ::ShowWindow(Handle(), SW_SHOW);
  ::SetForegroundWindow(Handle());
  ended_ = false;
  result_ = IDCANCEL;
  MSG message;
  while (!ended_ && Handle()) {
    const BOOL got = ::GetMessageA(&message, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) ::PostQuitMessage(static_cast<int>(message.wParam));  // for the loop outside
      break;
    }
    if (!::IsDialogMessageA(Handle(), &message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageA(&message);
    }
  }
  if (ownerWasEnabled) ::EnableWindow(owner, TRUE);
  if (Handle()) ::ShowWindow(Handle(), SW_HIDE);
  if (owner) ::SetActiveWindow(owner);
  return result_;
}

void TModalWindow::EndModal(int result) {
  result_ = result;
  ended_ = true;
}

bool TModalWindow::OnClose() {
  EndModal(IDCANCEL);
  return false;
}
