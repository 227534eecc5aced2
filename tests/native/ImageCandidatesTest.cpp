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

}  // namespace
