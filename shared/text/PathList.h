#pragma once
// A file of paths, one a line, as people write one in Notepad or paste into
// it from Explorer: in any of the encodings Notepad saves, with the line ends
// of any editor, blank lines and quoted paths. The programs read such a file
// into ANSI paths, and add a line to it in the file's own encoding and line
// ends, leaving every line the user wrote as it was.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/AnsiText.h"
#include "text/LineList.h"
#include "text/PathText.h"

enum class TextEncoding {
  kAnsi,          // no mark, and not UTF-8 with bytes above 127: the ANSI code page
  kUtf8,          // no mark, valid UTF-8 with bytes above 127 (Notepad's default today)
  kUtf8WithMark,  // EF BB BF ("UTF-8 with BOM")
  kUtf16Le,       // FF FE ("Unicode")
  kUtf16Be,       // FE FF ("Unicode big endian")
};

// The encoding a file's bytes are in, told as Notepad tells them.
TextEncoding EncodingOf(std::string_view bytes);

struct PathListText {
  TextEncoding encoding = TextEncoding::kAnsi;
  // Each line in the ANSI code page, as written; nothing for a line with a
  // character the code page cannot hold exactly.
  std::vector<std::optional<std::string>> lines;
  // How the file's first line ends (CR LF where no line ends yet), which a
  // line added follows.
  std::string lineEnd = "\r\n";
  // Whether the text's last line has its line end (or the text is empty).
  bool endsWithLineEnd = true;
};

// The lines of a file's bytes (SplitLines' rule: CR LF, a lone CR or a lone
// LF ends a line), converted to the ANSI code page by `codec`.
PathListText ReadPathListText(std::string_view bytes, const AnsiCodec& codec);

// Which lines a reader wants converted, asked of each line before any
// conversion: its text as the file has it, in UTF-8 (for a UTF-16 file too)
// or, for an ANSI file, in the code page whose lead bytes are given. What
// the test asks of the text (its ASCII characters) reads the same in both.
using WantedLine = std::function<bool(std::string_view line, const LeadBytes& leadBytes)>;

// The same, each line `wanted` refuses left as nothing, unconverted: a long
// list of which a reader needs a few lines costs a conversion for those few.
PathListText ReadPathListText(std::string_view bytes, const AnsiCodec& codec, const LeadBytes& ansiLeadBytes,
                              const WantedLine& wanted);

// The paths the lines name, each cleaned as CleanPathText cleans a typed
// path; empty lines and lines the code page cannot hold name none.
LineList PathTextsOf(const PathListText& text);

// Those paths made full as the window's boxes make a typed path
// (PathFromText: anchored at `installFolder`, GetFullPathNameA's form);
// PathList_win.cpp.
LineList FullPathsOf(const PathListText& text, const std::string& installFolder);

// The file's bytes with `ansiLine` added as its last line, in the file's
// encoding and line end (`text` is what ReadPathListText made of `bytes`):
// the bytes before it stay as they were, a last line without its line end is
// given one first. Nothing where `codec` cannot convert the line.
std::optional<std::string> WithLineAdded(std::string_view bytes, const PathListText& text, std::string_view ansiLine,
                                         const AnsiCodec& codec);

bool IsValidUtf8(std::string_view bytes);
// UTF-8 to UTF-16; nothing for bytes that are not valid UTF-8 (overlong
// forms, surrogates, past U+10FFFF, cut short).
std::optional<std::u16string> Utf16FromUtf8(std::string_view bytes);
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);
