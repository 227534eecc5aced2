// The floor for a window program's start under Wine: one window of the
// configuration window's size, shown and painted, nothing else. Built with
// QUORVANE_SAME_IMPORTS, it also imports the system libraries the
// configuration program imports, and carries its manifest: the floor for
// what those cost at start, without calling them.

#include <windows.h>
#ifdef QUORVANE_SAME_IMPORTS
#include <commctrl.h>
#include <commdlg.h>
#include <oleauto.h>
#include <shlobj.h>
#endif

namespace {

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
#ifdef QUORVANE_SAME_IMPORTS
  if (__argc > 99) {  // never: the calls only make the imports
    ::CoInitialize(nullptr);
    ::GetOpenFileNameA(nullptr);
    ::SHGetDesktopFolder(nullptr);
    ::InitCommonControls();
    ::SysFreeString(nullptr);
  }
#endif
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = &Procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = "MinimalWindow";
  ::RegisterClassA(&windowClass);
  const HWND window = ::CreateWindowExA(WS_EX_DLGMODALFRAME, "MinimalWindow", "Minimal", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                                        CW_USEDEFAULT, CW_USEDEFAULT, 405, 517, nullptr, nullptr, instance, nullptr);
  ::ShowWindow(window, SW_SHOWNORMAL);
  ::UpdateWindow(window);
  MSG message;
  while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
  return 0;
}
