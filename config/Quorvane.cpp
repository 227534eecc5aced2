// The configuration program: one window, and the program ends when it is gone.

#include <windows.h>
#include <commctrl.h>

#include "Quorvane_u.h"
#include "ui/Application.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
  ShowingExceptions([] {
    TLockScreenForm form;
    form.Show();
    MSG message;
    while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
      // Tab and the arrow keys move between the controls, as in a dialog.
      if (form.Handle() && ::IsDialogMessageA(form.Handle(), &message)) continue;
      ::TranslateMessage(&message);
      ::DispatchMessageA(&message);
    }
  });
  return 0;
}
