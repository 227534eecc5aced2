#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ListFiles.h"
#include "TestSupport.h"
#include "settings/ExcludedPictures.h"
#include "text/AnsiText.h"
#include "text/PathText.h"
#include "win/Files.h"

namespace {

// The list in the user's local data folder, taken away before and after.
class ExcludedPicturesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(list_.has_value());
    RemoveExcludedPicturesList();
  }
  void TearDown() override { RemoveExcludedPicturesList(); }

  const std::optional<std::string> list_ = ExcludedPicturesFile();
  const std::string scratch_ = ScratchFolder("excluded-pictures");
  const std::string log_ = scratch_ + "program.log";
};

TEST_F(ExcludedPicturesTest, AddsEachPictureOnceInItsLongFormAndEmptiesAgain) {
  const std::string longName = scratch_ + "A Picture With A Long Name.jpg";
  WriteFileBytes(longName, "x");
  char shortName[MAX_PATH] = {};
  ASSERT_GT(::GetShortPathNameA(longName.c_str(), shortName, MAX_PATH), 0u);
  ASSERT_NE(longName, shortName);
  EXPECT_EQ(ReadExcludedPictures(scratch_, log_), LineList{}) << "no list: nothing excluded";

  EXPECT_TRUE(ExcludePicture(shortName, scratch_, log_));
  EXPECT_TRUE(ExcludePicture(scratch_ + "b.jpg", scratch_, log_));
  // Already there, spelled otherwise.
  EXPECT_TRUE(ExcludePicture(longName, scratch_, log_));
  std::string upper = longName;
  ::CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
  EXPECT_TRUE(ExcludePicture(upper, scratch_, log_));

  EXPECT_EQ(ReadFileBytes(*list_), longName + "\r\n" + scratch_ + "b.jpg\r\n");
  EXPECT_EQ(ReadExcludedPictures(scratch_, log_), (LineList{longName, scratch_ + "b.jpg"}));

  EXPECT_TRUE(ClearExcludedPictures(log_));
  EXPECT_EQ(ReadExcludedPictures(scratch_, log_), LineList{});
  EXPECT_TRUE(ClearExcludedPictures(log_)) << "an empty list empties too";
  EXPECT_FALSE(PathExists(log_));
}

// The draw's test of a candidate: letter case, and a short name the user wrote.
TEST_F(ExcludedPicturesTest, TheSetComparesAsWindowsComparesPaths) {
  const std::string longName = scratch_ + "Another Long Picture Name.jpg";
  WriteFileBytes(longName, "x");
  char shortName[MAX_PATH] = {};
  ASSERT_GT(::GetShortPathNameA(longName.c_str(), shortName, MAX_PATH), 0u);
  const ExcludedPictureSet set({shortName, "D:\\Pics\\\xC4pfel.JPG"});  // Ä in code page 1252
  EXPECT_TRUE(set.Contains(longName));
  EXPECT_TRUE(set.Contains("d:\\pics\\\xE4PFEL.jpg"));  // ä
  EXPECT_FALSE(set.Contains("D:\\Pics\\Apfel.jpg"));
  EXPECT_FALSE(set.Contains(scratch_ + "Another Long Picture Name.jpeg"));
  EXPECT_TRUE(ExcludedPictureSet({}).Empty());
}

// A list that cannot be read excludes nothing and is never replaced: the
// user's file stays as it was, and one line says why.
TEST_F(ExcludedPicturesTest, AListThatCannotBeReadOrWrittenStaysAndIsLogged) {
  const struct {
    const char* name;
    bool folder;  // else a read-only file
    bool readable;
  } cases[] = {
      {"a folder of its name", true, false},
      {"a read-only file", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveExcludedPicturesList();
    ::DeleteFileA(log_.c_str());
    const std::string kept = scratch_ + "kept.jpg\r\n";
    if (c.folder) {
      MakeFolders(*list_);
    } else {
      WriteFileBytes(*list_, kept, FILE_ATTRIBUTE_READONLY);
    }
    EXPECT_EQ(ReadExcludedPictures(scratch_, log_).has_value(), c.readable);
    EXPECT_FALSE(ExcludePicture(scratch_ + "new.jpg", scratch_, log_));
    if (!c.folder) {
      EXPECT_FALSE(ClearExcludedPictures(log_));
      EXPECT_EQ(ReadFileBytes(*list_), kept);
    }
    const auto lines = LogMessages(log_);
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) {
      EXPECT_EQ(line.rfind("The list of excluded pictures " + *list_ + " cannot be ", 0), 0u) << line;
    }
  }
}

// The list as people write it, with a real picture: each file names the one
// picture (besides lines that name none), excludes it and counts it once,
// whatever the encoding, quotes, slashes, steps or trailing dots.
TEST_F(ExcludedPicturesTest, EveryWayOfWritingThePictureExcludesItAndCountsOnce) {
  const std::string picture = scratch_ + "pics\\Sub\\a picture.jpg";
  WriteFileBytes(picture, "x");
  const std::u16string wide = Utf16Of(picture);
  std::string slashes = picture;
  std::replace(slashes.begin(), slashes.end(), '\\', '/');
  std::string upper = picture;
  ::CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
  const std::string stepped = scratch_ + "pics\\Other\\..\\Sub\\.\\a picture.jpg";
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"ANSI", picture + "\r\n"},
      {"UTF-8 with its mark", kUtf8Mark + picture + "\r\n"},
      {"UTF-16 LE", Utf16File(wide + u"\r\n", false)},
      {"UTF-16 BE, no line end", Utf16File(wide, true)},
      {"Copy as path", "\"" + picture + "\"\r\n"},
      {"quoted with blanks inside and out", "  \" " + picture + " \"\t\n"},
      {"forward slashes", slashes + "\n"},
      {"steps", stepped + "\r\n"},
      {"trailing dots and blanks", picture + ". .\r\n"},
      {"relative to the install folder", "pics\\Sub\\a picture.jpg\r\n"},
      {"the same picture four ways, blank lines", "\r\n" + picture + "\r\n\r\n\"" + upper + "\"\r\n" + slashes +
                                                       "\r\n" + stepped + "\r\n"},
      // Not one the code page holds: it excludes nothing and is not counted.
      {"beside a name the code page cannot hold", "D:\\\xE6\x97\xA5\xE6\x9C\xAC.jpg\r\n" + picture + "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(*list_, c.bytes);
    const auto listed = ReadExcludedPictures(scratch_, log_);
    ASSERT_TRUE(listed.has_value());
    const ExcludedPictureSet set(*listed);
    EXPECT_EQ(set.Size(), 1u);
    EXPECT_TRUE(set.Contains(picture));
    EXPECT_TRUE(ExcludedPictureSet(*listed, scratch_ + "pics\\").Contains(picture));
    EXPECT_FALSE(ExcludedPictureSet(*listed, scratch_ + "other\\").Contains(picture));
    // Listed already: Not This One leaves the file as the user wrote it.
    EXPECT_TRUE(ExcludePicture(picture, scratch_, log_));
    EXPECT_EQ(ReadFileBytes(*list_), c.bytes);
  }
  EXPECT_FALSE(PathExists(log_));
}

// Not This One on a list the user wrote: the picture follows as a last line
// in the file's own encoding and line end, and the lines before it stay byte
// for byte.
TEST_F(ExcludedPicturesTest, APictureAddedKeepsTheFilesEncodingAndLines) {
  const std::string picture = scratch_ + "b.jpg";
  WriteFileBytes(picture, "x");
  const std::string other = "\"D:\\Pics\\a.jpg\"";
  const std::u16string wideOther = Utf16Of(other), widePicture = Utf16Of(picture);
  const struct {
    const char* name;
    std::string bytes;
    std::string expected;
  } cases[] = {
      {"no list", "", picture + "\r\n"},
      {"ANSI, LF, blank line, no last line end", other + "\n\n" + other, other + "\n\n" + other + "\n" + picture + "\n"},
      {"UTF-8 with its mark", kUtf8Mark + other + "\r\n", kUtf8Mark + other + "\r\n" + picture + "\r\n"},
      {"UTF-16 LE", Utf16File(wideOther + u"\r\n\r\n", false),
       Utf16File(wideOther + u"\r\n\r\n" + widePicture + u"\r\n", false)},
      {"UTF-16 BE, LF", Utf16File(wideOther + u"\n", true), Utf16File(wideOther + u"\n" + widePicture + u"\n", true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveExcludedPicturesList();
    if (!c.bytes.empty()) WriteFileBytes(*list_, c.bytes);
    ASSERT_TRUE(ExcludePicture(picture, scratch_, log_));
    EXPECT_EQ(ReadFileBytes(*list_), c.expected);
    ASSERT_TRUE(ExcludePicture(picture, scratch_, log_));
    EXPECT_EQ(ReadFileBytes(*list_), c.expected) << "listed once";
    const auto listed = ReadExcludedPictures(scratch_, log_);
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(listed->back(), picture);
  }
  EXPECT_FALSE(PathExists(log_));
}

// The text rule that spares the list's lines a call: every path it calls
// plain is one that GetFullPathNameA gives back as it is.
TEST(PlainFullPathTest, WindowsGivesEveryPlainPathBackAsItIs) {
  std::vector<std::string> paths;
  for (const char* folder : {"C:\\", "C:\\Pics\\", "z:\\My Pictures\\.hidden\\", "C:\\a b\\c.d\\"}) {
    for (const char* name : {"", "a.jpg", "CONSOLE.jpg", "COM10.jpg", "x.CON", ".jpg", "a..b.jpg", "\xC4pfel.jpg",
                             "a.jpg.", "a.jpg ", "CON", "nul.jpg", "..", "."}) {
      paths.push_back(std::string(folder) + name);
    }
  }
  int plain = 0;
  for (const std::string& path : paths) {
    if (!IsPlainFullPath(path, AnsiLeadBytes())) continue;
    ++plain;
    EXPECT_EQ(FullPathName(path), path);
  }
  EXPECT_GT(plain, 20);
}

// The draw reads only the lines that may lie below its tree: for every way of
// writing, it excludes the same pictures below the tree as the whole list.
TEST_F(ExcludedPicturesTest, TheDrawsReadingExcludesWhatTheWholeListExcludes) {
  const std::string tree = scratch_ + "A Long Folder Name\\";
  MakeFolders(tree);
  char shortTree[MAX_PATH] = {};
  ASSERT_GT(::GetShortPathNameA(tree.c_str(), shortTree, MAX_PATH), 0u);
  ASSERT_NE(tree, shortTree);
  std::string slashes = tree + "b.jpg";
  std::replace(slashes.begin(), slashes.end(), '\\', '/');
  const std::string list = kUtf8Mark + tree + "a.jpg\r\n\"" + slashes + "\"\r\n" + shortTree + "c.jpg\r\n" + tree +
                           "sub\\..\\d.jpg\r\n" + scratch_ + "elsewhere.jpg\r\nD:\\x\\e.jpg\r\n" + tree + "f.jpg.\r\n";
  WriteFileBytes(*list_, list);
  const auto whole = ReadExcludedPictures(scratch_, log_), below = ReadExcludedPicturesBelow(tree, scratch_, log_);
  ASSERT_TRUE(whole && below);
  EXPECT_LT(below->size(), whole->size());
  const ExcludedPictureSet fromWhole(*whole, tree), fromBelow(*below, tree);
  EXPECT_EQ(fromBelow.Size(), 5u);
  EXPECT_EQ(fromWhole.Size(), fromBelow.Size());
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "f.jpg"}) {
    EXPECT_TRUE(fromBelow.Contains(tree + name)) << name;
    EXPECT_TRUE(fromWhole.Contains(tree + name)) << name;
  }
  EXPECT_EQ(ExcludedPictureSet(*whole).Size(), 7u);
}

}  // namespace
