#pragma once
// Path texts in the 8-bit ANSI code page.

#include <functional>
#include <string>
#include <string_view>

// Tells whether a byte opens a two-byte character in the ANSI code page.
using LeadBytePredicate = std::function<bool(unsigned char)>;

// True when the text holds none of "*", "?" and "|"; a trail byte of a
// two-byte character never counts as one of them.
bool IsValidPathName(std::string_view text, const LeadBytePredicate& isLeadByte);

// The text with a backslash added unless it already ends with one
// (the empty text included, which becomes a single backslash).
std::string IncludeTrailingBackslash(std::string_view path);

// The folder part of a file path, up to and including its last backslash.
std::string FolderOf(std::string_view path);

// The executable's path with the extension of its file name replaced by
// ".log", or ".log" appended where the file name has no dot.
std::string LogFileNameFor(std::string_view exePath);
