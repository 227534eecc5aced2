#include <gtest/gtest.h>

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

TEST(IsCandidateImageNameTest, TheMasksAreTheLockScreensPictureTypes) {
  EXPECT_EQ(kImageMasks, "*.jpg *.jpeg *.png *.gif *.bmp");
}

TEST(IsCandidateImageNameTest, TakesTheExtensionsFromTheMasks) {
  EXPECT_TRUE(IsCandidateImageName("x.TIF", "*.tif", kSingleByte));
  EXPECT_FALSE(IsCandidateImageName("x.jpg", "*.tif", kSingleByte));
  EXPECT_FALSE(IsCandidateImageName("x.jpg", "", kSingleByte));
}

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
  EXPECT_EQ(NoneOfTheScreensShapeText("D:\\Pics", "portrait"),
            "No picture of the screen's shape (portrait) in \"D:\\Pics\": drawn from all of them");
  EXPECT_EQ(AllExcludedText("D:\\Pics"), "No picture to set: every picture found in \"D:\\Pics\" is excluded");
  EXPECT_EQ(GonePictureText("D:\\Pics\\a.jpg", "D:\\Pics"),
            "No picture to set: \"D:\\Pics\\a.jpg\", drawn from \"D:\\Pics\", is gone");
}

// Each attribute that leaves a file's data off this PC keeps the draw from
// opening it, alone and beside the attributes that say nothing of it.
TEST(MayDrawOpenTest, OnlyFilesWhoseDataIsOnThisPcMayBeOpened) {
  constexpr std::uint32_t kReadOnly = 0x1, kHidden = 0x2, kSystem = 0x4, kArchive = 0x20, kNormal = 0x80;
  constexpr std::uint32_t kPinned = 0x00080000, kUnpinned = 0x00100000, kReparsePoint = 0x400, kSparse = 0x200;
  const std::uint32_t others[] = {0, kReadOnly, kHidden, kSystem, kReadOnly | kHidden | kSystem, kArchive};
  for (const std::uint32_t other : others) {
    EXPECT_TRUE(MayDrawOpen(other)) << std::hex << other;
    for (const std::uint32_t cloud : {kAttributeOffline, kAttributeRecallOnOpen, kAttributeRecallOnDataAccess,
                                      kAttributeRecallOnDataAccess | kAttributeOffline}) {
      EXPECT_FALSE(MayDrawOpen(cloud | other)) << std::hex << (cloud | other);
    }
  }
  // A cloud file kept on this PC ("always keep on this device") is a reparse
  // point without the recall flags: it may be opened.
  EXPECT_TRUE(MayDrawOpen(kNormal));
  EXPECT_TRUE(MayDrawOpen(kArchive | kReparsePoint | kPinned));
  EXPECT_TRUE(MayDrawOpen(kArchive | kReparsePoint | kSparse));
  // Unpinned: to be freed, still here until Windows has freed it.
  EXPECT_TRUE(MayDrawOpen(kArchive | kReparsePoint | kUnpinned));
  EXPECT_FALSE(MayDrawOpen(kArchive | kReparsePoint | kUnpinned | kAttributeRecallOnDataAccess));
}

TEST(FromTheCloudTextTest, NamesThePictureAndTheFolder) {
  EXPECT_EQ(FromTheCloudText("C:\\Users\\u\\OneDrive\\Pictures", "C:\\Users\\u\\OneDrive\\Pictures\\a.jpg"),
            "Drawn a picture from the cloud, \"C:\\Users\\u\\OneDrive\\Pictures\\a.jpg\": no picture in "
            "\"C:\\Users\\u\\OneDrive\\Pictures\" that may be drawn is on this PC");
}

}  // namespace
