#pragma once
// Reads a single-quoted string the way PowerShell's tokenizer does, so a test
// can see where a built command line's string really ends.

#include <optional>
#include <string>
#include <string_view>

#include "PowerShellCommands.h"

// PowerShell's tokenizer takes these as single quotes; written out here apart
// from the production code so that the tests do not trust what they check.
inline bool TokenizerSingleQuote(char32_t code) {
  return code == 0x27 || code == 0x2018 || code == 0x2019 || code == 0x201A || code == 0x201B;
}

struct SingleQuotedString {
  std::string value;    // the text the string stands for
  std::size_t end = 0;  // offset just behind its closing quote
};

// `text` starts right behind an opening quote.
inline std::optional<SingleQuotedString> ReadSingleQuoted(std::string_view text, const AnsiDecoder& decode) {
  SingleQuotedString result;
  std::size_t i = 0;
  while (i < text.size()) {
    const AnsiChar ch = decode(text.substr(i));
    if (!TokenizerSingleQuote(ch.code)) {
      result.value += text.substr(i, ch.length);
      i += ch.length;
      continue;
    }
    // Two quote characters in a row stand for one quote in the text.
    const std::size_t next = i + ch.length;
    if (next < text.size() && TokenizerSingleQuote(decode(text.substr(next)).code)) {
      result.value += text.substr(i, ch.length);
      i = next + decode(text.substr(next)).length;
      continue;
    }
    result.end = next;
    return result;
  }
  return std::nullopt;
}
