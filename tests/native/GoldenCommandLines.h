#pragma once
// The set lines PowerShell must get for any paths: the golden lines of
// tests/native/data, written for the image D:\Pics\a.jpg and the install
// folder C:\Apps\Lock\, with other paths in their places as PowerShell's
// tokenizer must read them back. In UTF-16, as PowerShell receives a line:
// there each quote character is one code unit, whatever the code page.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "PowerShellQuoting.h"
#include "TestData.h"

// `text` as it stands inside a single-quoted string: each character the
// tokenizer takes for a single quote written twice.
inline std::u16string WithQuotesDoubled(std::u16string_view text) {
  std::u16string quoted;
  for (const char16_t code : text) {
    quoted += code;
    if (TokenizerSingleQuote(code)) quoted += code;
  }
  return quoted;
}

// The golden line in `file` with each golden path (the start of a quoted
// string there) replaced by another; empty where a golden path is not there.
inline std::u16string GoldenLineWith(const std::string& file,
                                     const std::vector<std::pair<std::string_view, std::u16string_view>>& paths) {
  const std::string golden = ReadTestLine(file);
  std::u16string line(golden.begin(), golden.end());  // the golden lines are ASCII
  for (const auto& [from, to] : paths) {
    std::u16string start(1, u'\'');
    start.append(from.begin(), from.end());
    const auto at = line.find(start);
    if (at == std::u16string::npos) return {};
    line.replace(at + 1, from.size(), WithQuotesDoubled(to));
  }
  return line;
}

inline std::u16string ExpectedSetLine(std::u16string_view installFolder, std::u16string_view image) {
  return GoldenLineWith("powershell-set.txt", {{"C:\\Apps\\Lock\\", installFolder}, {"D:\\Pics\\a.jpg", image}});
}

inline std::u16string ExpectedAsTaskLine(std::u16string_view image) {
  return GoldenLineWith("powershell-astask-set.txt", {{"D:\\Pics\\a.jpg", image}});
}
