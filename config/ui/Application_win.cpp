#include "ui/Application.h"

#include "ui/Dialogs.h"

TApplication& TApplication::Instance() {
  static TApplication application;
  return application;
}

HWND TApplication::HiddenWindow() {
  if (!hidden_) {
    // A plain static window: never shown, it only owns what has no other owner.
    hidden_.reset(::CreateWindowExA(0, "STATIC", title_.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                    ::GetModuleHandleA(nullptr), nullptr));
  }
  return hidden_.get();
}

HWND TApplication::DialogOwner() { return mainWindow_ && ::IsWindow(mainWindow_) ? mainWindow_ : HiddenWindow(); }

void TApplication::ShowException(const std::exception& error) { ShowMessage(error.what()); }

void TApplication::SetScreenCursor(HCURSOR cursor) {
  screenCursor_ = cursor;
  POINT pointer;
  // The pointer shows the new cursor at once, not at its next move.
  if (::GetCursorPos(&pointer)) ::SetCursorPos(pointer.x, pointer.y);
}
