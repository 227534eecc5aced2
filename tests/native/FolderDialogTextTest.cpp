/*
 * Checks the text, flags and geometry behind a folder dialog without opening one. Captions are
 * compared as bytes in their ANSI code page, once against literals and once against Unicode text
 * converted through CodecFor. The path tests hand in the lead bytes of a code page, because the
 * second byte of a double-byte character can equal a backslash. Whether a folder exists is
 * answered by a lambda over a fixed set, so the disk plays no part.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CaseName.h"
#include "CodePages.h"
#include "FolderDialogText.h"

namespace {

// No lead-byte ranges: each byte counts as a character, and each 0x5C as a separator.
const LeadBytes kSingleByte;
const LeadBytes kShiftJis{{0x81, 0x9F}, {0xE0, 0xFC}};

struct CaptionCase {
  const char* name;
  CaptionLines lines;
  std::string languageId;
  std::string caption;
};
// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.name; }
class PickCaptionTest : public testing::TestWithParam<CaptionCase> {};

TEST_P(PickCaptionTest, TakesTheLanguageThenDefaultThenTheFirstLine) {
  EXPECT_EQ(PickCaption(GetParam().lines, GetParam().languageId), GetParam().caption);
}

// In the Polish title the c is written \x63, since a hex escape takes in as many hex digits as
// follow and a plain c would join \xB9. NoDefault shows the last resort: neither 0409 nor Default
// is there, so the first line wins.
INSTANTIATE_TEST_SUITE_P(
    Lists, PickCaptionTest,
    testing::Values(CaptionCase{"GermanTitle", DefaultTitleCaptions(), "0407", "Ausgew\xE4hlter Ordner:"},
                    CaptionCase{"GermanButton", DefaultNewFolderCaptions(), "0407", "Neuer Ordner"},
                    CaptionCase{"PolishTitleInWindows1250", DefaultTitleCaptions(), "0415", "Bie\xBF\xB9\x63y folder"},
                    CaptionCase{"PolishButton", DefaultNewFolderCaptions(), "0415", "Nowy folder"},
                    CaptionCase{"SpanishIsMissing", DefaultTitleCaptions(), "0C0A", "Current folder:"},
                    CaptionCase{"FrenchCanada", DefaultTitleCaptions(), "0C0C", "Dossier Courant:"},
                    CaptionCase{"LowerCaseKey", {"Default=x", "0c0c=Dossier"}, "0C0C", "Dossier"},
                    CaptionCase{"EmptyList", {}, "0409", ""},
                    CaptionCase{"NoDefault", {"0407=Erste", "0406=Anden"}, "0409", "Erste"},
                    CaptionCase{"FirstOfTwoMatches", {"0409=one", "0409=two"}, "0409", "one"}),
    CaseName());

// The keys of a caption list, in order.
std::vector<std::string> KeysOf(const CaptionLines& lines) {
  std::vector<std::string> keys;
  for (const auto& line : lines) keys.push_back(line.substr(0, line.find('=')));
  return keys;
}

// Both lists key the same languages, the "Default" line first: a language has
// both captions or neither. Each key stands once, so that no line hides behind
// an earlier one, and each language's key is the text PickCaption is given
// for it.
TEST(FolderDialogTextTest, BothCaptionListsKeyTheSameLanguagesEachOnce) {
  const std::vector<std::string> keys = KeysOf(DefaultTitleCaptions());
  EXPECT_EQ(KeysOf(DefaultNewFolderCaptions()), keys);
  // A set drops repeats, so a key that stands twice makes it smaller than the list.
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size()) << "a key stands twice";
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(DefaultTitleCaptions().front(), "Default=Current folder:");
  // Starts behind the Default line, whose key is no hexadecimal number and would make stoul throw.
  // The round trip also holds the keys to the upper-case form that LanguageIdText gives.
  for (std::size_t i = 1; i < keys.size(); ++i) {
    EXPECT_EQ(LanguageIdText(static_cast<std::uint16_t>(std::stoul(keys[i], nullptr, 16))), keys[i]);
  }
  EXPECT_EQ(LanguageIdText(0x0407), "0407");
  EXPECT_EQ(LanguageIdText(0x0C0A), "0C0A");
}

// The captions of each primary language, written here in Unicode, and the
// ANSI code page its lines are in.
struct LanguageCaptions {
  std::u16string newFolder;
  std::u16string title;
  unsigned codePage;
};
const std::map<unsigned, LanguageCaptions> kCaptionsByPrimaryLanguage = {
    {0x06, {u"Ny mappe", u"Valgt mappe:", 1252}},
    {0x07, {u"Neuer Ordner", u"Ausgew\u00E4hlter Ordner:", 1252}},
    {0x09, {u"New folder", u"Current folder:", 1252}},
    {0x0C, {u"Nouveau Dossier", u"Dossier Courant:", 1252}},
    {0x10, {u"Nuova Cartella", u"Cartella selezionata:", 1252}},
    {0x13, {u"Nieuwe map", u"Huidige map:", 1252}},
    {0x15, {u"Nowy folder", u"Bie\u017C\u0105cy folder", 1250}},
    {0x16, {u"Nova Pasta", u"Pasta Atual:", 1252}},
};

// Every language of a primary language (German in Switzerland, Austria,
// Luxembourg, Liechtenstein) has the captions of its base row (Germany),
// byte for byte in the language's code page; the base row is in the list.
TEST(FolderDialogTextTest, EveryLanguageHasItsBaseRowsCaptionsInItsCodePage) {
  std::set<unsigned> primaries, baseRows;
  for (const auto& line : DefaultTitleCaptions()) {
    const std::string key = line.substr(0, line.find('='));
    if (key == "Default") continue;
    const unsigned languageId = static_cast<unsigned>(std::stoul(key, nullptr, 16));
    // A Windows language identifier holds the primary language in its low ten bits and the
    // sublanguage above: 0x0C0C is primary 0x0C, sublanguage 3.
    const unsigned primary = languageId & 0x3FF;
    const auto expected = kCaptionsByPrimaryLanguage.find(primary);
    // Has to be an ASSERT, since the lines below dereference the iterator.
    ASSERT_NE(expected, kCaptionsByPrimaryLanguage.end()) << key << ": a language the test does not know";
    const AnsiCodec codec = CodecFor(expected->second.codePage);
    // toAnsi returns an optional, and an empty one equals no string, so a caption that cannot be
    // converted fails here too.
    EXPECT_EQ(PickCaption(DefaultNewFolderCaptions(), key), codec.toAnsi(expected->second.newFolder)) << key;
    EXPECT_EQ(PickCaption(DefaultTitleCaptions(), key), codec.toAnsi(expected->second.title)) << key;
    primaries.insert(primary);
    // Sublanguage 1 marks the base row: 0x0407 >> 10 is 1, while 0x0807 >> 10 is 2.
    if (languageId >> 10 == 1) baseRows.insert(primary);
  }
  EXPECT_EQ(baseRows, primaries) << "a primary language without its base row";
  const AnsiCodec english = CodecFor(1252);
  EXPECT_EQ(PickCaption(DefaultNewFolderCaptions(), "Default"), english.toAnsi(u"New folder"));
  EXPECT_EQ(PickCaption(DefaultTitleCaptions(), "Default"), english.toAnsi(u"Current folder:"));
}

// Options are moved to other bits, not copied: the first two inputs differ only in 0x0200 against
// 0x0800, their results in 0x0040 against 0x0200. The low fourteen bits together set fourteen
// flags, and the top two set none.
TEST(FolderDialogTextTest, OptionsBecomeBrowseFlags) {
  EXPECT_EQ(BrowseFlagsFor(0x1220), 0x8044u);
  EXPECT_EQ(BrowseFlagsFor(0x1820), 0x8204u);
  EXPECT_EQ(BrowseFlagsFor(0), 0u);
  EXPECT_EQ(BrowseFlagsFor(0x3FFF), 0xF3FFu);
  EXPECT_EQ(BrowseFlagsFor(0xC000), 0u);
}

// The value is not simply the CSIDL: up to 11 the folders listed keep their number, from 12 on
// they lie four higher, as 12 gives 0x10. Values 1 and 18 have no folder.
TEST(FolderDialogTextTest, RootFoldersNameTheirSpecialFolders) {
  const std::vector<std::pair<int, std::optional<int>>> table = {
      {0, 0x00},  {1, std::nullopt}, {2, 0x02},  {5, 0x05},  {11, 0x0B},
      {12, 0x10}, {13, 0x11},        {16, 0x14}, {17, 0x15}, {18, std::nullopt}};
  for (const auto& [value, csidl] : table) EXPECT_EQ(RootFolderCsidl(static_cast<std::uint8_t>(value)), csidl) << value;
  EXPECT_EQ(RootFolderCsidl(0x80 | 13), 0x11) << "the top bit is cleared";
}

struct ShortenCase {
  const char* name;
  std::string path;
  int limit;
  std::string result;
};
void PrintTo(const ShortenCase& c, std::ostream* os) { *os << c.name; }
class ShortenPathTest : public testing::TestWithParam<ShortenCase> {};

// The limit counts bytes, and the dots put in for what was left out count towards it.
TEST_P(ShortenPathTest, KeepsTheHeadAndTheTail) {
  const auto& c = GetParam();
  const std::string result = ShortenPath(c.path, c.limit, kSingleByte);
  EXPECT_EQ(result, c.result);
  EXPECT_LE(result.size(), static_cast<std::size_t>(c.limit));
}

// As many last folders stay as fit: in Folder, keeping Pictures too would take 22 bytes of the 20
// allowed. LongLastName fills its 50 exactly, with 7 for the head, 40 of the name and 3 dots. With
// fewer than two separators, or a limit below six, the path is just cut at the limit.
INSTANTIATE_TEST_SUITE_P(
    Paths, ShortenPathTest,
    testing::Values(
        ShortenCase{"Short", "C:\\Users\\Me\\Pictures", 50, "C:\\Users\\Me\\Pictures"},
        ShortenCase{"Folder", "C:\\Users\\Me\\Pictures\\Folder", 20, "C:\\...\\Folder"},
        ShortenCase{"LockScreen", "C:\\Users\\Public\\Pictures\\Sample Pictures\\Lock screen images\\2017", 50,
                    "C:\\...\\Sample Pictures\\Lock screen images\\2017"},
        ShortenCase{"Share", "\\\\fileserver\\photos\\holidays\\2016\\summer\\best of", 30,
                    "\\\\fileserver\\...\\best of"},
        ShortenCase{"LongLastName", "C:\\A\\" + std::string(56, 'B'), 50, "C:\\...\\" + std::string(40, 'B') + "..."},
        ShortenCase{"OneSeparator", "C:\\abcdefghij", 8, "C:\\abcde"},
        ShortenCase{"LimitBelowSix", "Computer", 5, "Compu"},
        ShortenCase{"LimitBelowSixWithSeparators", "C:\\a\\b\\c\\d", 5, "C:\\a\\"},
        ShortenCase{"NoSeparator", std::string(60, 'n'), 50, std::string(50, 'n')}),
    CaseName());

TEST(ShortenPathTest, NeverSplitsATwoByteCharacter) {
  // 表 is 0x95 0x5C: its second byte is no separator, and no cut lands inside it.
  const std::string table = "\x95\x5c";
  // Six bytes would end on the lead byte of the second character, so the result stops at five.
  EXPECT_EQ(ShortenPath("C:\\" + table + table + table, 6, kShiftJis), "C:\\" + table);
  // The name has room for 40 bytes, but the 40th is a lead byte, so only the 39 letters stay and
  // the result is 49 bytes long.
  EXPECT_EQ(ShortenPath("C:\\a\\" + std::string(39, 'b') + table + table + std::string(10, 'c'), 50, kShiftJis),
            "C:\\...\\" + std::string(39, 'b') + "...");
}

// Below 96 pixels per inch the sizes for 96 hold. At 110 they are scaled and rounded down: 75 *
// 110 / 96 is 85.9 and gives 85. Plain scaling does not explain 144, where 12 and 23 would become
// 18 and 34 but 17 and 35 are expected.
TEST(FolderDialogTextTest, ButtonGeometryFollowsThePixelsPerInch) {
  constexpr int H = 300, caption = 19;
  EXPECT_EQ(NewFolderButtonRect(72, H, caption), (ButtonRect{12, H - 36, 75, 23}));
  EXPECT_EQ(NewFolderButtonRect(96, H, caption), (ButtonRect{12, H - 36, 75, 23}));
  EXPECT_EQ(NewFolderButtonRect(110, H, caption), (ButtonRect{13, H - caption - 17, 85, 26}));
  EXPECT_EQ(NewFolderButtonRect(120, H, caption), (ButtonRect{15, H - 45, 93, 28}));
  EXPECT_EQ(NewFolderButtonRect(144, H, caption), (ButtonRect{17, H - 56, 112, 35}));
  EXPECT_EQ(NewFolderButtonRect(192, H, caption), (ButtonRect{20, H - 66, 150, 41}));
  // The width is 12 more than the first argument, 70 giving 82, but no less than 75, a minimum
  // that grows to 112 at 144 pixels per inch.
  EXPECT_EQ(NewFolderButtonWidth(70, 96), 82);
  EXPECT_EQ(NewFolderButtonWidth(40, 96), 75);
  EXPECT_EQ(NewFolderButtonWidth(40, 72), 75);
  EXPECT_EQ(NewFolderButtonWidth(40, 144), 112);
}

TEST(FolderDialogTextTest, NewFoldersAreMadeWithTheirMissingParents) {
  EXPECT_EQ(NewFolderPath("C:\\Data", "New", kSingleByte), "C:\\Data\\New");
  EXPECT_EQ(NewFolderPath("C:\\", "New", kSingleByte), "C:\\New");
  EXPECT_EQ(NewFolderPath("C:\\Data", "\\New", kSingleByte), "C:\\Data\\New");
  // The path ends in a byte 0x5C that is half a character, so a separator must still be added.
  EXPECT_EQ(NewFolderPath("C:\\\x95\x5c", "New", kShiftJis), "C:\\\x95\x5c\\New");

  const std::set<std::string> existing = {"C:\\Data", "C:\\"};
  const auto isDirectory = [&](const std::string& path) { return existing.count(path) > 0; };
  using Folders = std::vector<std::string>;
  EXPECT_EQ(FoldersToCreate("C:\\Data\\New", isDirectory, kSingleByte), Folders{"C:\\Data\\New"});
  EXPECT_EQ(FoldersToCreate("C:\\New\\", isDirectory, kSingleByte), Folders{"C:\\New"});
  EXPECT_EQ(FoldersToCreate("C:\\Data\\a\\b", isDirectory, kSingleByte), (Folders{"C:\\Data\\a", "C:\\Data\\a\\b"}));
  EXPECT_EQ(FoldersToCreate("D:\\x\\y", isDirectory, kSingleByte), (Folders{"D:\\x", "D:\\x\\y"}));
  EXPECT_EQ(FoldersToCreate("\\New", isDirectory, kSingleByte), Folders{"\\New"});
  EXPECT_EQ(FoldersToCreate("C:\\Data", isDirectory, kSingleByte), Folders{});
  EXPECT_EQ(FoldersToCreate("C:\\\x95\x5c\\In", isDirectory, kShiftJis), (Folders{"C:\\\x95\x5c", "C:\\\x95\x5c\\In"}));
}

}  // namespace
