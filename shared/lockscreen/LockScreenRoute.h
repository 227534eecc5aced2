#pragma once
// Which way SetLockScreenImage takes to the lock screen, and what the log says
// of it when it fails.

#include <string_view>

enum class SetRoute {
  // PowerShell, waiting for the Runtime through PoshWinRT.dll in the install folder.
  PoshWinRT,
  // The Windows Runtime, called by the program itself.
  InProcess,
  // The system's 64-bit PowerShell, waiting for the Runtime through .NET's own
  // AsTask: Windows does not support SetImageFileAsync from a 32-bit process
  // on 64-bit Windows.
  PowerShellAsTask,
};

// The library wins wherever it lies; without it, a 32-bit program on 64-bit
// Windows (WOW64) hands the call to the 64-bit PowerShell.
SetRoute ChooseSetRoute(bool libraryPresent, bool wow64);

// Logged, after the missing library, before a failure of the AsTask route.
inline constexpr std::string_view kAsTaskRouteNote =
    "32-bit program on 64-bit Windows: set through the 64-bit PowerShell and AsTask";
