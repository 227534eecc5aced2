#pragma once
// The two PowerShell command lines of the lock-screen bridge.

#include <functional>
#include <string>
#include <string_view>

// Prints the local path of the current lock-screen image.
extern const std::string_view kQueryCommandLine;

// One character of ANSI text: how many bytes it takes and the Unicode code
// point the system turns it into.
struct AnsiChar {
  std::size_t length = 1;
  char32_t code = 0;
};
// Decodes the first character of a non-empty text.
using AnsiDecoder = std::function<AnsiChar(std::string_view)>;

// PowerShell ends a single-quoted string at the apostrophe and at each of the
// typographic single quotes U+2018..U+201B.
bool IsPowerShellSingleQuote(char32_t code);

// The text ready to stand inside a single-quoted PowerShell string: every
// character that PowerShell would take as a single quote is written twice.
std::string QuoteForPowerShell(std::string_view text, const AnsiDecoder& decode);

// Loads PoshWinRT.dll from the install folder and sets the image.
std::string BuildSetCommandLine(std::string_view installFolder, std::string_view imagePath, const AnsiDecoder& decode);
