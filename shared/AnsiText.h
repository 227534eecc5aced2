#pragma once
// The ANSI code page as the system sees it.

#include "PathText.h"
#include "PowerShellCommands.h"

// Whether a byte opens a two-byte character in the ANSI code page.
bool IsAnsiLeadByte(unsigned char byte);
// Decodes the first character the way the system converts ANSI text to Unicode.
AnsiChar DecodeAnsiChar(std::string_view text);
