#pragma once
// The lock-screen bridge: the one way either program reads or sets the
// lock-screen image. The query asks PowerShell (LockScreenQuery_win.cpp, the
// configuration program's alone); the set takes one of three ways
// (LockScreenRoute.h) in LockScreenBridge_win.cpp.

#include <chrono>
#include <string>

#include "process/RunAndCapture.h"

// How long the Windows Runtime's operations may take, all together, where the
// lock-screen image is set without PowerShell.
inline constexpr std::chrono::milliseconds kRuntimeDeadline{10000};

// The path of the current lock-screen image, or the empty text.
std::string GetLockScreenImage(const std::string& logFile, const std::string& workingFolder,
                               const MessagePump& pump = {});
// Makes `imagePath` the lock-screen image through PowerShell and PoshWinRT.dll
// in `installFolder`; without the library, through the Windows Runtime
// directly, whose operations may take `runtimeDeadline`, except in a 32-bit
// program on 64-bit Windows, where Windows does not support that call: there
// the 64-bit PowerShell waits for it through AsTask. Failures go to `logFile`,
// and so does a policy that holds the lock screen, which stops the set before
// anything is started. True when the set did not fail.
bool SetLockScreenImage(const std::string& imagePath, const std::string& logFile, const std::string& installFolder,
                        const MessagePump& pump = PumpWaitingMessages,
                        std::chrono::milliseconds runtimeDeadline = kRuntimeDeadline);
