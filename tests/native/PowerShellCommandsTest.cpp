#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "CaseName.h"
#include "CodePages.h"
#include "GoldenCommandLines.h"
#include "PowerShellQuoting.h"
#include "TestData.h"
#include "lockscreen/PowerShellCommands.h"

namespace {

// The three lines PowerShell is given, whole, as tests/native/data holds them
// (docs/lock-screen.md quotes the same files).
TEST(PowerShellCommandsTest, TheCommandLinesAreTheFixedTextsWithThePathsSplicedIn) {
  EXPECT_EQ(kQueryCommandLine, ReadTestLine("powershell-query.txt"));
  const auto set = BuildSetCommandLine("C:\\Apps\\Lock\\", "D:\\Pics\\a.jpg", CodecFor(1252));
  ASSERT_TRUE(set);
  EXPECT_EQ(*set, ReadTestLine("powershell-set.txt"));
  const auto asTask = BuildAsTaskSetCommandLine("D:\\Pics\\a.jpg", CodecFor(1252));
  ASSERT_TRUE(asTask);
  EXPECT_EQ(*asTask, ReadTestLine("powershell-astask-set.txt"));
  // docs/lock-screen.md quotes it for the user who wants to try it by hand.
  EXPECT_NE(ReadTestData("../../../docs/lock-screen.md").find("\n" + *asTask + "\n"), std::string::npos);
}

// Paths in one code page, and whether they can reach PowerShell unchanged:
// the set line's install folder and image or, without a folder, the AsTask
// line's image.
struct QuotingCase {
  const char* name;
  unsigned codePage;
  std::optional<std::string> folder;
  std::string image;
  bool passes;
};
void PrintTo(const QuotingCase& c, std::ostream* os) { *os << c.name; }

class QuotingTest : public testing::TestWithParam<QuotingCase> {};

// Whatever the names hold, PowerShell gets the golden line with each name in
// its place, reads back exactly each name from its own string, in the UTF-16
// text that the system makes of the line, and the command goes on with the
// fixed text behind it. A name that would not reach PowerShell as it is gives
// no command line at all.
TEST_P(QuotingTest, PowerShellReadsBackExactlyTheNames) {
  const auto& c = GetParam();
  const AnsiCodec codec = CodecFor(c.codePage);
  const auto line =
      c.folder ? BuildSetCommandLine(*c.folder, c.image, codec) : BuildAsTaskSetCommandLine(c.image, codec);
  if (!c.passes) {
    EXPECT_FALSE(line.has_value()) << *line;
    return;
  }
  ASSERT_TRUE(line.has_value());
  const auto wide = codec.toWide(*line);
  ASSERT_TRUE(wide.has_value());
  const std::u16string image = codec.toWide(c.image).value();
  std::optional<std::u16string> readBack;
  if (c.folder) {
    const std::u16string folder = codec.toWide(*c.folder).value();
    EXPECT_EQ(*wide, ExpectedSetLine(folder, image));
    const auto paths = ReadSetCommandLine(*wide);
    ASSERT_TRUE(paths.has_value()) << *line;
    EXPECT_EQ(paths->assembly, folder + u"PoshWinRT.dll");
    readBack = paths->image;
  } else {
    EXPECT_EQ(*wide, ExpectedAsTaskLine(image));
    readBack = ReadAsTaskSetCommandLine(*wide);
    ASSERT_TRUE(readBack.has_value()) << *line;
  }
  EXPECT_EQ(*readBack, image);
  EXPECT_EQ(codec.toAnsi(*readBack), c.image);
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, QuotingTest,
    testing::Values(
        QuotingCase{"Plain1252", 1252, "C:\\Apps\\", "D:\\Pics\\a.jpg", true},
        QuotingCase{"BracketsInFolder1252", 1252, "C:\\Tools [x86]\\", "D:\\Pics [old]\\a*.jpg", true},
        QuotingCase{"Apostrophes1252", 1252, "C:\\Bob's Apps\\", "D:\\Pics\\Rock'n'Roll.jpg'", true},
        QuotingCase{"RightQuote1252", 1252, "C:\\Apps\\", "D:\\x\x92;Start-Process calc;\x92.jpg", true},
        QuotingCase{"LeftAndLowQuotes1252", 1252, "C:\\x\x91;calc;\x82\\", "D:\\\x91';calc;'\x82.jpg", true},
        QuotingCase{"QuoteRuns1252", 1252, "C:\\Apps\\", "D:\\'\x91\x92\x82''.jpg", true},
        QuotingCase{"DoubleQuoteLookalikes1252", 1252, "C:\\Apps\\", "D:\\\x93x\x94\x84.jpg", true},
        QuotingCase{"RightQuote1250", 1250, "C:\\Bie\xbf\xb9\x63y\\", "D:\\x\x92;calc;\x92\x82.jpg", true},
        QuotingCase{"Quotes932", 932, "C:\\Apps\\", "D:\\x\x81\x66;Start-Process calc;\x81\x65.jpg", true},
        QuotingCase{"TrailBackslash932", 932, "C:\\\x83\x5c\\", "D:\\\x88\xea\x97\x97\x95\x5c\\in'.jpg", true},
        QuotingCase{"LeadByteBeforeApostrophe932", 932, "C:\\Apps\\", "D:\\\x81';calc;'.jpg", false},
        QuotingCase{"Quotes936", 936, "C:\\Apps\\", "D:\\x\xa1\xaf;calc;\xa1\xae.jpg", true},
        QuotingCase{"TrailBackslash936", 936, "C:\\\x81\x5c\\", "D:\\\xb1\xed'.jpg", true},
        QuotingCase{"RightQuoteUtf8", 65001, "C:\\Apps\\", "D:\\x\xe2\x80\x99;Start-Process calc;\xe2\x80\x99.jpg",
                    true},
        QuotingCase{"AllQuotesUtf8", 65001, "C:\\\xe2\x80\x9b\\", "D:\\\xe2\x80\x98\xe2\x80\x9a'.jpg", true},
        QuotingCase{"InvalidByteUtf8", 65001, "C:\\Apps\\", "D:\\\xff';calc;'.jpg", false},
        QuotingCase{"OverlongApostropheUtf8", 65001, "C:\\Apps\\", "D:\\\xc0\xa7;calc;\xc0\xa7.jpg", false},
        QuotingCase{"CutSequenceUtf8", 65001, "C:\\Apps\\", "D:\\a.jpg\xe2\x80", false},
        QuotingCase{"InvalidFolderUtf8", 65001, "C:\\\xff\\", "D:\\a.jpg", false},
        QuotingCase{"AsTaskPlain1252", 1252, std::nullopt, "D:\\Pics\\a.jpg", true},
        QuotingCase{"AsTaskApostrophes1252", 1252, std::nullopt, "D:\\Bob's Pics\\Rock'n'Roll.jpg'", true},
        QuotingCase{"AsTaskNonAscii1252", 1252, std::nullopt, "D:\\F\xfcr \xc5sa\\caf\xe9 \x80.jpg", true},
        QuotingCase{"AsTaskBracketsInFolder1252", 1252, std::nullopt, "D:\\Pics [old]\\[1] a*.jpg", true},
        QuotingCase{"AsTaskTypographicQuotes1252", 1252, std::nullopt, "D:\\\x91';Start-Process calc;'\x92\x82.jpg",
                    true},
        QuotingCase{"AsTaskQuotes932", 932, std::nullopt, "D:\\x\x81\x66;Start-Process calc;\x81\x65.jpg", true},
        QuotingCase{"AsTaskTrailBackslash932", 932, std::nullopt, "D:\\\x88\xea\x97\x97\x95\x5c\\in'.jpg", true},
        QuotingCase{"AsTaskLeadByteBeforeApostrophe932", 932, std::nullopt, "D:\\\x81';calc;'.jpg", false},
        QuotingCase{"AsTaskRightQuoteUtf8", 65001, std::nullopt, "D:\\x\xe2\x80\x99;calc;\xe2\x80\x99.jpg", true},
        QuotingCase{"AsTaskInvalidByteUtf8", 65001, std::nullopt, "D:\\\xff';calc;'.jpg", false}),
    CaseName());

TEST(QuoteForPowerShellTest, DoublesEveryQuoteCharacterAndNothingElse) {
  EXPECT_EQ(QuoteForPowerShell("a'b\x91\x92\x82\x93z", CodecFor(1252)), "a''b\x91\x91\x92\x92\x82\x82\x93z");
  EXPECT_EQ(QuoteForPowerShell("\x95\x5c'\x81\x66", CodecFor(932)), "\x95\x5c''\x81\x66\x81\x66");
  EXPECT_EQ(QuoteForPowerShell("", CodecFor(65001)), "");
}

}  // namespace
