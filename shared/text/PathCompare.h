#pragma once
// Paths compared as the file system compares them: letter case ignored by
// each character's upper-case form, whatever the code page, and short names
// taken in their long form.

#include <string>
#include <string_view>

// The texts alone, letter case ignored as the file system ignores it (not
// only for ASCII letters).
bool SamePathText(std::string_view a, std::string_view b);
// The same for UTF-16 texts.
bool SamePathText(std::wstring_view a, std::wstring_view b);
// The same file or folder: each path in its long form where it exists, then
// the texts. Two spellings of a missing path compare as texts.
bool SamePath(const std::string& a, const std::string& b);
