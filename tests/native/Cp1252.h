/*
 * Decodes the first byte of a text, looking up 0x80 to 0x9F in a table and passing other bytes
 * through as their own code points.
 */
#pragma once
// Windows-1252 as the system turns it into Unicode, for the command-line tests.

#include "PowerShellCommands.h"

// The text must hold at least one byte.
inline AnsiChar DecodeCp1252(std::string_view text) {
  static const char32_t high[32] = {0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021,
                                    0x2C6,  0x2030, 0x160,  0x2039, 0x152,  0x8D,   0x17D,  0x8F,
                                    0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};
  // Where char is signed, 0x80 would be negative and miss the table without this cast.
  const auto byte = static_cast<unsigned char>(text[0]);
  return {1, (byte >= 0x80 && byte < 0xA0) ? high[byte - 0x80] : char32_t{byte}};
}
