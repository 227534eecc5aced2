#include "ui/Window.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "ScopeExit.h"
#include "geometry/Centring.h"
#include "ui/Application.h"

namespace {

constexpr const char* kPanelClass = "QuorvanePanel";

// The system's message font, as dialogs use it, or `choice`.
HFONT CreateChosenFont(const FontChoice& choice, bool underline) {
  if (choice.face.empty()) return CreateMessageFont(underline);
  return ::CreateFontA(choice.height, 0, 0, 0, FW_NORMAL, FALSE, underline, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, choice.face.c_str());
}

const char* ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::Edit: return "EDIT";
    case ControlKind::Button:
    case ControlKind::DefaultButton:
    case ControlKind::CheckBox: return "BUTTON";
    case ControlKind::Panel: return kPanelClass;
    case ControlKind::DropDown: return "COMBOBOX";
    default: return "STATIC";
  }
}

DWORD StyleOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label: return SS_LEFT | SS_NOPREFIX;
    case ControlKind::Edit: return WS_TABSTOP | ES_AUTOHSCROLL;
    case ControlKind::Button: return WS_TABSTOP | BS_PUSHBUTTON;
    case ControlKind::DefaultButton: return WS_TABSTOP | BS_DEFPUSHBUTTON;
    case ControlKind::CheckBox: return WS_TABSTOP | BS_AUTOCHECKBOX;
    case ControlKind::Panel: return WS_CLIPCHILDREN;
    case ControlKind::Image: return SS_OWNERDRAW | SS_NOTIFY;
    case ControlKind::Link: return SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY;  // one line, never wrapped
    case ControlKind::DropDown: return WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
  }
  return 0;
}

void RegisterClassOnce(const char* className, WNDPROC procedure, const char* icon = nullptr) {
  WNDCLASSEXA existing{};
  existing.cbSize = sizeof existing;
  const HINSTANCE instance = ::GetModuleHandleA(nullptr);
  // A second window of the same class finds it registered and returns here, so the procedure and
  // icon of the first registration stay in force.
  if (::GetClassInfoExA(instance, className, &existing)) return;
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  // Windows takes a system colour as a class brush only when 1 is added to its index.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = className;
  if (icon) windowClass.hIcon = ::LoadIconA(instance, icon);
  ::RegisterClassExA(&windowClass);
}

// A raised outer bevel, one pixel of border and a lowered inner bevel; what
// its controls report goes on to the window.
LRESULT CALLBACK PanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC dc = ::BeginPaint(panel, &paint);
      RECT box;
      ::GetClientRect(panel, &box);
      ::DrawEdge(dc, &box, BDR_RAISEDOUTER, BF_RECT);
      ::InflateRect(&box, -2, -2);
      ::DrawEdge(dc, &box, BDR_SUNKENOUTER, BF_RECT);
      ::EndPaint(panel, &paint);
      return 0;
    }
    case WM_COMMAND:
    case WM_DRAWITEM:
    // Controls report to their direct parent, which here is the panel, so without this their
    // clicks, drawing and colours would never reach the window's handlers. The result is passed
    // back because a colour message answers with a brush.
    case WM_CTLCOLORSTATIC: return ::SendMessageA(::GetParent(panel), message, wParam, lParam);
    default: return ::DefWindowProcA(panel, message, wParam, lParam);
  }
}

// Packs the identifier and code as a standard control does, so a link's events arrive in
// OnCommand(id, code) like a button's click.
void NotifyParent(HWND control, int code) {
  ::SendMessageA(::GetParent(control), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(control), code),
                 reinterpret_cast<LPARAM>(control));
}

// The reference data tells whether the pointer is over the link.
LRESULT CALLBACK LinkProc(HWND link, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR inside) {
  switch (message) {
    case WM_MOUSEMOVE:
      if (!inside) {
        // Windows sends WM_MOUSELEAVE once for each request, so it is asked for anew at each
        // entry. Setting the subclass again with the same procedure and identifier only replaces
        // the reference data; it is set before the parent is told, so that a move handled
        // meanwhile does not report a second entry.
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, link, 0};
        ::TrackMouseEvent(&track);
        ::SetWindowSubclass(link, &LinkProc, id, 1);
        NotifyParent(link, kLinkMouseEnter);
      }
      break;
    case WM_MOUSELEAVE:
      ::SetWindowSubclass(link, &LinkProc, id, 0);
      NotifyParent(link, kLinkMouseLeave);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: NotifyParent(link, kLinkMouseDown); return 0;
    case WM_SETCURSOR:
      // The window may show another cursor over all of it (an hourglass).
      if (::SendMessageA(::GetParent(link), WM_SETCURSOR, wParam, lParam)) return TRUE;
      ::SetCursor(::LoadCursorA(nullptr, IDC_HAND));
      return TRUE;
    // A subclass must be removed before its window is gone; the message still goes on to the
    // default handling.
    case WM_NCDESTROY: ::RemoveWindowSubclass(link, &LinkProc, id); break;
  }
  return ::DefSubclassProc(link, message, wParam, lParam);
}

}  // namespace

HFONT CreateMessageFont(bool underline) {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  if (!::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return nullptr;
  metrics.lfMessageFont.lfUnderline = underline;
  return ::CreateFontIndirectA(&metrics.lfMessageFont);
}

std::optional<RECT> MeasuredText(HWND window, HGDIOBJ font, const std::string& text, UINT format, RECT bounds) {
  const HDC dc = ::GetDC(window);
  if (!dc) return std::nullopt;
  const ScopeExit release([&] { ::ReleaseDC(window, dc); });
  const HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
  ::DrawTextA(dc, text.c_str(), -1, &bounds, DT_CALCRECT | format);
  if (old) ::SelectObject(dc, old);
  return bounds;
}

int ScreenPixelsPerInch() {
  const HDC screen = ::GetDC(nullptr);
  if (!screen) return 96;
  const ScopeExit release([&] { ::ReleaseDC(nullptr, screen); });
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  return dpi > 0 ? dpi : 96;
}

int Scale(int value) { return ::MulDiv(value, ScreenPixelsPerInch(), 96); }

// The derived part of the object is already destroyed here. Clearing the pointer first sends the
// messages of DestroyWindow to the default procedure instead of to handlers of a half-destroyed
// object. The fonts, being members, are deleted only after this body, when no control uses them
// any more.
TWindow::~TWindow() {
  if (window_ && ::IsWindow(window_)) {
    ::SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    ::DestroyWindow(window_);
  }
}

const TWindow::Placed* TWindow::PlacedControl(int id) const {
  const auto found = std::find_if(controls_.begin(), controls_.end(), [id](const Placed& c) { return c.id == id; });
  return found == controls_.end() ? nullptr : &*found;
}

HWND TWindow::Control(int id) const {
  const Placed* placed = PlacedControl(id);
  // GetDlgItem sees direct children only, so the table is searched first to find controls inside
  // panels.
  return placed ? placed->handle : ::GetDlgItem(window_, id);
}

std::string TWindow::ControlText(int id) const {
  const HWND control = Control(id);
  // One byte more for the terminator; the reported length may exceed the real one, so the text is
  // then cut to the number of characters copied.
  std::string text(static_cast<std::size_t>(::GetWindowTextLengthA(control)) + 1, '\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextA(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

void TWindow::SetControlText(int id, const std::string& text) { ::SetWindowTextA(Control(id), text.c_str()); }

void TWindow::SetDropDownItems(int id, const std::vector<std::string>& items, int selected) {
  const HWND box = Control(id);
  ::SendMessageA(box, CB_RESETCONTENT, 0, 0);
  for (const std::string& item : items) ::SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  ::SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

int TWindow::DropDownSelection(int id) const {
  const LRESULT selected = ::SendMessageA(Control(id), CB_GETCURSEL, 0, 0);
  return selected == CB_ERR ? -1 : static_cast<int>(selected);
}

// Creates each combination of font and underline once and keeps it. WM_SETFONT does not hand over
// ownership, so a font must live as long as the controls showing it. A choice without a face means
// the window's font, and its height is then ignored. A failed creation is kept as null and not
// tried again.
HFONT TWindow::FontFor(const FontChoice& font, bool underline) {
  const FontChoice& choice = font.face.empty() ? windowFont_ : font;
  for (const auto& owned : fonts_) {
    if (owned.font == choice && owned.underline == underline) return static_cast<HFONT>(owned.handle.get());
  }
  fonts_.push_back({choice, underline, UniqueGdiObject(CreateChosenFont(choice, underline))});
  return static_cast<HFONT>(fonts_.back().handle.get());
}

void TWindow::SetControlUnderline(int id, bool underline) {
  const Placed* placed = PlacedControl(id);
  if (!placed) return;
  if (const HFONT font = FontFor(placed->font, underline)) {
    ::SendMessageA(placed->handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
}

void TWindow::CreateControl(const ControlSpec& unscaled, int dpi) {
  const ControlSpec control = ScaledControl(unscaled, dpi);
  if (control.kind == ControlKind::Panel) RegisterClassOnce(kPanelClass, &PanelProc);
  // A panel must stand before its controls in the table: its handle is looked up here, and a child
  // window cannot be created without a parent.
  const HWND parent = control.parent ? Control(control.parent) : window_;
  const HWND child = ::CreateWindowExA(
      control.kind == ControlKind::Edit ? WS_EX_CLIENTEDGE : 0, ClassOf(control.kind), control.caption.c_str(),
      WS_CHILD | WS_VISIBLE | StyleOf(control.kind), control.x, control.y, control.width, control.height, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), ::GetModuleHandleA(nullptr), nullptr);
  // A control that could not be created is left out of the table, and the rest of the window is
  // still built.
  if (!child) return;
  controls_.push_back({control.id, control.kind, child, control.font});
  if (control.kind == ControlKind::Link) ::SetWindowSubclass(child, &LinkProc, 1, 0);
  if (const HFONT font = FontFor(control.font)) {
    ::SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
}

void TWindow::Create(const WindowShape& shape, const std::vector<ControlSpec>& layout, HWND owner) {
  RegisterClassOnce(shape.className, &TWindow::WindowProc, shape.icon);
  const int dpi = ScreenPixelsPerInch();
  RECT frame{0, 0, ScaleToDpi(shape.clientWidth, dpi), ScaleToDpi(shape.clientHeight, dpi)};
  ::AdjustWindowRectEx(&frame, shape.style, FALSE, shape.exStyle);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  int x = CW_USEDEFAULT;
  int y = CW_USEDEFAULT;
  if (!shape.defaultPlace) {
    RECT around{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    if (owner && ::IsWindowVisible(owner)) ::GetWindowRect(owner, &around);
    x = around.left + CentredStart(around.right - around.left, width);
    y = around.top + CentredStart(around.bottom - around.top, height);
  }
  windowFont_ = ScaledFont(shape.font, dpi);

  // WM_NCCREATE hands the procedure `this` and sets window_.
  ::CreateWindowExA(shape.exStyle, shape.className, shape.caption.c_str(), shape.style, x, y, width, height, owner,
                    nullptr, ::GetModuleHandleA(nullptr), this);
  if (!window_) return;
  for (const auto& control : layout) CreateControl(control, dpi);
}

LRESULT TWindow::LinkColours(HDC dc) {
  ::SetTextColor(dc, ::GetSysColor(COLOR_HOTLIGHT));
  ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
  // A system brush, shared and never to be deleted.
  return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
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
    case WM_CTLCOLORSTATIC: {
      const auto control = reinterpret_cast<HWND>(lParam);
      const Placed* placed = PlacedControl(::GetDlgCtrlID(control));
      // The handle is compared as well as the identifier, since a static control that is not in
      // the table could carry the same number.
      if (placed && placed->handle == control && placed->kind == ControlKind::Link) {
        return LinkColours(reinterpret_cast<HDC>(wParam));
      }
      return OnMessage(message, wParam, lParam);
    }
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
  // Some messages come before WM_NCCREATE, and others after the pointer has been cleared; both get
  // the default handling.
  if (!self) return ::DefWindowProcA(window, message, wParam, lParam);
  // The last message a window receives. Clearing window_ makes Handle() null, which also ends a
  // running modal loop and keeps the destructor from destroying the window again.
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    return ::DefWindowProcA(window, message, wParam, lParam);
  }
  LRESULT result = 0;
  // If the handler raises, the error is shown and the result stays 0.
  ShowingExceptions([&] { result = self->Dispatch(message, wParam, lParam); });
  return result;
}

int TModalWindow::ShowModal() {
  const HWND owner = ::GetWindow(Handle(), GW_OWNER);
  // An owner already disabled, perhaps by another modal window, is left so at the end; enabling it
  // would let the user reach past that window.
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
      // WM_QUIT was meant for the program's outer loop, but this one has consumed it, so it is
      // posted again. A result of -1 is an error and just ends the loop.
      if (got == 0) ::PostQuitMessage(static_cast<int>(message.wParam));  // for the loop outside
      break;
    }
    // Handles Tab, Enter and Escape between controls; what it has processed must not be dispatched
    // again.
    if (!::IsDialogMessageA(Handle(), &message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageA(&message);
    }
  }
  // The owner is enabled before this window is hidden. In the other order Windows would find it
  // disabled and could activate another program's window.
  if (ownerWasEnabled) ::EnableWindow(owner, TRUE);
  if (Handle()) ::ShowWindow(Handle(), SW_HIDE);
  if (owner) ::SetActiveWindow(owner);
  return result_;
}

// Only marks the end: the loop in ShowModal stops once the current message has been handled.
void TModalWindow::EndModal(int result) {
  result_ = result;
  ended_ = true;
}

bool TModalWindow::OnClose() {
  EndModal(IDCANCEL);
  // Keeps the window from being destroyed, so ShowModal can hide it and its object can still be
  // read afterwards.
  return false;
}
