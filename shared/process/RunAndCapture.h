#pragma once
// Running a console command line hidden, with its output captured, while the
// caller's windows stay responsive.

#include <cstdint>
#include <functional>
#include <string>

#include "text/LineList.h"

// Dispatches the window messages waiting for the calling thread while a child runs.
using MessagePump = std::function<void()>;

// Dispatches every message waiting for the calling thread.
void PumpWaitingMessages();

// What a caller of RunAndCapture may add to the command line and folder.
struct RunOptions {
  // The program to start; when empty, the command line's first word, found by
  // the system's search for executables.
  std::string applicationName;
  // A child still running after this long is ended, with all it started.
  std::uint32_t deadlineSeconds = 60;
  // Starts the program with the WOW64 file-system redirection off, so that a
  // 32-bit program on 64-bit Windows reaches the 64-bit system folder; it is
  // back on before the wait, while the pump may load DLLs on this thread.
  bool withoutWow64Redirection = false;
};

// What became of a child.
struct ChildRun {
  // 1 also stands for a child that could not be started and for one stopped
  // at the deadline.
  std::uint32_t exitCode = 1;
  // Standard output and standard error, converted from the OEM code page; a
  // child stopped at the deadline adds "The program was stopped after N seconds."
  LineList lines;
  // The system's error code when the child could not be started; 0 otherwise.
  std::uint32_t startError = 0;
  // Whether the child was stopped at the deadline.
  bool stopped = false;
};

// Runs a console command line without a window, in `workingFolder`, until it
// ends or its deadline passes, pumping the caller's messages every 100 ms.
ChildRun RunAndCapture(const std::string& commandLine, const std::string& workingFolder, const MessagePump& pump = {},
                       const RunOptions& options = {});
