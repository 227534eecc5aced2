#include "text/PathList.h"

#include "text/PathText.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

std::size_t MarkSize(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8WithMark: return kUtf8Mark.size();
    case TextEncoding::kUtf16Le:
    case TextEncoding::kUtf16Be: return 2;
    case TextEncoding::kAnsi:
    case TextEncoding::kUtf8: break;
  }
  return 0;
}

bool IsUtf16(TextEncoding encoding) {
  return encoding == TextEncoding::kUtf16Le || encoding == TextEncoding::kUtf16Be;
}

bool HasHighByte(std::string_view bytes) {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) > 0x7F) return true;
  }
  return false;
}

// One code point from `bytes` at `i`, which it moves past the character; a
// byte that opens no valid sequence is U+FFFD and moves one byte on.
char32_t NextCodePoint(std::string_view bytes, std::size_t& i, bool& valid) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  // The trail count and the least value of each length: shorter forms are overlong.
  const int trails = lead >= 0xC2 && lead <= 0xDF   ? 1
                     : lead >= 0xE0 && lead <= 0xEF ? 2
                     : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                    : -1;
  constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (trails > 0 && i + trails < bytes.size()) {
    char32_t code = lead & (0x3F >> trails);
    bool trailsValid = true;
    for (int k = 1; k <= trails && trailsValid; ++k) {
      trailsValid = (byte(i + k) & 0xC0) == 0x80;
      code = (code << 6) | (byte(i + k) & 0x3F);
    }
    if (trailsValid && code >= kLeast[trails] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
      i += trails + 1;
      return code;
    }
  }
  valid = false;
  ++i;
  return 0xFFFD;
}

// UTF-8 to UTF-16, each invalid byte as U+FFFD; `valid` tells whether there was none.
std::u16string DecodeUtf8(std::string_view bytes, bool& valid) {
  std::u16string text;
  text.reserve(bytes.size());
  valid = true;
  for (std::size_t i = 0; i < bytes.size();) {
    const char32_t code = NextCodePoint(bytes, i, valid);
    if (code < 0x10000) {
      text.push_back(static_cast<char16_t>(code));
    } else {
      text.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      text.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    }
  }
  return text;
}

std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string text(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto first = static_cast<unsigned char>(bytes[2 * i]), second = static_cast<unsigned char>(bytes[2 * i + 1]);
    text[i] = static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  }
  return text;
}

std::string EncodeUtf16(std::u16string_view text, bool bigEndian) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes.push_back(bigEndian ? high : low);
    bytes.push_back(bigEndian ? low : high);
  }
  return bytes;
}

bool IsLineEnd(char32_t c) { return c == '\r' || c == '\n'; }

// The lines of a text of bytes or of UTF-16 units, split as SplitLines splits,
// each given to `take`; the first line end and whether the text ends with one.
template <typename Text, typename Take>
void SplitText(const Text& text, PathListText& list, Take take) {
  std::size_t start = 0;
  bool endSeen = false;
  for (std::size_t i = 0; i < text.size();) {
    if (!IsLineEnd(static_cast<char32_t>(text[i]))) {
      ++i;
      continue;
    }
    take(text.substr(start, i - start));
    const bool pair = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    if (!endSeen) list.lineEnd = pair ? "\r\n" : text[i] == '\r' ? "\r" : "\n";
    endSeen = true;
    i += pair ? 2 : 1;
    start = i;
  }
  if (start < text.size()) take(text.substr(start));
  list.endsWithLineEnd = start == text.size();
}

// The text in the file's encoding, mark left out.
std::string Encoded(std::u16string_view text, TextEncoding encoding) {
  if (IsUtf16(encoding)) return EncodeUtf16(text, encoding == TextEncoding::kUtf16Be);
  return Utf8FromUtf16(text);
}

}  // namespace

TextEncoding EncodingOf(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Mark)) return TextEncoding::kUtf8WithMark;
  if (bytes.starts_with(kUtf16LeMark)) return TextEncoding::kUtf16Le;
  if (bytes.starts_with(kUtf16BeMark)) return TextEncoding::kUtf16Be;
  return HasHighByte(bytes) && IsValidUtf8(bytes) ? TextEncoding::kUtf8 : TextEncoding::kAnsi;
}

bool IsValidUtf8(std::string_view bytes) {
  bool valid = true;
  for (std::size_t i = 0; i < bytes.size() && valid;) NextCodePoint(bytes, i, valid);
  return valid;
}

std::optional<std::u16string> Utf16FromUtf8(std::string_view bytes) {
  bool valid = true;
  std::u16string text = DecodeUtf8(bytes, valid);
  if (!valid) return std::nullopt;
  return text;
}

std::string Utf8FromUtf16(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t code = text[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;
    }
    if (code < 0x80) {
      bytes.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      bytes.push_back(static_cast<char>(0xC0 | (code >> 6)));
      bytes.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      bytes.push_back(static_cast<char>(0xE0 | (code >> 12)));
      bytes.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      bytes.push_back(static_cast<char>(0xF0 | (code >> 18)));
      bytes.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return bytes;
}

PathListText ReadPathListText(std::string_view bytes, const AnsiCodec& codec) {
  PathListText list;
  list.encoding = EncodingOf(bytes);
  const std::string_view body = bytes.substr(MarkSize(list.encoding));
  if (list.encoding == TextEncoding::kAnsi) {
    // CR and LF are below 0x40, so never the trail byte of a double-byte character.
    SplitText(body, list, [&](std::string_view line) { list.lines.emplace_back(std::string(line)); });
    return list;
  }
  bool valid = true;
  const std::u16string text = IsUtf16(list.encoding) ? DecodeUtf16(body, list.encoding == TextEncoding::kUtf16Be)
                                                      : DecodeUtf8(body, valid);
  // The whole text in one conversion where the code page holds all of it (CR
  // and LF stay single bytes in every ANSI code page); line by line only
  // where it does not, so that one line it cannot hold spoils no other.
  if (const auto ansi = codec.toAnsi(text)) {
    SplitText(std::string_view(*ansi), list,
              [&](std::string_view line) { list.lines.emplace_back(std::string(line)); });
  } else {
    SplitText(std::u16string_view(text), list, [&](std::u16string_view line) {
      list.lines.push_back(line.empty() ? std::optional<std::string>(std::string()) : codec.toAnsi(line));
    });
  }
  // A byte left over after the last whole unit belongs to no line of its own.
  if (IsUtf16(list.encoding) && body.size() % 2 != 0) list.endsWithLineEnd = false;
  return list;
}

PathListText ReadPathListText(std::string_view bytes, const AnsiCodec& codec, const LeadBytes& ansiLeadBytes,
                              const WantedLine& wanted) {
  PathListText list;
  list.encoding = EncodingOf(bytes);
  const std::string_view body = bytes.substr(MarkSize(list.encoding));
  const LeadBytes none;
  const auto add = [&](std::optional<std::string> line) { list.lines.push_back(std::move(line)); };
  if (list.encoding == TextEncoding::kAnsi) {
    SplitText(body, list, [&](std::string_view line) {
      add(wanted(line, ansiLeadBytes) ? std::optional<std::string>(line) : std::nullopt);
    });
  } else if (!IsUtf16(list.encoding)) {
    // CR and LF bytes are never part of a longer UTF-8 sequence.
    SplitText(body, list, [&](std::string_view line) {
      if (!wanted(line, none)) return add(std::nullopt);
      if (!HasHighByte(line)) return add(std::string(line));
      bool valid = true;
      add(codec.toAnsi(DecodeUtf8(line, valid)));
    });
  } else {
    const std::u16string text = DecodeUtf16(body, list.encoding == TextEncoding::kUtf16Be);
    SplitText(std::u16string_view(text), list, [&](std::u16string_view line) {
      if (line.empty()) return add(std::string());
      add(wanted(Utf8FromUtf16(line), none) ? codec.toAnsi(line) : std::nullopt);
    });
    if (body.size() % 2 != 0) list.endsWithLineEnd = false;
  }
  return list;
}

LineList PathTextsOf(const PathListText& text) {
  LineList paths;
  for (const auto& line : text.lines) {
    if (!line) continue;
    const std::string_view path = CleanPathView(*line);
    if (!path.empty()) paths.emplace_back(path);
  }
  return paths;
}

std::optional<std::string> WithLineAdded(std::string_view bytes, const PathListText& text, std::string_view ansiLine,
                                         const AnsiCodec& codec) {
  std::string added;
  if (!text.endsWithLineEnd) added += text.lineEnd;
  std::string result(bytes);
  if (text.encoding == TextEncoding::kAnsi) {
    std::string ansi = result + added + std::string(ansiLine) + text.lineEnd;
    // A file of ASCII alone reads alike in both; an ANSI line that is valid
    // UTF-8 as well ("Ã©" in code page 1252) would make it read as UTF-8,
    // and the line as another path: it is written in UTF-8 then.
    if (EncodingOf(ansi) == TextEncoding::kAnsi) return ansi;
  }
  const auto wide = codec.toWide(ansiLine);
  if (!wide || (wide->empty() && !ansiLine.empty())) return std::nullopt;
  const std::u16string lineEnd(text.lineEnd.begin(), text.lineEnd.end());
  std::u16string wideAdded(added.begin(), added.end());
  wideAdded += *wide;
  wideAdded += lineEnd;
  // A byte left over is made a whole unit, so that the line added stays in step.
  if (IsUtf16(text.encoding) && (result.size() - MarkSize(text.encoding)) % 2 != 0) result.push_back('\0');
  return result + Encoded(wideAdded, text.encoding);
}
