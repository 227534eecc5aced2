// The preview and the pictures it shows: a picture refused, the memory and
// time the largest pictures cost, and the whole-picture box.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "LargestPictures.h"
#include "LockScreenLayout.h"
#include "PictureFixtures.h"
#include "PowerShellQuoting.h"
#include "QuorvaneFixture.h"
#include "ScopeExit.h"
#include "settings/LocalDataFolder.h"
#include "text/AnsiText.h"

namespace {

// A phone's photo: stored on its side, left half red and right half blue,
// with an EXIF block (big-endian) saying to turn it a quarter clockwise, so
// that upright it is red above blue.
void WriteSidewaysJpeg(const std::string& path) {
  auto bytes = MakeJpeg(96, 60, 3, false, [](int x, int) {
    return x < 48 ? std::vector<int>{220, 30, 30} : std::vector<int>{30, 30, 220};
  });
  const std::vector<std::uint8_t> app1{0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8,
                                       0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0, 0, 0, 0, 0};
  bytes.insert(bytes.begin() + 2, app1.begin(), app1.end());
  WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
}

TEST_F(QuorvaneTest, ARefusedPictureIsReportedAndTheOldOneStays) {
  const std::string current = pictures_ + "green.jpg";
  WriteJpeg(current, 30, 200, 30);
  const std::string broken = pictures_ + "broken.jpg";
  WriteFileBytes(broken, "\xFF\xD8\xFF\xE0 not a picture");
  Start(current);
  WaitForStartup();

  const auto refusal = ChooseRefusedFile(broken);
  ASSERT_TRUE(refusal) << "no error box";
  EXPECT_NE(refusal->find(broken), std::string::npos);
  EXPECT_EQ(TextOf(Item(kFileEdit)), current);
  EXPECT_TRUE(PreviewShows("quorvane-refused-picture.png", 30, 200, 30));

  // A click on the picture opens the same dialog; a good file then shows.
  const std::string blue = pictures_ + "blue.jpg";
  WriteJpeg(blue, 30, 30, 220);
  ::PostMessageA(Item(kScreenImage), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  ::PostMessageA(Item(kScreenImage), WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  ChooseFile(blue);
  ASSERT_TRUE(WaitUntil([&] { return TextOf(Item(kFileEdit)) == blue; }));
  EXPECT_TRUE(PreviewShows("quorvane-chosen-picture.png", 30, 30, 220));

  PostClick(Item(kCancelButton));
  WaitForExit();
  EXPECT_EQ(PowerShellRuns().size(), 1u);
}

// A BMP of a few bytes that claims a huge picture as the current image costs
// the window no more memory, and a repaint no more time, than a JPEG shown in
// the same box: the 1,080-byte RLE BMP of 10,000 x 10,000 pixels, and a 60-byte
// one of 766 x 32,768, which only needs to fit the box.
TEST_F(QuorvaneTest, AHugeRunLengthBitmapCostsNoMoreThanAJpegInTheSameBox) {
  const std::string jpeg = pictures_ + "photo.jpg";
  const auto jpegBytes = MakeJpeg(1920, 1200, 3, false, [](int x, int y) {
    return std::vector<int>{x % 256, y % 256, (x + y) % 256};
  });
  WriteFileBytes(jpeg, std::string(jpegBytes.begin(), jpegBytes.end()));
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } bitmaps[] = {{"huge.bmp", MakeHugeRleBmp()}, {"tall.bmp", MakeTallRleBmp()}};

  struct Cost {
    double paintMs;
    double peakMemory;
  };
  const auto measure = [&](const std::string& picture) {
    Start(picture);
    WaitForStartup();
    EXPECT_EQ(TextOf(Item(kFileEdit)), picture);
    const HWND image = Item(kScreenImage);
    // The fastest of a few repaints: the least disturbed by other work. A
    // sent WM_PAINT returns once the picture is drawn (RDW_UPDATENOW does not
    // wait for another process).
    double fastest = 1e300;
    for (int i = 0; i < 7; ++i) {
      LARGE_INTEGER start{}, end{}, frequency{};
      ::QueryPerformanceFrequency(&frequency);
      ::QueryPerformanceCounter(&start);
      ::InvalidateRect(image, nullptr, FALSE);
      ::SendMessageA(image, WM_PAINT, 0, 0);
      ::QueryPerformanceCounter(&end);
      fastest = std::min(fastest, 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                                      static_cast<double>(frequency.QuadPart));
    }
    return Cost{fastest, static_cast<double>(PeakWorkingSetThenCancel())};
  };
  const Cost photo = measure(jpeg);
  ASSERT_GT(photo.peakMemory, 0);
  for (const auto& bitmap : bitmaps) {
    SCOPED_TRACE(bitmap.name);
    const std::string bmp = pictures_ + bitmap.name;
    WriteFileBytes(bmp, std::string(bitmap.bytes.begin(), bitmap.bytes.end()));
    const Cost cost = measure(bmp);
    std::printf("%s (%zu bytes): repaint: JPEG %.2f ms, BMP %.2f ms (x%.2f); peak memory: JPEG %.1f MiB, BMP %.1f MiB "
                "(x%.2f)\n",
                bitmap.name, bitmap.bytes.size(), photo.paintMs, cost.paintMs, cost.paintMs / photo.paintMs,
                photo.peakMemory / 1048576, cost.peakMemory / 1048576, cost.peakMemory / photo.peakMemory);
    EXPECT_LE(cost.peakMemory / photo.peakMemory, 1.25);
    EXPECT_LE(cost.paintMs / photo.paintMs, 4.0);
  }
}

// The largest pictures phones, editors and web services make, as the current
// image: the preview shows each, and the window's peak working set stays
// within the bound docs/pictures-and-memory.md states for decoding it for the preview's box
// (LargestPictures.h), and the preview's one copy of the result composed over
// the window's colour, above what the window takes with a small picture.
TEST_F(QuorvaneTest, ThePreviewOfTheLargestPicturesStaysWithinItsStatedMemory) {
  const auto peakWithCurrent = [&](const std::string& picture) {
    Start(picture);
    WaitForStartup();
    RECT box{};
    ::GetClientRect(Item(kScreenImage), &box);
    return std::pair{PeakWorkingSetThenCancel(), TargetSize{box.right, box.bottom}};
  };
  const std::string small = pictures_ + "small.jpg";
  WriteJpeg(small, 30, 200, 30);
  const auto [smallPeak, box] = peakWithCurrent(small);
  ASSERT_GT(smallPeak, 0);
  std::printf("a 96 x 60 JPEG: peak %.1f MiB; the box %d x %d\n", smallPeak / 1048576.0, box.width, box.height);
  for (const LargePicture& picture : LargestPictures()) {
    SCOPED_TRACE(picture.name);
    const std::string path = pictures_ + picture.file;
    const auto bytes = picture.make();
    WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
    const long long peak = peakWithCurrent(path).first;
    const TargetSize decoded = DecodedSize(picture, box);
    const long long bound = DecodeBound(picture, box) + 4LL * decoded.width * decoded.height;
    std::printf("%s: peak %.1f MiB, %.1f MiB above the small picture's; bound %.1f MiB\n", picture.name,
                peak / 1048576.0, (peak - smallPeak) / 1048576.0, bound / 1048576.0);
    EXPECT_LE(peak - smallPeak, bound);
    EXPECT_FALSE(PathExists(app_ + "Quorvane.log")) << ReadFileBytes(app_ + "Quorvane.log");
    ::DeleteFileA(path.c_str());
  }
}

// A 57-byte PNG whose one chunk claims almost 1 GiB, as the current image,
// costs the window no more than a small picture and the decode's room: it is
// refused (the file ends in the chunk), and the refusal logged.
TEST_F(QuorvaneTest, APngWhoseChunkClaimsAGigabyteIsRefusedWithinTheDecodesRoom) {
  const auto peakWithCurrent = [&](const std::string& picture) {
    Start(picture);
    WaitForStartup();
    return PeakWorkingSetThenCancel();
  };
  const std::string small = pictures_ + "small.jpg";
  WriteJpeg(small, 30, 200, 30);
  const long long smallPeak = peakWithCurrent(small);
  ASSERT_GT(smallPeak, 0);
  for (const std::string& type : {std::string("tEXt"), std::string("sPLT")}) {
    SCOPED_TRACE(type);
    const std::string path = pictures_ + "claims-" + type + ".png";
    const auto bytes = PngClaimingAHugeChunk(type);
    WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
    ::DeleteFileA((app_ + "Quorvane.log").c_str());
    const long long peak = peakWithCurrent(path);
    std::printf("%s: peak %.1f MiB, %.1f MiB above the small picture's\n", path.c_str(), peak / 1048576.0,
                (peak - smallPeak) / 1048576.0);
    EXPECT_LE(peak - smallPeak, kDecodeRoom);
    EXPECT_EQ(LogMessages(app_ + "Quorvane.log"),
              std::vector<std::string>{"Could not load image file: " + path + " (Cannot load " + path +
                                       ": not a readable PNG picture (the file is cut short))"});
  }
}

// A picture past what the decoder takes (a progressive JPEG of 401 MiB of
// coefficients, by its header) is refused as too large, with the reason: in a
// message when the user chooses it, in the log when it is the current image.
TEST_F(QuorvaneTest, APictureTooLargeToDecodeIsRefusedAsTooLargeWithTheReason) {
  const std::string current = pictures_ + "green.jpg";
  WriteJpeg(current, 30, 200, 30);
  const std::string huge = pictures_ + "huge.jpg";
  const auto bytes = JpegPastTheCoefficientLimit();
  ASSERT_FALSE(bytes.empty());
  WriteFileBytes(huge, std::string(bytes.begin(), bytes.end()));
  const std::string refusal = "Cannot load " + huge +
                              ": the picture is too large (10000 x 7000 pixels): as a progressive JPEG it needs 401 "
                              "MiB to decode, more than the 384 MiB allowed";
  Start(current);
  WaitForStartup();
  const auto shown = ChooseRefusedFile(huge);
  ASSERT_TRUE(shown) << "no error box";
  EXPECT_EQ(*shown, refusal);
  EXPECT_EQ(TextOf(Item(kFileEdit)), current);
  PostClick(Item(kCancelButton));
  WaitForExit();

  Start(huge);
  WaitForStartup();
  PostClick(Item(kCancelButton));
  WaitForExit();
  EXPECT_EQ(LogMessages(app_ + "Quorvane.log"),
            std::vector<std::string>{"Could not load image file: " + huge + " (" + refusal + ")"});
}

bool Reddish(const std::array<int, 4>& c) { return c[0] > 150 && c[2] < 90; }
bool Bluish(const std::array<int, 4>& c) { return c[2] > 150 && c[0] < 90; }
// The background beside the whole picture: darkened, never the picture's full brightness.
bool Dimmed(const std::array<int, 4>& c) { return c[0] >= 0 && std::max({c[0], c[1], c[2]}) < 150 && c[0] + c[2] > 40; }

// A sideways phone photo previews upright; "Show the whole picture" shows it
// whole on the screen's shape over its darkened blur, is stored by Save &&
// Exit, which sets a fitted copy while LastImage names the photo, and is
// restored at the next start.
TEST_F(QuorvaneTest, TheWholePictureBoxShowsTheCompositionAndIsStoredAndPhotosStandUpright) {
  const std::string photo = pictures_ + "sideways.jpg";
  WriteSidewaysJpeg(photo);
  // The double answers the query only: the set succeeds.
  SetEnv("QV_FAKE_ONLY_FOR", "::OriginalImageFile.LocalPath}");
  const ScopeExit answerAll([] { ClearEnv("QV_FAKE_ONLY_FOR"); });
  Start(photo);
  WaitForStartup();
  EXPECT_FALSE(IsChecked(Item(kWholePictureCheckBox)));
  // Stretched into the box as always, red above blue: stored as it is, the right would be blue at the top.
  EXPECT_TRUE(PreviewSpotsHold("quorvane-upright-photo.png",
                               {{0.75, 0.25, "top right", Reddish}, {0.25, 0.75, "bottom left", Bluish}}));

  ::SendMessageA(Item(kWholePictureCheckBox), BM_CLICK, 0, 0);
  // A portrait photo on a landscape screen: whole in the middle, the sides its dimmed blur.
  EXPECT_TRUE(PreviewSpotsHold("quorvane-whole-picture.png", {{0.5, 0.2, "picture's top", Reddish},
                                                              {0.5, 0.8, "picture's bottom", Bluish},
                                                              {0.05, 0.5, "left side", Dimmed},
                                                              {0.95, 0.5, "right side", Dimmed}}));
  PostClick(Item(kSaveFileButton));
  WaitForExit();

  EXPECT_TRUE(Stored().WholePicture);
  EXPECT_EQ(StoredSettingText("LastImage"), photo);
  const auto runs = PowerShellRuns();
  ASSERT_EQ(runs.size(), 2u);
  const auto localData = LocalDataFolder();
  ASSERT_TRUE(localData.has_value());
  const auto paths = ReadSetCommandLine(std::u16string(runs[1].wideCommandLine.begin(), runs[1].wideCommandLine.end()));
  ASSERT_TRUE(paths.has_value()) << runs[1].commandLine;
  const std::u16string set = paths->image;
  const std::string setImage = ExactAnsi(std::wstring(set.begin(), set.end())).value_or("?");
  EXPECT_EQ(setImage.rfind(*localData + "WholePicture", 0), 0u) << setImage;
  EXPECT_TRUE(PathExists(setImage));

  ForgetRuns();
  Start(photo);
  WaitForStartup();
  EXPECT_TRUE(IsChecked(Item(kWholePictureCheckBox)));
  EXPECT_TRUE(PreviewSpotsHold("quorvane-whole-picture-restored.png", {{0.05, 0.5, "left side", Dimmed}}));
  ::SendMessageA(Item(kWholePictureCheckBox), BM_CLICK, 0, 0);
  EXPECT_TRUE(PreviewSpotsHold("quorvane-whole-picture-off.png", {{0.05, 0.25, "top left", Reddish}}));
  PostClick(Item(kCancelButton));
  WaitForExit();
  EXPECT_TRUE(Stored().WholePicture) << "Cancel && Exit stored the box";
}

// The shown picture spoilt on disk before the whole-picture box is ticked:
// the preview stays as it was, and the log says why it could not be redrawn.
TEST_F(QuorvaneTest, APreviewThatCannotBeRedrawnForTheWholePictureBoxIsLogged) {
  const std::string current = pictures_ + "green.jpg";
  WriteJpeg(current, 30, 200, 30);
  Start(current);
  WaitForStartup();
  WriteFileBytes(current, "\xFF\xD8\xFF\xE0 not a picture");
  ::SendMessageA(Item(kWholePictureCheckBox), BM_CLICK, 0, 0);
  EXPECT_TRUE(IsChecked(Item(kWholePictureCheckBox)));
  EXPECT_TRUE(PreviewShows("quorvane-whole-picture-spoilt.png", 30, 200, 30));
  PostClick(Item(kCancelButton));
  WaitForExit();
  const auto logged = LogMessages(app_ + "Quorvane.log");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].rfind("Could not load image file: " + current + " (Cannot load " + current + ": ", 0), 0u)
      << logged[0];
}

}  // namespace
