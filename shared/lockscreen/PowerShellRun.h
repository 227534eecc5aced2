#pragma once
// What both bridge operations share: running the system's PowerShell past the
// WOW64 redirection, and the log entries for what went wrong.

#include <string>

#include "process/RunAndCapture.h"

// Runs the system's PowerShell by its full path, started with the WOW64
// redirection off, so that a 32-bit program on 64-bit Windows starts the
// native one; the redirection is back on while it runs.
ChildRun RunPowerShell(const std::string& commandLine, const std::string& workingFolder, const MessagePump& pump);

inline constexpr const char* kPowerShellErrorPrefix = "Powershell error: ";

// Logs "Powershell error: " with the captured lines, or with the system's
// message where PowerShell could not be started.
void LogPowerShellError(const std::string& logFile, const ChildRun& outcome);
