/*
 * Checks the path functions on raw ANSI bytes, where a byte that looks like a backslash or a bar
 * may be the second half of a two-byte character. Each call is handed the lead-byte ranges of a
 * code page, and the same bytes are read under different ranges to show that the answer depends on
 * them. One table of paths drives three functions at once: adding a backslash, cutting to the
 * folder and naming the log file.
 */
#include <gtest/gtest.h>

#include "CaseName.h"
#include "text/PathText.h"

namespace {

// No lead-byte ranges, so each byte is a character of its own.
const LeadBytes kSingleByte;
// Code page 932 (Shift-JIS): trail bytes run from 0x40 to 0xFC, the backslash included.
const LeadBytes kShiftJis{{0x81, 0x9F}, {0xE0, 0xFC}};
// Code page 936 (GBK).
const LeadBytes kGbk{{0x81, 0xFE}};

TEST(IsValidPathNameTest, RejectsOnlyTheThreeWildcardCharacters) {
  for (const char* bad : {"*", "C:\\a*b", "C:\\a?", "|x", "D:\\Apps|x"}) {
    EXPECT_FALSE(IsValidPathName(bad, kSingleByte)) << bad;
  }
  for (const char* good : {"", "C:\\Program Files\\Quorvane\\", "<>\"%:/", "\\\\server\\share"}) {
    EXPECT_TRUE(IsValidPathName(good, kSingleByte)) << good;
  }
}

TEST(IsValidPathNameTest, TrailBytesOfTwoByteCharactersDoNotCount) {
  // 0x83 0x7C is one Shift-JIS character whose second byte is "|".
  EXPECT_TRUE(IsValidPathName("C:\\\x83\x7C", kShiftJis));
  EXPECT_FALSE(IsValidPathName("C:\\\x83\x7C", kSingleByte));
  // 0x83 takes only 0x41 with it; the bar after the pair stands alone and still counts.
  EXPECT_FALSE(IsValidPathName("C:\\\x83\x41|", kShiftJis));
}

// The same path operations in a single-byte and in double-byte code pages,
// where the second byte of 表 (0x95 0x5C), ソ (0x83 0x5C) and 乗 (GBK 0x81 0x5C)
// is a backslash.
struct PathCase {
  const char* name;
  const LeadBytes* leadBytes;
  std::string path;
  // Unchanged if the last character is a real backslash; an empty path becomes a lone backslash.
  std::string withBackslash;
  // Keeps its closing backslash, and is empty for a bare name.
  std::string folder;
  // Only a dot in the last name starts an extension: the one in "C:\v1.2\quorshift" stays and .log
  // is appended.
  std::string logFile;
};
// GoogleTest finds this by argument type, so it must stay in the namespace of PathCase.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class PathOperationTest : public testing::TestWithParam<PathCase> {};

TEST_P(PathOperationTest, StepsOverWholeCharacters) {
  const auto& c = GetParam();
  EXPECT_EQ(IncludeTrailingBackslash(c.path, *c.leadBytes), c.withBackslash);
  // In FolderEndingInTrailBackslash the bytes after "D:\" pair up as 88 EA, 97 97, 95 5C, so the
  // last delimiter is the one after the colon.
  EXPECT_EQ(FolderOf(c.path, *c.leadBytes), c.folder);
  EXPECT_EQ(LogFileNameFor(c.path, *c.leadBytes), c.logFile);
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, PathOperationTest,
    testing::Values(
        PathCase{"Program", &kSingleByte, "C:\\Apps\\Lock\\quorshift.exe", "C:\\Apps\\Lock\\quorshift.exe\\",
                 "C:\\Apps\\Lock\\", "C:\\Apps\\Lock\\quorshift.log"},
        PathCase{"Folder", &kSingleByte, "D:\\Tools\\", "D:\\Tools\\", "D:\\Tools\\", "D:\\Tools\\.log"},
        PathCase{"Root", &kSingleByte, "C:\\", "C:\\", "C:\\", "C:\\.log"},
        PathCase{"Empty", &kSingleByte, "", "\\", "", ".log"},
        PathCase{"BareName", &kSingleByte, "quorshift.exe", "quorshift.exe\\", "", "quorshift.log"},
        PathCase{"NoExtension", &kSingleByte, "C:\\v1.2\\quorshift", "C:\\v1.2\\quorshift\\", "C:\\v1.2\\",
                 "C:\\v1.2\\quorshift.log"},
        PathCase{"TwoDots", &kSingleByte, "C:\\a\\quor.shift.exe", "C:\\a\\quor.shift.exe\\", "C:\\a\\",
                 "C:\\a\\quor.shift.log"},
        // A single-byte reading takes the trail bytes for delimiters.
        PathCase{"SingleByteReadingOfShiftJis", &kSingleByte, "D:\\\x88\xea\x97\x97\x95\x5c",
                 "D:\\\x88\xea\x97\x97\x95\x5c", "D:\\\x88\xea\x97\x97\x95\x5c", "D:\\\x88\xea\x97\x97\x95\x5c.log"},
        PathCase{"FolderEndingInTrailBackslash", &kShiftJis, "D:\\\x88\xea\x97\x97\x95\x5c",
                 "D:\\\x88\xea\x97\x97\x95\x5c\\", "D:\\", "D:\\\x88\xea\x97\x97\x95\x5c.log"},
        PathCase{"ProgramInShiftJisFolders", &kShiftJis, "C:\\\x83\x5c\\\x95\x5c.v1\\q\x94\x5c.exe",
                 "C:\\\x83\x5c\\\x95\x5c.v1\\q\x94\x5c.exe\\", "C:\\\x83\x5c\\\x95\x5c.v1\\",
                 "C:\\\x83\x5c\\\x95\x5c.v1\\q\x94\x5c.log"},
        PathCase{"GbkTrailBackslash", &kGbk, "E:\\\x81\x5c", "E:\\\x81\x5c\\", "E:\\", "E:\\\x81\x5c.log"},
        PathCase{"LoneLeadByteAtTheEnd", &kShiftJis, "C:\\a\\\x81", "C:\\a\\\x81\\", "C:\\a\\", "C:\\a\\\x81.log"}),
    CaseName());

// The dot belongs to the result, which tells "name." (a dot) from "readme" (empty).
TEST(ExtensionOfTest, IsTakenFromTheLastDotOfTheName) {
  EXPECT_EQ(ExtensionOf("photo.jpeg", kSingleByte), ".jpeg");
  EXPECT_EQ(ExtensionOf("archive.tar.gz", kSingleByte), ".gz");
  EXPECT_EQ(ExtensionOf("name.", kSingleByte), ".");
  EXPECT_EQ(ExtensionOf("readme", kSingleByte), "");
  EXPECT_EQ(ExtensionOf("\x95\x5c.jpg", kShiftJis), ".jpg");
}

}  // namespace
