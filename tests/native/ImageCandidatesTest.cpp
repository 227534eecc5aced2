/*
 * Checks how a run picks its picture: which file names count as images, how a drawn number becomes
 * a candidate's index while one index is avoided, when two names agree in their digits, and what
 * is said when nothing was found. DrawRange and CandidateIndex work as a pair: the first gives how
 * many draws are possible, the second maps a draw below that number to an index.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "CaseName.h"
#include "ImageCandidates.h"

namespace {

const LeadBytes kSingleByte;

TEST(IsCandidateImageNameTest, MatchesWholeExtensionsIgnoringCase) {
  for (const char* name :
       {"a.jpg", "IMG_0001.JPG", "b.Png", "c.jpeg", "d.GIF", "e.bmp", "archive.tar.jpg", ".jpg", "x y.JpEg"}) {
    EXPECT_TRUE(IsCandidateImageName(name, kImageMasks, kSingleByte)) << name;
  }
  // Just the part after the last dot counts, and it must equal a whole extension: a prefix, a
  // longer ending, a space or a literal asterisk fails.
  for (const char* name : {"readme", "notes.jp", "a.j", "a.b", "a.gi", "name.", "photo.tif", "photo.jpgx", "jpg",
                           "a.jpg.txt", "a.pngg", "a.*", "a. jpg"}) {
    EXPECT_FALSE(IsCandidateImageName(name, kImageMasks, kSingleByte)) << name;
  }
}

TEST(IsCandidateImageNameTest, TakesTheExtensionsFromTheMasks) {
  EXPECT_TRUE(IsCandidateImageName("x.TIF", "*.tif", kSingleByte));
  EXPECT_FALSE(IsCandidateImageName("x.jpg", "*.tif", kSingleByte));
  EXPECT_FALSE(IsCandidateImageName("x.jpg", "", kSingleByte));
}

struct DrawCase {
  const char* name;
  std::size_t count;
  std::optional<std::size_t> avoided;
  std::vector<std::size_t> indexes;  // the candidate for each possible draw, in order
};
void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

class DrawTest : public testing::TestWithParam<DrawCase> {};

// Every possible draw leads to another candidate: the avoided one never comes,
// each of the others exactly once, so their chances stay equal.
TEST_P(DrawTest, EachDrawLeadsToAnotherCandidate) {
  const auto& c = GetParam();
  // The loop below runs over the expected list, so a range of another size has to stop the test
  // here.
  ASSERT_EQ(DrawRange(c.count, c.avoided), c.indexes.size());
  std::vector<std::size_t> indexes;
  for (std::size_t drawn = 0; drawn < c.indexes.size(); ++drawn) {
    indexes.push_back(CandidateIndex(drawn, c.count, c.avoided));
  }
  EXPECT_EQ(indexes, c.indexes);
}

// Draws from the avoided index upwards move up by one: with 3 candidates and 1 avoided, draw 0
// stays 0 and draw 1 becomes 2. A lone candidate is drawn even when avoided, an avoided index past
// the end changes nothing, and no candidates give a range of 0.
INSTANTIATE_TEST_SUITE_P(
    Draws, DrawTest,
    testing::Values(DrawCase{"NoRecord", 3, std::nullopt, {0, 1, 2}}, DrawCase{"FirstAvoided", 3, 0, {1, 2}},
                    DrawCase{"MiddleAvoided", 3, 1, {0, 2}}, DrawCase{"LastAvoided", 3, 2, {0, 1}},
                    DrawCase{"TwoCandidates", 2, 1, {0}}, DrawCase{"OneCandidateEveryTime", 1, 0, {0}},
                    DrawCase{"RecordBeyondTheList", 2, 5, {0, 1}}, DrawCase{"NoCandidates", 0, std::nullopt, {}}),
    CaseName());

TEST(DigitsAgreeTest, OnlyNamesWithTheSameDigitsAtTheSamePlacesPass) {
  EXPECT_TRUE(DigitsAgree("sub\\IMG_0042.JPG", "SUB\\img_0042.jpg"));
  // The second bytes differ, but neither is an ASCII digit, so the names still agree.
  EXPECT_TRUE(DigitsAgree("\x82\x60.jpg", "\x82\x81.jpg"));  // full-width A and a in code page 932
  EXPECT_FALSE(DigitsAgree("img_0042.jpg", "img_0043.jpg"));
  EXPECT_FALSE(DigitsAgree("img_0042.jpg", "img_00420.jpg"));
  EXPECT_FALSE(DigitsAgree("a1.jpg", "ab.jpg"));
}

TEST(NoPictureTextTest, SaysWhereTheRunLooked) {
  EXPECT_EQ(NoPictureText("D:\\Pics", ""), "No picture to set: none found in \"D:\\Pics\"");
  EXPECT_EQ(NoPictureText("C:\\Windows\\Web\\Screen", "\\\\server\\pics"),
            "No picture to set: \"\\\\server\\pics\" cannot be reached, and none found in "
            "\"C:\\Windows\\Web\\Screen\"");
}

}  // namespace
