#include <gtest/gtest.h>

#include "PathText.h"

namespace {

bool NoLeadBytes(unsigned char) { return false; }
// Shift-JIS lead bytes.
bool ShiftJisLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

TEST(IsValidPathNameTest, RejectsOnlyTheThreeWildcardCharacters) {
  for (const char* bad : {"*", "C:\\a*b", "C:\\a?", "|x", "D:\\Apps|x"}) {
    EXPECT_FALSE(IsValidPathName(bad, NoLeadBytes)) << bad;
  }
  for (const char* good : {"", "C:\\Program Files\\Quorvane\\", "<>\"%:/", "\\\\server\\share"}) {
    EXPECT_TRUE(IsValidPathName(good, NoLeadBytes)) << good;
  }
}

TEST(IsValidPathNameTest, TrailBytesOfTwoByteCharactersDoNotCount) {
  // 0x83 0x7C is one Shift-JIS character whose second byte is "|".
  EXPECT_TRUE(IsValidPathName("C:\\\x83\x7C", ShiftJisLead));
  EXPECT_FALSE(IsValidPathName("C:\\\x83\x7C", NoLeadBytes));
  EXPECT_FALSE(IsValidPathName("C:\\\x83\x41|", ShiftJisLead));
}

TEST(PathTextTest, TrailingBackslash) {
  EXPECT_EQ(IncludeTrailingBackslash("D:\\Tools"), "D:\\Tools\\");
  EXPECT_EQ(IncludeTrailingBackslash("C:\\"), "C:\\");
  EXPECT_EQ(IncludeTrailingBackslash(""), "\\");
}

TEST(PathTextTest, FolderAndLogFileOfAnExecutable) {
  EXPECT_EQ(FolderOf("C:\\Apps\\Lock\\quorshift.exe"), "C:\\Apps\\Lock\\");
  EXPECT_EQ(FolderOf("quorshift.exe"), "");
  EXPECT_EQ(LogFileNameFor("C:\\Apps\\Lock\\quorshift.exe"), "C:\\Apps\\Lock\\quorshift.log");
  EXPECT_EQ(LogFileNameFor("C:\\Apps\\Lock\\quorshift"), "C:\\Apps\\Lock\\quorshift.log");
  EXPECT_EQ(LogFileNameFor("C:\\v1.2\\quorshift"), "C:\\v1.2\\quorshift.log");
  EXPECT_EQ(LogFileNameFor("C:\\a\\quor.shift.exe"), "C:\\a\\quor.shift.log");
}

}  // namespace
