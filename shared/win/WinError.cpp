/*
 * Builds a WinError's message from the caller's text, a colon and the system's description of the
 * code.
 */
#include "win/WinError.h"

#include <cstdio>

std::string SystemErrorMessage(DWORD code) {
  char text[512] = {};
  // With no arguments to insert, a %1 stays as text; a message too long for the buffer returns 0
  // and so takes the fallback.
  DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                  sizeof text, nullptr);
  // The line break and any blanks or control characters that end it.
  while (length > 0 && static_cast<unsigned char>(text[length - 1]) <= ' ') --length;
  if (length > 0) return std::string(text, length);
  char fallback[32];
  std::snprintf(fallback, sizeof fallback, "error %lu", static_cast<unsigned long>(code));
  return fallback;
}

WinError::WinError(const std::string& what, DWORD code)
    : QuorvaneError(what + ": " + SystemErrorMessage(code)), code_(code) {}
