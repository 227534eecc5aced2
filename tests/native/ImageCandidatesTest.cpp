#include <gtest/gtest.h>

#include "ImageCandidates.h"

namespace {

const LeadBytes kSingleByte;

TEST(IsCandidateImageNameTest, MatchesWholeExtensionsIgnoringCase) {
  for (const char* name :
       {"a.jpg", "IMG_0001.JPG", "b.Png", "c.jpeg", "d.GIF", "e.bmp", "archive.tar.jpg", ".jpg", "x y.JpEg"}) {
    EXPECT_TRUE(IsCandidateImageName(name, kImageMasks, kSingleByte)) << name;
  }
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

TEST(DigitsAgreeTest, OnlyNamesWithTheSameDigitsAtTheSamePlacesPass) {
  EXPECT_TRUE(DigitsAgree("sub\\IMG_0042.JPG", "SUB\\img_0042.jpg"));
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
  EXPECT_EQ(NoneOfTheScreensShapeText("D:\\Pics", "portrait"),
            "No picture of the screen's shape (portrait) in \"D:\\Pics\": drawn from all of them");
  EXPECT_EQ(AllExcludedText("D:\\Pics"), "No picture to set: every picture found in \"D:\\Pics\" is excluded");
  EXPECT_EQ(GonePictureText("D:\\Pics\\a.jpg", "D:\\Pics"),
            "No picture to set: \"D:\\Pics\\a.jpg\", drawn from \"D:\\Pics\", is gone");
}

}  // namespace
