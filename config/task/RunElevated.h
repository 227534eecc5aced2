#pragma once
// Launching schtasks.exe elevated and hidden, and waiting for it with the
// window answering.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "process/RunAndCapture.h"

// How long an elevated program is waited for: an unelevated program cannot end
// it, and the window must not hang on it.
inline constexpr std::chrono::seconds kElevatedDeadline{60};

// What became of an elevated launch; true when the program was launched.
struct ElevatedRun {
  // A plain answer: launched and ended with exit code 0, or not launched.
  ElevatedRun(bool launched = false) : launched(launched) {
    if (launched) exitCode = 0;
  }
  explicit operator bool() const noexcept { return launched; }

  bool launched = false;
  // Once the program has ended; none when it could not be read.
  std::optional<std::uint32_t> exitCode;
  // Set when the program had not ended by the deadline: the deadline.
  std::optional<std::chrono::seconds> gaveUpAfter;
  // Why the launch failed, where the system said (ERROR_CANCELLED for a
  // declined prompt); 0 otherwise.
  std::uint32_t launchError = 0;
};

// Runs a program elevated and hidden and waits until it has ended or the
// deadline has passed, pumping messages every 50 ms.
ElevatedRun RunElevated(const std::string& programFile, const std::string& parameters,
                        const MessagePump& pump = PumpWaitingMessages,
                        std::chrono::seconds deadline = kElevatedDeadline);

// How the logon task operations launch schtasks.exe; tests may choose another way.
using ElevatedLaunch = std::function<ElevatedRun(const std::string& programFile, const std::string& parameters)>;
// RunElevated with the program's own message pump.
ElevatedRun LaunchElevated(const std::string& programFile, const std::string& parameters);
// The system folder's schtasks.exe, by its full path.
std::string SystemSchtasks();
