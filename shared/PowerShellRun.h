#pragma once
// What both bridge operations share: running PowerShell under the WOW64 guard.

#include <cstdint>
#include <string>

#include "MyTypes.h"

// Runs the command with file-system redirection off, so that a 32-bit program
// on 64-bit Windows starts the system's native PowerShell.
std::uint32_t RunPowerShell(const std::string& commandLine, const std::string& workingFolder, const MessagePump& pump,
                            LineList& lines);

inline constexpr const char* kPowerShellErrorPrefix = "Powershell error: ";
