// "Only pictures of the screen's shape": the draw's rule on the picture's shape.
#include "QuorshiftFixture.h"

#include <map>
#include <set>
#include "ExifFixtures.h"
#include "PictureFixtures.h"
#include "settings/ExcludedPictures.h"

namespace {

// "Only pictures of the screen's shape": a landscape, a portrait and a square
// picture, and a photo stored landscape that its EXIF block turns upright
// into a portrait; a file whose header cannot be read fits no screen.
class ScreenShapeDrawTest : public QuorshiftTest {
 protected:
  void SetUp() override {
    QuorshiftTest::SetUp();
    const auto grey = [](int, int) { return std::vector<int>{128, 128, 128}; };
    Write("wide.jpg", MakeJpeg(160, 90, 3, false, grey));
    Write("tall.png", MakePng({.width = 90, .height = 160, .colorType = PNG_COLOR_TYPE_GRAY}, [](int, int, int) {
      return 128;
    }));
    Write("square.gif", MakeGif(100, 100, {{.width = 100, .height = 100, .index = [](int, int) { return 0; }}}));
    Write("sideways.jpg", WithApp1(MakeJpeg(160, 90, 3, false, grey), ExifBlock(false).Bytes({Orientation(6)})));
    WriteFileBytes(pics_ + "broken.jpg", "not a picture");
    StoreSettings(true, pics_);
    StoreSetting("ScreenShapeOnly", DwordValue(1));
    ASSERT_TRUE(list_.has_value());
    RemoveExcludedPicturesList();
    ASSERT_EQ(::RegSetKeyValueA(HKEY_CURRENT_USER, "Software\\Wine\\Explorer\\Desktops", kTall, REG_SZ, "600x800", 8),
              ERROR_SUCCESS);
  }
  void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    WriteFileBytes(pics_ + name, std::string(bytes.begin(), bytes.end()));
  }
  // The pictures set by `runs` runs on the desktop, with how often each came.
  std::map<std::string, int> Draws(int runs, const char* desktop) const {
    ::DeleteFileA(record_.c_str());
    for (int run = 0; run < runs; ++run) {
      EXPECT_EQ(RunProgram("\"" + app_ + "quorshift.exe\"", scratch_, 30000, desktop), 0);
    }
    std::map<std::string, int> counts;
    for (const auto& image : ImagesSet()) ++counts[image];
    return counts;
  }
  static std::set<std::string> Drawn(const std::map<std::string, int>& counts) {
    std::set<std::string> drawn;
    for (const auto& [image, times] : counts) drawn.insert(image);
    return drawn;
  }

  void TearDown() override {
    RemoveExcludedPicturesList();
    QuorshiftTest::TearDown();
  }

  static constexpr const char* kTall = "QuorvaneTall";
  const std::optional<std::string> list_ = ExcludedPicturesFile();
};

// Every fitting picture comes in turn on each screen, and no other: the draw
// stays uniform among them and never repeats the one set last.
TEST_F(ScreenShapeDrawTest, OnlyPicturesOfTheScreensShapeAreDrawnEachOfThem) {
  const auto landscape = Draws(12, nullptr);
  EXPECT_EQ(Drawn(landscape), (std::set<std::string>{pics_ + "wide.jpg", pics_ + "square.gif"})) << LogForFailure();
  // Two fit: never the one set last, so they take turns.
  EXPECT_EQ(landscape.at(pics_ + "wide.jpg"), 6);
  const auto portrait = Draws(18, kTall);
  EXPECT_EQ(Drawn(portrait),
            (std::set<std::string>{pics_ + "tall.png", pics_ + "square.gif", pics_ + "sideways.jpg"}))
      << LogForFailure();
  EXPECT_FALSE(PathExists(log_)) << LogForFailure();
}

// None of the shape: the draw takes any picture, as without the option, and says so once a run.
TEST_F(ScreenShapeDrawTest, WhereNoneFitsAnyIsDrawnAndTheLogSaysSo) {
  for (const char* name : {"tall.png", "square.gif", "sideways.jpg"}) ::DeleteFileA((pics_ + name).c_str());
  const auto counts = Draws(6, kTall);
  EXPECT_EQ(Drawn(counts), (std::set<std::string>{pics_ + "wide.jpg", pics_ + "broken.jpg"}));
  EXPECT_EQ(LogMessages(log_),
            std::vector<std::string>(6, "No picture of the screen's shape (portrait) in \"" + pics_ +
                                            "\": drawn from all of them"));
}

// Without the option the shape is not asked: the landscape picture and the
// unreadable one take turns on the portrait screen, and nothing is logged.
TEST_F(ScreenShapeDrawTest, WithoutTheOptionEveryPictureIsDrawn) {
  for (const char* name : {"tall.png", "square.gif", "sideways.jpg"}) ::DeleteFileA((pics_ + name).c_str());
  StoreSetting("ScreenShapeOnly", DwordValue(0));
  EXPECT_EQ(Draws(6, kTall), (std::map<std::string, int>{{pics_ + "wide.jpg", 3}, {pics_ + "broken.jpg", 3}}))
      << LogForFailure();
  EXPECT_FALSE(PathExists(log_)) << LogForFailure();
}

// The list rules the shape draw too: an excluded picture of the screen's
// shape is never drawn while another of the shape may be; with every one of
// the shape excluded, the draw is among the others, and says so.
TEST_F(ScreenShapeDrawTest, AnExcludedPictureOfTheScreensShapeIsNeverDrawn) {
  WriteFileBytes(*list_, pics_ + "wide.jpg\r\n");
  EXPECT_EQ(Draws(4, nullptr), (std::map<std::string, int>{{pics_ + "square.gif", 4}})) << LogForFailure();
  EXPECT_FALSE(PathExists(log_)) << LogForFailure();
  WriteFileBytes(*list_, pics_ + "wide.jpg\r\n" + pics_ + "square.gif\r\n" + pics_ + "tall.png\r\n");
  // Two left, neither of the shape: they take turns.
  EXPECT_EQ(Draws(6, nullptr), (std::map<std::string, int>{{pics_ + "sideways.jpg", 3}, {pics_ + "broken.jpg", 3}}))
      << LogForFailure();
  EXPECT_EQ(LogMessages(log_), std::vector<std::string>(6, "No picture of the screen's shape (landscape) in \"" +
                                                               pics_ + "\": drawn from all of them"));
}

}  // namespace
