// quorshift's order of pictures (PictureOrder) and how often it sets a new
// one (ChangeEvery, with LastChangeTime as recorded).
#include "QuorshiftFixture.h"

#include <cstring>
#include <set>

#include "PictureFixtures.h"
#include "settings/ShownPictures.h"

namespace {

constexpr const char* kSettingsPath = "SOFTWARE\\Tolvenark\\Quorvane";
constexpr std::uint64_t kTicksPerMinute = 600000000ULL;

std::uint64_t Now() {
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  return (std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime;
}

StoredValue QwordValue(std::uint64_t value) {
  std::string bytes(sizeof value, '\0');
  std::memcpy(bytes.data(), &value, sizeof value);
  return {REG_QWORD, bytes};
}

// Read here: Wine's reg query prints a REG_QWORD as "(null)".
std::optional<std::uint64_t> StoredLastChangeTime() {
  std::uint64_t value = 0;
  DWORD size = sizeof value;
  if (::RegGetValueA(HKEY_CURRENT_USER, kSettingsPath, "LastChangeTime", RRF_RT_REG_QWORD, nullptr, &value, &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value;
}

// The UTC FILETIME of today's local midnight, as the time zone places it.
std::uint64_t LocalMidnightToday() {
  SYSTEMTIME local;
  ::GetLocalTime(&local);
  local.wHour = local.wMinute = local.wSecond = local.wMilliseconds = 0;
  SYSTEMTIME universal{};
  EXPECT_TRUE(::TzSpecificLocalTimeToSystemTime(nullptr, &local, &universal));
  FILETIME time{};
  EXPECT_TRUE(::SystemTimeToFileTime(&universal, &time));
  return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

void RemoveShownPicturesList() {
  const auto list = ShownPicturesFile();
  if (!list) return;
  ::SetFileAttributesA(list->c_str(), FILE_ATTRIBUTE_NORMAL);
  ::DeleteFileA(list->c_str());
  DeleteTree(*list);
}

// The shared install folder and picture tree, with neither list of pictures
// in the local data folder; the images set are named below the tree.
class QuorshiftOrderTest : public QuorshiftTest {
 protected:
  QuorshiftOrderTest() : QuorshiftTest("app", "quorshift-order") {}

  void SetUp() override {
    RemoveShownPicturesList();
    RemoveExcludedPicturesList();
    QuorshiftTest::SetUp();
  }
  void TearDown() override {
    QuorshiftTest::TearDown();
    RemoveShownPicturesList();
    RemoveExcludedPicturesList();
  }

  void StoreOrder(std::uint32_t order, std::uint32_t changeEvery = 0) const {
    StoreSetting("Random", DwordValue(1));
    StoreSetting("ImageDir", TextValue(pics_));
    StoreSetting("PictureOrder", DwordValue(order));
    StoreSetting("ChangeEvery", DwordValue(changeEvery));
  }
  void Pictures(std::initializer_list<const char*> names) const {
    for (const char* name : names) WriteFileBytes(pics_ + name, "x");
  }

  // The pictures handed to PowerShell, one a run that set one, below the tree.
  std::vector<std::string> ImagesSet() const {
    std::vector<std::string> images = QuorshiftTest::ImagesSet();
    for (auto& path : images) {
      if (path.starts_with(pics_)) path = path.substr(pics_.size());
    }
    return images;
  }
};

// Fifteen runs over five pictures are three rounds: each picture once in
// each, and never the same picture twice in a row, across a round's end too.
TEST_F(QuorshiftOrderTest, EveryPictureOnceThenAgainMakesRoundsWithNoPictureTwiceInARow) {
  Pictures({"a.jpg", "b.jpg", "c.jpg", "sub\\d.jpg", "sub\\e.jpg"});
  StoreOrder(1);
  for (int run = 0; run < 15; ++run) ASSERT_EQ(RunQuorshift(), 0);
  const auto images = ImagesSet();
  ASSERT_EQ(images.size(), 15u) << LogForFailure();
  const std::set<std::string> all = {"a.jpg", "b.jpg", "c.jpg", "sub\\d.jpg", "sub\\e.jpg"};
  for (int round = 0; round < 3; ++round) {
    const std::set<std::string> shown(images.begin() + round * 5, images.begin() + round * 5 + 5);
    EXPECT_EQ(shown, all) << "round " << round;
  }
  for (std::size_t i = 1; i < images.size(); ++i) EXPECT_NE(images[i], images[i - 1]) << "run " << i;
  EXPECT_FALSE(PathExists(log_)) << LogForFailure();
}

// A picture added during a round is shown in that round; an excluded one never.
TEST_F(QuorshiftOrderTest, APictureAddedMidRoundJoinsItAndAnExcludedOneIsNeverShown) {
  Pictures({"a.jpg", "b.jpg", "c.jpg", "x.jpg"});
  const auto excluded = ExcludedPicturesFile();
  ASSERT_TRUE(excluded.has_value());
  WriteFileBytes(*excluded, pics_ + "x.jpg\r\n");
  StoreOrder(1);
  for (int run = 0; run < 2; ++run) ASSERT_EQ(RunQuorshift(), 0);
  Pictures({"new.jpg"});
  for (int run = 0; run < 6; ++run) ASSERT_EQ(RunQuorshift(), 0);
  const auto images = ImagesSet();
  ASSERT_EQ(images.size(), 8u) << LogForFailure();
  EXPECT_EQ(std::set<std::string>(images.begin(), images.begin() + 4),
            (std::set<std::string>{"a.jpg", "b.jpg", "c.jpg", "new.jpg"}));
  EXPECT_EQ(std::set<std::string>(images.begin() + 4, images.end()),
            (std::set<std::string>{"a.jpg", "b.jpg", "c.jpg", "new.jpg"}));
  EXPECT_EQ(std::count(images.begin(), images.end(), "x.jpg"), 0);
}

// A list that cannot be read (a folder of its name) says so once, and the
// picture is still set, drawn at random; a list written by hand in another
// letter case, with blanks, and without a break at its end, still counts.
TEST_F(QuorshiftOrderTest, AListOfShownPicturesThatCannotBeReadLogsOneLineAndStillSetsAPicture) {
  Pictures({"a.jpg", "b.jpg"});
  const auto list = ShownPicturesFile();
  ASSERT_TRUE(list.has_value());
  MakeFolders(*list);
  StoreOrder(1);
  ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_EQ(ImagesSet().size(), 1u);
  const auto lines = LogMessages(log_);
  ASSERT_EQ(lines.size(), 1u) << LogForFailure();
  EXPECT_EQ(lines[0].rfind("The list of shown pictures " + *list + " cannot be read", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("Shown.txt"), std::string::npos);
}

TEST_F(QuorshiftOrderTest, AListWrittenByHandCountsAndTheNextPictureStartsItsOwnLine) {
  Pictures({"a.jpg", "b.jpg", "c.jpg"});
  const auto list = ShownPicturesFile();
  ASSERT_TRUE(list.has_value());
  std::string upper = pics_ + "A.JPG";
  ::CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
  WriteFileBytes(*list, "  " + upper + " \r\n\r\n" + pics_ + "b.jpg");
  StoreOrder(1);
  ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_EQ(ImagesSet(), std::vector<std::string>{"c.jpg"}) << LogForFailure();
  EXPECT_EQ(ReadFileBytes(*list), "  " + upper + " \r\n\r\n" + pics_ + "b.jpg\r\n" + pics_ + "c.jpg\r\n");
  // The round is over: the next begins with the list holding its first picture alone.
  ASSERT_EQ(RunQuorshift(), 0);
  const auto images = ImagesSet();
  ASSERT_EQ(images.size(), 2u);
  EXPECT_NE(images[1], "c.jpg");
  EXPECT_EQ(ReadFileBytes(*list), pics_ + images[1] + "\r\n");
}

// By name, as Explorer sorts: numbers by value, a folder's own pictures
// before its subfolders, then round again.
TEST_F(QuorshiftOrderTest, ByNameGoesInExplorersOrderAndWrapsRound) {
  Pictures({"img10.jpg", "sub\\b.jpg", "img2.jpg", "a.jpg", "img1.jpg"});
  StoreOrder(2);
  for (int run = 0; run < 6; ++run) ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_EQ(ImagesSet(), (std::vector<std::string>{"a.jpg", "img1.jpg", "img2.jpg", "img10.jpg", "sub\\b.jpg", "a.jpg"}))
      << LogForFailure();
  EXPECT_FALSE(PathExists(log_)) << LogForFailure();
}

// The last picture deleted: the first after where it stood. Excluded ones are passed over.
TEST_F(QuorshiftOrderTest, ByNameGoesOnAfterWhereTheDeletedLastPictureStoodAndPassesOverExcludedOnes) {
  Pictures({"a.jpg", "img1.jpg", "img2.jpg", "img10.jpg", "sub\\b.jpg"});
  const auto excluded = ExcludedPicturesFile();
  ASSERT_TRUE(excluded.has_value());
  WriteFileBytes(*excluded, pics_ + "img10.jpg\r\n");
  StoreOrder(2);
  StoreSetting("LastImage", TextValue(pics_ + "img1.jpg"));
  ASSERT_EQ(RunQuorshift(), 0);
  ASSERT_TRUE(::DeleteFileA((pics_ + "img2.jpg").c_str()));
  ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_EQ(ImagesSet(), (std::vector<std::string>{"img2.jpg", "sub\\b.jpg"})) << LogForFailure();
}

// "Only pictures of the screen's shape" holds in every order: on the
// landscape display, the portrait picture is passed over.
TEST_F(QuorshiftOrderTest, EachOrderPassesOverPicturesNotOfTheScreensShape) {
  ASSERT_TRUE(::GetEnvironmentVariableA("DISPLAY", nullptr, 0) > 0) << "needs a display: the screen's shape";
  const auto grey = [](int, int) { return std::vector<int>{128, 128, 128}; };
  const auto wide = MakeJpeg(160, 90, 3, false, grey), tall = MakeJpeg(90, 160, 3, false, grey);
  for (const char* name : {"a.jpg", "c.jpg", "d.jpg"}) WriteFileBytes(pics_ + name, std::string(wide.begin(), wide.end()));
  WriteFileBytes(pics_ + "b.jpg", std::string(tall.begin(), tall.end()));
  StoreSetting("ScreenShapeOnly", DwordValue(1));
  StoreOrder(2);
  for (int run = 0; run < 4; ++run) ASSERT_EQ(RunQuorshift(), 0);
  StoreOrder(1);
  for (int run = 0; run < 6; ++run) ASSERT_EQ(RunQuorshift(), 0);
  const auto images = ImagesSet();
  ASSERT_EQ(images.size(), 10u) << LogForFailure();
  EXPECT_EQ(std::vector<std::string>(images.begin(), images.begin() + 4),
            (std::vector<std::string>{"a.jpg", "c.jpg", "d.jpg", "a.jpg"}));
  const std::set<std::string> wides = {"a.jpg", "c.jpg", "d.jpg"};
  EXPECT_EQ(std::set<std::string>(images.begin() + 4, images.begin() + 7), wides);
  EXPECT_EQ(std::set<std::string>(images.begin() + 7, images.end()), wides);
  EXPECT_FALSE(PathExists(log_)) << LogForFailure();
}

// ChangeEvery 60: a second run within the hour sets nothing and logs nothing;
// a change two hours ago, or one in the future (a clock set back), lets it set.
TEST_F(QuorshiftOrderTest, AtMostEveryHourSetsNothingWithinTheHour) {
  Pictures({"a.jpg", "b.jpg"});
  StoreOrder(0, 60);
  const std::uint64_t before = Now();
  ASSERT_EQ(RunQuorshift(), 0);
  const auto recorded = StoredLastChangeTime();
  ASSERT_TRUE(recorded.has_value());
  EXPECT_GE(*recorded, before);
  EXPECT_LE(*recorded, Now());
  ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_EQ(ImagesSet().size(), 1u);
  EXPECT_EQ(StoredLastChangeTime(), recorded);

  StoreSetting("LastChangeTime", QwordValue(Now() - 59 * kTicksPerMinute));
  ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_EQ(ImagesSet().size(), 1u);
  StoreSetting("LastChangeTime", QwordValue(Now() - 120 * kTicksPerMinute));
  ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_EQ(ImagesSet().size(), 2u);
  StoreSetting("LastChangeTime", QwordValue(Now() + 600 * kTicksPerMinute));
  ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_EQ(ImagesSet().size(), 3u);
  EXPECT_FALSE(PathExists(log_)) << LogForFailure();
}

// Once a day: a change since local midnight holds the picture; one a minute
// before it lets the first run of the day set.
TEST_F(QuorshiftOrderTest, OnceADayTakesTheLocalCalendarDate) {
  Pictures({"a.jpg", "b.jpg"});
  StoreOrder(0, 1440);
  const std::uint64_t midnight = LocalMidnightToday();
  StoreSetting("LastChangeTime", QwordValue(midnight + (Now() - midnight) / 2));
  ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_TRUE(ImagesSet().empty());
  StoreSetting("LastChangeTime", QwordValue(midnight - kTicksPerMinute));
  ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_EQ(ImagesSet().size(), 1u);
  ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_EQ(ImagesSet().size(), 1u);
  EXPECT_FALSE(PathExists(log_)) << LogForFailure();
}

}  // namespace
