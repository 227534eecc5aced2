// Drives a running Quorvane from the command line, for scripts:
//   quorvane_driver wait   waits until its window has finished starting up
//   quorvane_driver exit   posts WM_APPEXIT to it, as any other program may
//   quorvane_driver random FOLDER   ticks "Random Image from Folder:" and types FOLDER
//   quorvane_driver save   clicks "Save && Exit"
// Exit code 0 on success, 1 when there is no such window.

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "LockScreenLayout.h"
#include "WindowDriver.h"

int main(int argc, char** argv) {
  const char* command = argc > 1 ? argv[1] : "";
  HWND window = nullptr;
  WaitUntil([&] { return (window = ::FindWindowA(kLockScreenFormClass, nullptr)) != nullptr; }, 30000);
  if (!window) {
    std::fprintf(stderr, "quorvane_driver: no %s window\n", kLockScreenFormClass);
    return 1;
  }
  if (std::strcmp(command, "wait") == 0) {
    const bool started = WaitUntil([&] { return !TextOf(FindControl(window, kFolderEdit)).empty(); }, 60000);
    return started ? 0 : 1;
  }
  if (std::strcmp(command, "exit") == 0) return ::PostMessageA(window, kWmAppExit, 0, 0) ? 0 : 1;
  if (std::strcmp(command, "random") == 0 && argc > 2) {
    const HWND checkBox = FindControl(window, kFolderCheckBox);
    if (!IsChecked(checkBox)) ::SendMessageA(checkBox, BM_CLICK, 0, 0);
    SetTextOf(FindControl(window, kFolderEdit), argv[2]);
    return IsChecked(checkBox) ? 0 : 1;
  }
  if (std::strcmp(command, "save") == 0) {
    PostClick(FindControl(window, kSaveFileButton));
    return 0;
  }
  std::fprintf(stderr, "usage: quorvane_driver wait|exit|random FOLDER|save\n");
  return 2;
}
