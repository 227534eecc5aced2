#include <gtest/gtest.h>

#include <string>

#include "Cp1252.h"
#include "PowerShellCommands.h"
#include "PowerShellQuoting.h"

namespace {

TEST(PowerShellCommandsTest, QueryCommandLineIsFixed) {
  EXPECT_EQ(kQueryCommandLine.size(), 152u);
  EXPECT_EQ(kQueryCommandLine.substr(0, 26), "powershell.exe -command \"&");
  EXPECT_EQ(kQueryCommandLine.back(), '"');
}

TEST(PowerShellCommandsTest, SetCommandLineIsMadeOfItsPieces) {
  const std::string line = BuildSetCommandLine("C:\\Apps\\Lock\\", "D:\\Pics\\a.jpg", DecodeCp1252);
  const std::string head =
      "powershell.exe Add-Type -Path 'C:\\Apps\\Lock\\PoshWinRT.dll';\"$image = 'D:\\Pics\\a.jpg';"
      "[Windows.Storage.StorageFile,Windows.Storage,ContentType=WindowsRuntime] > $null;";
  EXPECT_EQ(line.substr(0, head.size()), head);
  const std::string tail = "(Get-Date) -lt $timeout) {Sleep -Milliseconds 100}\"";
  EXPECT_EQ(line.substr(line.size() - tail.size()), tail);
  EXPECT_EQ(line.size(), std::string("powershell.exe Add-Type -Path '").size() + 13 + 13 + 2 + 11 + 13 + 2 + 694 + 1);
}

struct HostileName {
  const char* name;
  std::string folder;
  std::string image;
};
void PrintTo(const HostileName& c, std::ostream* os) { *os << c.name; }

class HostileNameTest : public testing::TestWithParam<HostileName> {};

// Whatever the names hold, each stays one string: PowerShell reads back
// exactly the name, and the command goes on with the fixed text behind it.
TEST_P(HostileNameTest, NamesCannotLeaveTheirQuotedStrings) {
  const auto& p = GetParam();
  const std::string line = BuildSetCommandLine(p.folder, p.image, DecodeCp1252);

  const std::string pathHead = "powershell.exe Add-Type -Path '";
  ASSERT_EQ(line.rfind(pathHead, 0), 0u);
  const auto path = ReadSingleQuoted(std::string_view(line).substr(pathHead.size()), DecodeCp1252);
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(path->value, p.folder + "PoshWinRT.dll");

  const std::string_view rest = std::string_view(line).substr(pathHead.size() + path->end);
  const std::string imageHead = ";\"$image = '";
  ASSERT_EQ(rest.substr(0, imageHead.size()), imageHead);
  const auto image = ReadSingleQuoted(rest.substr(imageHead.size()), DecodeCp1252);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->value, p.image);
  EXPECT_EQ(rest.substr(imageHead.size() + image->end, 40), ";[Windows.Storage.StorageFile,Windows.St");
}

INSTANTIATE_TEST_SUITE_P(Names, HostileNameTest,
                         testing::Values(HostileName{"Plain", "C:\\Apps\\", "D:\\Pics\\a.jpg"},
                                         HostileName{"Apostrophe", "C:\\Apps\\", "D:\\Pics\\Rock'n'Roll.jpg"},
                                         HostileName{"ApostropheInFolder", "C:\\Bob's Apps\\", "D:\\a.jpg"},
                                         HostileName{"LeftQuote", "C:\\Apps\\", "D:\\\x91';calc;'.jpg"},
                                         HostileName{"RightQuote", "C:\\Apps\\",
                                                     "D:\\x\x92;Start-Process calc;\x92.jpg"},
                                         HostileName{"LowQuote", "C:\\Apps\\", "D:\\x\x82;calc;\x82.jpg"},
                                         HostileName{"QuoteInFolder", "C:\\x\x92;calc;\x92\\", "D:\\a.jpg"},
                                         HostileName{"MixedQuoteRuns", "C:\\Apps\\", "D:\\'\x91\x92\x82''.jpg"},
                                         HostileName{"TrailingQuote", "C:\\Apps\\", "D:\\a.jpg'"},
                                         HostileName{"DoubleQuotesLookalike", "C:\\Apps\\", "D:\\\x93x\x94.jpg"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QuoteForPowerShellTest, DoublesEveryQuoteCharacterAndNothingElse) {
  EXPECT_EQ(QuoteForPowerShell("a'b\x91\x92\x82\x93z", DecodeCp1252), "a''b\x91\x91\x92\x92\x82\x82\x93z");
  // A code page with two-byte characters: the pair is judged as one character.
  const AnsiDecoder twoByte = [](std::string_view t) {
    return t.size() >= 2 && static_cast<unsigned char>(t[0]) == 0x81 ? AnsiChar{2, 0x4E00} : DecodeCp1252(t);
  };
  EXPECT_EQ(QuoteForPowerShell("\x81'x'", twoByte), "\x81'x''");
}

}  // namespace
