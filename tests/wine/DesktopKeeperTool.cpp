// Keeps Wine's desktop open for as long as the prefix's server runs, so that no
// program of a test run starts it: the desktop (explorer.exe /desktop) would
// take that program's output pipes along, and whoever reads them would wait
// until the desktop closes, which Wine has been seen never to do.
//   desktop_keeper.exe READY_FILE   creates READY_FILE once it holds the desktop
// It shows no window and ends with the server (wineserver -k).
#include <windows.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  // The first call that needs the desktop starts it, and makes this thread one
  // of its users: a desktop closes only when its last user has gone.
  if (!::GetDesktopWindow()) return 1;
  const HANDLE ready = ::CreateFileA(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (ready == INVALID_HANDLE_VALUE) return 1;
  ::CloseHandle(ready);
  ::Sleep(INFINITE);
}
