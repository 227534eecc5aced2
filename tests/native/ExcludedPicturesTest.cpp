#include <gtest/gtest.h>

#include "settings/ExcludedPictures.h"

namespace {

// The list is the user's to edit: any line ending, blanks around a path, and
// empty lines are taken as a person writes them.
TEST(ParseExcludedPicturesTest, TakesOnePathALineAsAPersonWritesThem) {
  const struct {
    const char* name;
    std::string text;
    LineList paths;
  } cases[] = {
      {"empty", "", {}},
      {"one without a line end", "D:\\Pics\\a.jpg", {"D:\\Pics\\a.jpg"}},
      {"CR LF", "D:\\a.jpg\r\nD:\\b.jpg\r\n", {"D:\\a.jpg", "D:\\b.jpg"}},
      {"LF and CR", "D:\\a.jpg\nD:\\b.jpg\rD:\\c.jpg", {"D:\\a.jpg", "D:\\b.jpg", "D:\\c.jpg"}},
      {"blanks and tabs around", "  D:\\my pics\\a b.jpg \t\r\n", {"D:\\my pics\\a b.jpg"}},
      {"empty and blank lines", "\r\n\r\n   \r\nD:\\a.jpg\r\n\t\r\n", {"D:\\a.jpg"}},
      // A double-byte character whose second byte is a backslash, at the end.
      {"code page 932 name", "D:\\\x83\x5c\r\n", {"D:\\\x83\x5c"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseExcludedPictures(c.text), c.paths) << c.name;
}

}  // namespace
