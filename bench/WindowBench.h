#pragma once
// What the benchmark programs that time a window share: the clock they read,
// the median they print, and a program started by its path alone and closed
// by a message to its window.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "win/UniqueHandle.h"

namespace window_bench {

// Seconds on the performance counter.
inline double Now() {
  LARGE_INTEGER counter, frequency;
  ::QueryPerformanceCounter(&counter);
  ::QueryPerformanceFrequency(&frequency);
  return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A program started by StartOrExit; its windows are found by `id`.
struct Started {
  UniqueKernelHandle process;
  DWORD id = 0;

  bool Ended() const { return ::WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0; }
};

// Starts the program with its path as its whole command line, as a double
// click does; a program that cannot start ends the benchmark.
inline Started StartOrExit(const std::string& program) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::string commandLine = '"' + program + '"';
  if (!::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
    std::fprintf(stderr, "cannot start %s\n", program.c_str());
    std::exit(1);
  }
  const UniqueKernelHandle thread(process.hThread);
  return {UniqueKernelHandle(process.hProcess), process.dwProcessId};
}

// Posts `message` (the program's own close) to its window and waits for the
// program to end, so that the next start finds nothing of it running.
inline void CloseAndWait(const Started& started, HWND window, UINT message) {
  ::PostMessageA(window, message, 0, 0);
  ::WaitForSingleObject(started.process.get(), 60000);
}

}  // namespace window_bench
