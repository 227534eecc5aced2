#pragma once
// The ANSI code page as the system sees it.

#include <optional>
#include <string>
#include <string_view>

#include "lockscreen/PowerShellCommands.h"
#include "text/PathText.h"

// The lead bytes of the ANSI code page (none in UTF-8).
const LeadBytes& AnsiLeadBytes();

// Text of a code page as the system converts it: `CP_ACP` (0) for the ANSI
// code page. To UTF-16 as CreateProcessA and the ANSI file calls convert;
// back only where every character has an exact form (no best-fit look-alike,
// no default character).
std::wstring WideFromCodePage(unsigned codePage, std::string_view text);
std::optional<std::string> ExactCodePageText(unsigned codePage, std::wstring_view text);
AnsiCodec CodePageCodec(unsigned codePage);

inline std::wstring WideFromAnsi(std::string_view text) { return WideFromCodePage(0, text); }
inline std::optional<std::string> ExactAnsi(std::wstring_view text) { return ExactCodePageText(0, text); }
