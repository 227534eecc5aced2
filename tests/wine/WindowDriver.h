#pragma once
// Drives another program's windows as a user would: finds them by class,
// reads and sets control texts, clicks, and posts messages.

#include <windows.h>

#include <string>

// `milliseconds` times the test's time-limit factor (QUORVANE_TEST_TIMEOUT_SCALE,
// set by ctest): a slower bed, such as the 32-bit programs under an emulator,
// stretches every wait a test makes as it stretches the test's own limit.
DWORD TestDeadline(DWORD milliseconds);

// A visible top-level window of the process with this class, other than
// `other`, or null; with `hiddenToo` also one that is not shown yet.
HWND FindProcessWindow(DWORD processId, const char* className, bool hiddenToo = false, HWND other = nullptr);
// The same, waiting up to `milliseconds` for a visible one to appear.
HWND WaitForProcessWindow(DWORD processId, const char* className, DWORD milliseconds = TestDeadline(20000),
                          HWND other = nullptr);

// A control by identifier, looked for among all descendants.
HWND FindControl(HWND window, int id);
std::string TextOf(HWND window);
void SetTextOf(HWND window, const std::string& text);
// Posted: a click whose handler opens a modal dialog must not block the driver.
void PostClick(HWND button);
bool IsChecked(HWND checkBox);

// Waits until `condition` holds, for up to `milliseconds`; whether it did.
template <typename Condition>
bool WaitUntil(Condition condition, DWORD milliseconds = TestDeadline(20000)) {
  for (DWORD waited = 0;; waited += 50) {
    if (condition()) return true;
    if (waited >= milliseconds) return false;
    ::Sleep(50);
  }
}
