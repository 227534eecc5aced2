#include <gtest/gtest.h>

#include "CodePages.h"
#include "ListFiles.h"
#include "settings/ExcludedPictures.h"
#include "text/PathList.h"

namespace {

using Lines = std::vector<std::optional<std::string>>;

// The list files people write, each read into ANSI lines of code page 1252
// (932 where named): the encoding Notepad saved, how the lines end, and the
// lines as written, a line that 1252 cannot hold as nothing.
TEST(ReadPathListTextTest, ReadsEachEncodingAndLineEndAsNotepadWritesThem) {
  const struct {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    Lines lines;
    std::string lineEnd = "\r\n";
    bool endsWithLineEnd = true;
    unsigned codePage = 1252;
  } cases[] = {
      {"empty", "", TextEncoding::kAnsi, {}},
      {"ANSI, CR LF", "D:\\a.jpg\r\nD:\\b.jpg\r\n", TextEncoding::kAnsi, {"D:\\a.jpg", "D:\\b.jpg"}},
      {"ANSI with a byte above 127", "D:\\\xC4pfel.jpg\n", TextEncoding::kAnsi, {"D:\\\xC4pfel.jpg"}, "\n"},
      {"UTF-8 without a mark (Notepad's default)", "D:\\\xC3\x84pfel.jpg\r\n", TextEncoding::kUtf8,
       {"D:\\\xC4pfel.jpg"}},
      {"UTF-8 with its mark", kUtf8Mark + "D:\\a.jpg\r\nD:\\\xC3\xA4.jpg", TextEncoding::kUtf8WithMark,
       {"D:\\a.jpg", "D:\\\xE4.jpg"}, "\r\n", false},
      {"the mark alone", kUtf8Mark, TextEncoding::kUtf8WithMark, {}},
      {"UTF-16 LE", Utf16File(u"D:\\\u00C4.jpg\r\n\r\nD:\\b.jpg\r\n", false), TextEncoding::kUtf16Le,
       {"D:\\\xC4.jpg", "", "D:\\b.jpg"}},
      {"UTF-16 BE, LF", Utf16File(u"D:\\\u00C4.jpg\nD:\\b.jpg", true), TextEncoding::kUtf16Be,
       {"D:\\\xC4.jpg", "D:\\b.jpg"}, "\n", false},
      {"UTF-16 with a byte left over", Utf16File(u"D:\\a.jpg\r\n", false) + "x", TextEncoding::kUtf16Le,
       {"D:\\a.jpg"}, "\r\n", false},
      {"a character 1252 cannot hold", "D:\\\xE6\x97\xA5.jpg\r\nD:\\b.jpg\r\n", TextEncoding::kUtf8,
       {std::nullopt, "D:\\b.jpg"}},
      {"UTF-16 character 1252 cannot hold", Utf16File(u"D:\\\u65E5.jpg\r\n", false), TextEncoding::kUtf16Le,
       {std::nullopt}},
      {"lone CR, blank lines", "\r\rD:\\a.jpg\r", TextEncoding::kAnsi, {"", "", "D:\\a.jpg"}, "\r"},
      {"LF CR is two line ends", "D:\\a.jpg\n\rD:\\b.jpg", TextEncoding::kAnsi, {"D:\\a.jpg", "", "D:\\b.jpg"},
       "\n", false},
      // Not UTF-8 (a lone trail byte, an overlong form, a surrogate): ANSI.
      {"code page 932 name", "D:\\\x83\x5c\r\n", TextEncoding::kAnsi, {"D:\\\x83\x5c"}, "\r\n", true, 932},
      {"overlong slash", "D:\\\xC0\xAF.jpg", TextEncoding::kAnsi, {"D:\\\xC0\xAF.jpg"}, "\r\n", false},
      {"UTF-8 of a surrogate", "D:\\\xED\xA0\x80.jpg", TextEncoding::kAnsi, {"D:\\\xED\xA0\x80.jpg"}, "\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PathListText text = ReadPathListText(c.bytes, CodecFor(c.codePage));
    EXPECT_EQ(text.encoding, c.encoding);
    EXPECT_EQ(text.lines, c.lines);
    EXPECT_EQ(text.lineEnd, c.lineEnd);
    EXPECT_EQ(text.endsWithLineEnd, c.endsWithLineEnd);
  }
}

// What the lines name: blanks around a path and one pair of quotes (Explorer's
// "Copy as path") go; blank lines and lines the code page cannot hold name none.
TEST(PathTextsOfTest, TakesQuotedAndBlankPathsAndLeavesOutWhatNamesNone) {
  PathListText text;
  text.lines = {"  \"D:\\my pics\\a b.jpg\"  ", "", " \t ", std::nullopt, "\t\" D:\\b.jpg \"", "D:\\c.jpg",
                "\"\"", "\"D:\\\"quoted\".jpg\""};
  EXPECT_EQ(PathTextsOf(text),
            (LineList{"D:\\my pics\\a b.jpg", "D:\\b.jpg", "D:\\c.jpg", "D:\\\"quoted\".jpg"}));
}

// A picture added to the list, byte for byte: every line the user wrote
// stays (blank lines, quotes, the last line without its end), the new one
// follows in the file's own encoding and line end, and reads back as the
// lines before it and itself.
TEST(WithLineAddedTest, AddsOneLineInTheFilesEncodingAndLineEndKeepingTheRest) {
  const std::string added = "D:\\\xC4pfel.jpg";  // Äpfel in 1252
  const struct {
    const char* name;
    std::string bytes;
    std::string expected;
  } cases[] = {
      {"no file yet", "", added + "\r\n"},
      {"ANSI, LF, blank lines, no last line end", "D:\\a.jpg\n\n\"D:\\b.jpg\"",
       "D:\\a.jpg\n\n\"D:\\b.jpg\"\n" + added + "\n"},
      {"ANSI, lone CR", "D:\\a.jpg\r", "D:\\a.jpg\r" + added + "\r"},
      {"UTF-8 without a mark", "D:\\\xC3\xA4.jpg\n", "D:\\\xC3\xA4.jpg\nD:\\\xC3\x84pfel.jpg\n"},
      {"UTF-8 with its mark", kUtf8Mark + "D:\\a.jpg\r\n\r\n", kUtf8Mark + "D:\\a.jpg\r\n\r\nD:\\\xC3\x84pfel.jpg\r\n"},
      {"the mark alone", kUtf8Mark, kUtf8Mark + "D:\\\xC3\x84pfel.jpg\r\n"},
      {"UTF-16 LE", Utf16File(u"D:\\a.jpg\r\n", false), Utf16File(u"D:\\a.jpg\r\nD:\\\u00C4pfel.jpg\r\n", false)},
      {"UTF-16 BE, no line end yet", Utf16File(u"D:\\a.jpg", true),
       Utf16File(u"D:\\a.jpg\r\nD:\\\u00C4pfel.jpg\r\n", true)},
      {"UTF-16 BE, LF", Utf16File(u"D:\\a.jpg\n", true), Utf16File(u"D:\\a.jpg\nD:\\\u00C4pfel.jpg\n", true)},
      {"UTF-16 with a byte left over", Utf16File(u"D:\\a.jpg\r\n", false) + "x",
       Utf16File(u"D:\\a.jpg\r\nx\r\nD:\\\u00C4pfel.jpg\r\n", false)},
      // Äpfel's bytes alone are not UTF-8: the file stays ANSI, as read.
      {"ANSI of ASCII alone", "D:\\a.jpg\r\n", "D:\\a.jpg\r\n" + added + "\r\n"},
      {"ANSI of its own", "D:\\\xE4.jpg\r\n", "D:\\\xE4.jpg\r\n" + added + "\r\n"},
      {"a line 1252 cannot hold stays", "D:\\\xE6\x97\xA5.jpg\r\n", "D:\\\xE6\x97\xA5.jpg\r\nD:\\\xC3\x84pfel.jpg\r\n"},
  };
  const AnsiCodec codec = CodecFor(1252);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PathListText before = ReadPathListText(c.bytes, codec);
    const auto written = WithLineAdded(c.bytes, before, added, codec);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(*written, c.expected);
    const PathListText after = ReadPathListText(*written, codec);
    EXPECT_EQ(after.encoding, c.bytes.empty() ? TextEncoding::kAnsi : before.encoding);
    EXPECT_TRUE(after.endsWithLineEnd);
    ASSERT_FALSE(after.lines.empty());
    EXPECT_EQ(after.lines.back(), added);
  }
}

TEST(Utf8Test, DecodesOnlyValidUtf8AndEncodesBack) {
  EXPECT_EQ(Utf16FromUtf8("a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"), std::u16string(u"a\u00E4\u20AC\U0001F600"));
  EXPECT_EQ(Utf8FromUtf16(u"a\u00E4\u20AC\U0001F600"), "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80");
  for (const char* bad :
       {"\x80", "\xC3", "\xC1\xBF", "\xE0\x9F\xBF", "\xED\xB0\x80", "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", "\xE2\x82"}) {
    EXPECT_FALSE(Utf16FromUtf8(bad).has_value()) << bad;
  }
  EXPECT_EQ(Utf8FromUtf16(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

TEST(MayHoldShortNameTest, OnlyAPathWithATildeIsAskedForItsLongForm) {
  EXPECT_TRUE(MayHoldShortName("C:\\PROGRA~1\\Pics\\a.jpg"));
  EXPECT_TRUE(MayHoldShortName("C:\\Pics\\ALONGP~1.JPG"));
  EXPECT_FALSE(MayHoldShortName("C:\\Program Files\\Pics\\a.jpg"));
}

// The draw's reading: a line the test refuses is left unconverted, and the
// test sees each line as the file has it (UTF-8 for a UTF-16 file too); the
// lines it takes read as without a test.
TEST(ReadPathListTextTest, ALineTheReaderDoesNotWantIsLeftUnconverted) {
  const std::u16string text = u"C:\\Keep\\\u00C4.jpg\r\nC:\\Other\\\u00C4.jpg\r\n\r\nC:\\Keep\\b.jpg";
  std::string utf8 = Utf8FromUtf16(text);
  std::string ansi = "C:\\Keep\\\xC4.jpg\r\nC:\\Other\\\xC4.jpg\r\n\r\nC:\\Keep\\b.jpg";
  const Lines wantedLines = {"C:\\Keep\\\xC4.jpg", std::nullopt, "", "C:\\Keep\\b.jpg"};
  const AnsiCodec codec = CodecFor(1252);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"ANSI", ansi},
               {"UTF-8", utf8},
               {"UTF-8 with its mark", kUtf8Mark + utf8},
               {"UTF-16 LE", Utf16File(text, false)},
               {"UTF-16 BE", Utf16File(text, true)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> seen;
    const PathListText read = ReadPathListText(c.bytes, codec, LeadBytes(), [&](std::string_view line, const LeadBytes&) {
      seen.emplace_back(line);
      return line.find("Other") == std::string_view::npos;
    });
    EXPECT_EQ(read.lines, wantedLines);
    EXPECT_EQ(read.encoding, ReadPathListText(c.bytes, codec).encoding);
    EXPECT_EQ(read.lineEnd, "\r\n");
    EXPECT_FALSE(read.endsWithLineEnd);
    const std::string expectedSeen = c.name == std::string("ANSI") ? "C:\\Keep\\\xC4.jpg" : "C:\\Keep\\\xC3\x84.jpg";
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), expectedSeen);
  }
}

// The paths GetFullPathNameA gives back as they are, told by the text; the
// rest are asked of Windows (the Wine suite holds the rule against it).
TEST(IsPlainFullPathTest, OnlyADrivesFullPathAsWindowsWritesItIsPlain) {
  const LeadBytes none;
  for (const char* plain : {"C:\\", "C:\\a.jpg", "d:\\My Pictures\\.hidden\\a b.jpg", "C:\\Pics\\", "C:\\a\\CONSOLE.jpg",
                            "C:\\a\\COM10.jpg", "C:\\a\\x.CON"}) {
    EXPECT_TRUE(IsPlainFullPath(plain, none)) << plain;
  }
  for (const char* asked : {"", "C:", "C:a.jpg", "\\a.jpg", "\\\\server\\share\\a.jpg", "a.jpg", "C:/a.jpg",
                            "C:\\a/b.jpg", "C:\\\\a.jpg", "C:\\a\\\\b.jpg", "C:\\.\\a.jpg", "C:\\a\\..\\b.jpg",
                            "C:\\a\\.", "C:\\a\\..", "C:\\a.jpg.", "C:\\a.jpg ", "C:\\a. \\b.jpg", "C:\\a\\CON",
                            "C:\\a\\nul.jpg", "C:\\a\\Com1.png", "C:\\a\\lpt9", "C:\\a\\AUX .txt", "C:\\a\\conout$",
                            "1:\\a.jpg"}) {
    EXPECT_FALSE(IsPlainFullPath(asked, none)) << asked;
  }
  // 0x83 0x5C: one Shift-JIS character whose second byte is a backslash.
  const LeadBytes shiftJis{{0x81, 0x9F}, {0xE0, 0xFC}};
  EXPECT_TRUE(IsPlainFullPath("C:\\\x83\x5C\\a.jpg", shiftJis));
  EXPECT_FALSE(IsPlainFullPath("C:\\\x83\x5C\\a.jpg", none)) << "a name ending in a doubled backslash";
  EXPECT_TRUE(IsPlainFullPath("C:\\a\\\x83", shiftJis)) << "a lead byte at the end stands alone";
}

TEST(SurelyOutsideTest, TellsByTheAsciiStartAloneAndOtherwiseLeavesItOpen) {
  const std::string base = "C:\\Users\\Me\\Pictures\\";
  for (const char* outside : {"C:\\Users\\Me\\Music\\a.jpg", "D:\\Users\\Me\\Pictures\\a.jpg", "C:\\Users\\Me\\Pic",
                              "C:\\Users\\Me\\Pictures2\\a.jpg", ""}) {
    EXPECT_TRUE(SurelyOutside(outside, base)) << outside;
  }
  for (const char* open : {"C:\\Users\\Me\\Pictures\\a.jpg", "c:\\users\\me\\PICTURES\\sub\\a.jpg",
                           "C:\\Users\\Me\\Pictures\\", "C:\\Users\\M\xC9\\Pictures\\a.jpg",
                           // A letter beyond ASCII: the system folds its case.
                           "C:\\Users\\Me\\P\xCF" "ctures\\a.jpg"}) {
    EXPECT_FALSE(SurelyOutside(open, base)) << open;
  }
  EXPECT_FALSE(SurelyOutside("C:\\\xC4pfel\\a.jpg", "C:\\\xE4PFEL\\"));
}

// A line whose ANSI bytes are valid UTF-8 too ("Ã©" in 1252 is C3 A9, "é" in
// UTF-8) would turn a file of ASCII into one read as UTF-8: it is added in
// UTF-8, and reads back as itself.
TEST(WithLineAddedTest, AnAnsiLineThatReadsAsUtf8IsAddedInUtf8) {
  const AnsiCodec codec = CodecFor(1252);
  const std::string line = "D:\\\xC3\xA9.jpg";  // Ã©
  for (const std::string bytes : {"", "D:\\a.jpg\r\n"}) {
    const auto written = WithLineAdded(bytes, ReadPathListText(bytes, codec), line, codec);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(*written, bytes + "D:\\\xC3\x83\xC2\xA9.jpg\r\n");
    const PathListText read = ReadPathListText(*written, codec);
    EXPECT_EQ(read.encoding, TextEncoding::kUtf8);
    EXPECT_EQ(read.lines.back(), line);
  }
}

}  // namespace
