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
  // Receives the system's error code when the child cannot be started.
  std::uint32_t* startError = nullptr;
  // Starts the program with the WOW64 file-system redirection off, so that a
  // 32-bit program on 64-bit Windows reaches the 64-bit system folder; it is
  // back on before the wait, while the pump may load DLLs on this thread.
  bool withoutWow64Redirection = false;
};

// Runs a console command line without a window, in `workingFolder`, and gives
// its exit code; 1 also stands for a child that could not be started and for
// one stopped at the deadline, which adds the line "The program was stopped
// after N seconds." Standard output and standard error land in `lines`
// (converted from the OEM code page).
std::uint32_t RunAndCapture(const std::string& commandLine, const std::string& workingFolder,
                            const MessagePump& pump = {}, LineList* lines = nullptr, const RunOptions& options = {});
