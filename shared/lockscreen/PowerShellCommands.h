#pragma once
// The PowerShell command lines of the lock-screen bridge.

#include <optional>
#include <string>
#include <string_view>

#include "text/AnsiText.h"

// The system's PowerShell, below the system folder. It is started by this
// full path: a bare name would also be searched for in the current folder.
inline constexpr std::string_view kPowerShellBelowSystemFolder = "\\WindowsPowerShell\\v1.0\\powershell.exe";

// Prints the local path of the current lock-screen image. Its own object file:
// only the configuration program asks.
extern const std::string_view kQueryCommandLine;

// PowerShell ends a single-quoted string at the apostrophe and at each of the
// typographic single quotes U+2018..U+201B.
bool IsPowerShellSingleQuote(char16_t code);

// The text ready to stand inside a single-quoted PowerShell string: every
// character that PowerShell would take as a single quote is written twice.
// Nothing when the text does not survive the trip to UTF-16 and back byte for
// byte: PowerShell would then see another text than the one meant.
std::optional<std::string> QuoteForPowerShell(std::string_view text, const AnsiCodec& codec);

// Loads PoshWinRT.dll from the install folder and sets the image; nothing when
// either path cannot be quoted.
std::optional<std::string> BuildSetCommandLine(std::string_view installFolder, std::string_view imagePath,
                                               const AnsiCodec& codec);

// Sets the image without PoshWinRT.dll, for a 32-bit program on 64-bit
// Windows: the 64-bit PowerShell waits for the Runtime's two operations
// through .NET's WindowsRuntimeSystemExtensions.AsTask, each for at most five
// seconds, as long as the program itself gives both. Nothing when the path
// cannot be quoted.
std::optional<std::string> BuildAsTaskSetCommandLine(std::string_view imagePath, const AnsiCodec& codec);
