/*
 * Ties the path check and the PowerShell quoting to the system's ANSI code page.
 */
#include "AnsiText.h"

#include <windows.h>

#include "MyTypes.h"

bool IsAnsiLeadByte(unsigned char byte) { return ::IsDBCSLeadByte(byte) != FALSE; }

AnsiChar DecodeAnsiChar(std::string_view text) {
  AnsiChar ch;
  // A lead byte at the very end counts as one byte, so the length stays within a non-empty text.
  ch.length = (text.size() >= 2 && IsAnsiLeadByte(static_cast<unsigned char>(text[0]))) ? 2 : 1;
  wchar_t wide[2] = {};
  if (::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(ch.length), wide, 2) >= 1) {
    ch.code = wide[0];
  } else {
    ch.code = static_cast<unsigned char>(text[0]);
  }
  return ch;
}

bool IsValidPathName(const std::string& text) { return IsValidPathName(text, IsAnsiLeadByte); }
