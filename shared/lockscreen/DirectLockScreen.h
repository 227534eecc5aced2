#pragma once
// Setting the lock-screen image through the Windows Runtime from the program
// itself, where PowerShell could not wait for it without PoshWinRT.dll.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "lockscreen/LockScreenBridge.h"
#include "process/RunAndCapture.h"

// Where the call stopped: the failed step and its HRESULT; no step on success.
struct DirectSetOutcome {
  std::string failedStep;
  std::uint32_t code = 0;
  bool Succeeded() const noexcept { return failedStep.empty(); }
};

// Opens the file by its path (converted from the ANSI code page to UTF-16) and
// makes it the lock-screen image, dispatching the caller's messages while the
// Runtime works. An operation still running at the deadline is cancelled and
// fails with HRESULT_FROM_WIN32(ERROR_TIMEOUT); one that ends cancelled fails
// with HRESULT_FROM_WIN32(ERROR_CANCELLED).
DirectSetOutcome SetImageThroughRuntime(const std::string& imagePath, const MessagePump& pump,
                                        std::chrono::milliseconds deadline = kRuntimeDeadline);

// "Direct set failed at STEP: 0xHHHHHHHH MESSAGE", the code in eight upper-case digits.
std::string DirectSetFailureMessage(const DirectSetOutcome& outcome, std::string_view systemMessage);
