#pragma once
// The ANSI code page as the system sees it.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "text/PathText.h"

// How the system converts ANSI text to UTF-16 and back. PowerShell reads the
// UTF-16 form that CreateProcessA makes of the command line, so quotes are
// judged there.
struct AnsiCodec {
  // As CreateProcessA converts; nothing where the text cannot be converted.
  std::function<std::optional<std::u16string>(std::string_view)> toWide;
  // Nothing where a character has no exact form in the code page.
  std::function<std::optional<std::string>(std::u16string_view)> toAnsi;
};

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
