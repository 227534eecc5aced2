#include <gtest/gtest.h>

#include "TestSupport.h"
#include "settings/ExcludedPictures.h"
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

}  // namespace
