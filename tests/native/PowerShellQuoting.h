#pragma once
// Reads a single-quoted string the way PowerShell's tokenizer does, in the
// UTF-16 text that PowerShell receives, so a test can see where a built
// command line's string really ends.

#include <optional>
#include <string>
#include <string_view>

// PowerShell's tokenizer takes these as single quotes; written out here apart
// from the production code so that the tests do not trust what they check.
inline bool TokenizerSingleQuote(char16_t code) {
  return code == 0x27 || code == 0x2018 || code == 0x2019 || code == 0x201A || code == 0x201B;
}

struct SingleQuotedString {
  std::u16string value;  // the text the string stands for
  std::size_t end = 0;   // offset just behind its closing quote
};

// `text` starts right behind an opening quote.
inline std::optional<SingleQuotedString> ReadSingleQuoted(std::u16string_view text) {
  SingleQuotedString result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    result.value += text[i];
    if (!TokenizerSingleQuote(text[i])) continue;
    // Two quote characters in a row stand for one quote in the text.
    if (i + 1 < text.size() && TokenizerSingleQuote(text[i + 1])) {
      ++i;
      continue;
    }
    result.value.pop_back();
    result.end = i + 1;
    return result;
  }
  return std::nullopt;
}

// Reads the set command line as PowerShell does: the assembly's path and the
// image path, each from its own single-quoted string, and the fixed text that
// must follow each. Nothing when the line does not have that shape.
struct SetCommandPaths {
  std::u16string assembly;
  std::u16string image;
};
inline std::optional<SetCommandPaths> ReadSetCommandLine(std::u16string_view line) {
  const std::u16string_view literalHead = u"powershell.exe -NoProfile -NonInteractive Add-Type -LiteralPath '";
  const std::u16string_view patternHead = u"powershell.exe -NoProfile -NonInteractive Add-Type -Path '";
  const std::u16string_view imageHead = u";\"$image = '";
  const std::u16string_view scriptHead = u";[Windows.Storage.StorageFile,";
  const bool literal = line.substr(0, literalHead.size()) == literalHead;
  if (!literal && line.substr(0, patternHead.size()) != patternHead) return std::nullopt;
  line.remove_prefix(literal ? literalHead.size() : patternHead.size());
  const auto assembly = ReadSingleQuoted(line);
  if (!assembly) return std::nullopt;
  // -Path takes a wildcard pattern: a name with [ ] * or ? in it is not read as itself.
  if (!literal && assembly->value.find_first_of(u"[]*?") != std::u16string::npos) return std::nullopt;
  line.remove_prefix(assembly->end);
  if (line.substr(0, imageHead.size()) != imageHead) return std::nullopt;
  line.remove_prefix(imageHead.size());
  const auto image = ReadSingleQuoted(line);
  if (!image) return std::nullopt;
  line.remove_prefix(image->end);
  if (line.substr(0, scriptHead.size()) != scriptHead) return std::nullopt;
  return SetCommandPaths{assembly->value, image->value};
}

// Reads the line that sets the image without the library, as PowerShell does:
// the image path from its single-quoted string, which the script must follow.
// Nothing when the line does not have that shape, or when a double quote
// other than the two around the script would split it.
inline std::optional<std::u16string> ReadAsTaskSetCommandLine(std::u16string_view line) {
  const std::u16string_view head =
      u"powershell.exe -NoProfile -NonInteractive Add-Type -AssemblyName System.Runtime.WindowsRuntime;\"$image = '";
  const std::u16string_view scriptHead = u";$ErrorActionPreference = 'Stop';[Windows.Storage.StorageFile,";
  if (line.substr(0, head.size()) != head || line.empty() || line.back() != u'"') return std::nullopt;
  if (line.find(u'"', head.size()) != line.size() - 1) return std::nullopt;
  line.remove_prefix(head.size());
  const auto image = ReadSingleQuoted(line);
  if (!image) return std::nullopt;
  line.remove_prefix(image->end);
  if (line.substr(0, scriptHead.size()) != scriptHead) return std::nullopt;
  return image->value;
}

// The image path in a wide command line as a test program records it;
// nothing for any other line.
inline std::optional<std::wstring> AsTaskImageOf(std::wstring_view line) {
  const auto image = ReadAsTaskSetCommandLine(std::u16string(line.begin(), line.end()));
  if (!image) return std::nullopt;
  return std::wstring(image->begin(), image->end());
}
