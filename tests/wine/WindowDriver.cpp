/*
 * Finds another process's windows and controls by enumeration and works them through window
 * messages. A search struct travels through the callback's LPARAM; the callback fills in `found`
 * and returns FALSE to stop at the first match, so null means no match. Setting text and reading a
 * check box block until the other program answers, while a click is only queued.
 */
#include "WindowDriver.h"

#include <cstdlib>

namespace {

struct WindowSearch {
  DWORD processId;
  const char* className;
  bool hiddenToo;
  HWND other;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<WindowSearch*>(data);
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  char name[64] = {};
  ::GetClassNameA(window, name, sizeof name);
  if (process == search->processId && window != search->other && std::string(name) == search->className &&
      (search->hiddenToo || ::IsWindowVisible(window))) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

struct ControlSearch {
  int id;
  HWND found;
};

BOOL CALLBACK MatchControl(HWND child, LPARAM data) {
  auto* search = reinterpret_cast<ControlSearch*>(data);
  if (::GetDlgCtrlID(child) != search->id) return TRUE;
  search->found = child;
  return FALSE;
}

}  // namespace

DWORD TestDeadline(DWORD milliseconds) {
  // Read once, at the first call. A factor of 3 turns 20000 into 60000; text that is no number
  // parses as 0 and, like anything outside 1 to 100, counts as 1.
  static const DWORD scale = [] {
    const char* text = std::getenv("QUORVANE_TEST_TIMEOUT_SCALE");
    const long value = text ? std::strtol(text, nullptr, 10) : 1;
    return static_cast<DWORD>(value >= 1 && value <= 100 ? value : 1);
  }();
  return milliseconds * scale;
}

HWND FindProcessWindow(DWORD processId, const char* className, bool hiddenToo, HWND other) {
  WindowSearch search{processId, className, hiddenToo, other, nullptr};
  ::EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WaitForProcessWindow(DWORD processId, const char* className, DWORD milliseconds, HWND other) {
  HWND window = nullptr;
  // The condition stores each result in `window`, so the handle that ended the wait is returned,
  // or null after a timeout.
  WaitUntil([&] { return (window = FindProcessWindow(processId, className, false, other)) != nullptr; }, milliseconds);
  return window;
}

HWND FindControl(HWND window, int id) {
  ControlSearch search{id, nullptr};
  ::EnumChildWindows(window, &MatchControl, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string TextOf(HWND window) {
  // WM_GETTEXT, unlike GetWindowText, reads an edit box of another process.
  char text[2048] = {};
  // Required by the call but not read: the zeroed buffer yields an empty string if no answer
  // comes.
  DWORD_PTR copied = 0;
  ::SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                        &copied);
  return text;
}

void SetTextOf(HWND window, const std::string& text) {
  ::SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void PostClick(HWND button) { ::PostMessageA(button, BM_CLICK, 0, 0); }

// A three-state box in its indeterminate state gives false.
bool IsChecked(HWND checkBox) { return ::SendMessageA(checkBox, BM_GETCHECK, 0, 0) == BST_CHECKED; }
