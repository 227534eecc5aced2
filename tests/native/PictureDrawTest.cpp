#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "DrawTally.h"
#include "PictureDraw.h"

namespace {

// How often each index is drawn over many seeds, with `accepted` the indexes
// taken; also checks that no visit follows an acceptance.
std::map<std::size_t, int> Tally(std::size_t count, std::optional<std::size_t> avoided,
                                 const std::set<std::size_t>& accepted, int draws) {
  std::map<std::size_t, int> tally;
  for (int seed = 0; seed < draws; ++seed) {
    std::vector<std::size_t> visited;
    const auto drawn = DrawFirstAccepted(count, avoided, static_cast<std::uint64_t>(seed), [&](std::size_t index) {
      visited.push_back(index);
      return accepted.count(index) > 0;
    });
    const std::set<std::size_t> distinct(visited.begin(), visited.end());
    EXPECT_EQ(distinct.size(), visited.size()) << "an index was asked twice";
    if (drawn) {
      EXPECT_EQ(visited.back(), *drawn) << "asked on after it took one";
      ++tally[*drawn];
    } else {
      EXPECT_EQ(visited.size(), count) << "gave up before asking of every index";
      ++tally[count];  // none
    }
  }
  return tally;
}

TEST(DrawFirstAcceptedTest, IsUniformAmongTheAcceptedAndNeverTheAvoidedWhileAnotherIs) {
  constexpr int kDraws = 6000;
  const struct {
    const char* name;
    std::size_t count;
    std::optional<std::size_t> avoided;
    std::set<std::size_t> accepted, expected;
  } cases[] = {
      {"all accepted, no record", 5, std::nullopt, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
      {"all accepted, the first avoided", 5, 0, {0, 1, 2, 3, 4}, {1, 2, 3, 4}},
      {"all accepted, the last avoided", 5, 4, {0, 1, 2, 3, 4}, {0, 1, 2, 3}},
      {"every other one accepted", 10, 3, {0, 2, 4, 6, 8}, {0, 2, 4, 6, 8}},
      {"the avoided one and another", 10, 6, {6, 9}, {9}},
      {"only the avoided one", 10, 6, {6}, {6}},
      {"a record beyond the list", 3, 7, {0, 1, 2}, {0, 1, 2}},
      {"one candidate, avoided, every time", 1, 0, {0}, {0}},
      {"two candidates", 2, 1, {0, 1}, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectUniformAmong(Tally(c.count, c.avoided, c.accepted, kDraws), c.expected, kDraws);
  }
}

TEST(DrawFirstAcceptedTest, NothingWhenNoneIsAcceptedAfterAskingOfEach) {
  EXPECT_EQ(Tally(7, 2, {}, 50), (std::map<std::size_t, int>{{7, 50}}));
  EXPECT_EQ(Tally(0, std::nullopt, {}, 5), (std::map<std::size_t, int>{{0, 5}}));
}

// A run over a large tree where half the pictures fit asks of a few of them:
// the order is made as far as it is read.
TEST(DrawFirstAcceptedTest, AsksOfFewWhereManyAreAccepted) {
  int asked = 0;
  for (std::uint64_t seed = 0; seed < 100; ++seed) {
    const auto drawn = DrawFirstAccepted(100000, 5, seed, [&](std::size_t index) {
      ++asked;
      return index % 2 == 0;
    });
    ASSERT_TRUE(drawn);
    EXPECT_EQ(*drawn % 2, 0u);
  }
  EXPECT_LT(asked, 400) << "about 2 asked per draw";
}

// Candidates 0-5: 0 and 1 only in the cloud, 2 excluded, 3 and 4 on this PC
// with 4 of the screen's shape, 5 on this PC too. Over many seeds the draw
// takes what each case expects, uniformly, says what it should, and never
// asks the shape of a picture in the cloud.
TEST(DrawPreferringThisPcTest, PicturesInTheCloudAreNeverOpenedAndDrawnOnlyWhereNoOtherMayBe) {
  constexpr int kDraws = 3000;
  const struct {
    const char* name;
    std::set<std::size_t> inTheCloud, excluded, fitting;
    bool shape;  // the screen's shape is asked
    std::optional<std::size_t> avoided;
    std::set<std::size_t> expected;  // empty: nothing drawn
    DrawNote note;
  } cases[] = {
      {"the shape among those on this PC", {0, 1}, {2}, {0, 1, 4}, true, {}, {4}, DrawNote::kNone},
      {"any on this PC where none fits", {0, 1}, {2}, {0, 1}, true, {}, {3, 4, 5}, DrawNote::kNoneOfTheScreensShape},
      {"without the shape, any on this PC", {0, 1}, {2}, {}, false, {}, {3, 4, 5}, DrawNote::kNone},
      {"the cloud where all on this PC are excluded", {0, 1}, {2, 3, 4, 5}, {4}, true, {}, {0, 1},
       DrawNote::kFromTheCloud},
      {"the cloud where every one is there", {0, 1, 2, 3, 4, 5}, {}, {0, 1, 2, 3, 4, 5}, true, {},
       {0, 1, 2, 3, 4, 5}, DrawNote::kFromTheCloud},
      {"the one set last, on this PC, before the cloud", {0, 1, 2, 3, 4}, {}, {}, false, 5, {5}, DrawNote::kNone},
      {"everything excluded", {0, 1}, {0, 1, 2, 3, 4, 5}, {}, true, {}, {}, DrawNote::kNone},
  };
  for (const auto& c : cases) {
    std::map<std::size_t, int> tally;
    for (int seed = 0; seed < kDraws; ++seed) {
      const auto fits = [&](std::size_t i) {
        EXPECT_FALSE(c.inTheCloud.contains(i)) << c.name << ": the shape of " << i << " in the cloud was asked";
        return c.fitting.contains(i);
      };
      const auto randomDraw = [&](int stage, const std::function<bool(std::size_t)>& accepts) {
        return DrawFirstAccepted(6, c.avoided, static_cast<std::uint64_t>(seed) + stage, accepts);
      };
      const auto drawn = DrawPreferringThisPc(
          randomDraw, [&](std::size_t i) { return !c.excluded.contains(i); },
          [&](std::size_t i) { return !c.inTheCloud.contains(i); },
          c.shape ? std::function<bool(std::size_t)>(fits) : nullptr);
      ASSERT_EQ(drawn.has_value(), !c.expected.empty()) << c.name;
      if (!drawn) continue;
      EXPECT_EQ(drawn->note, c.note) << c.name;
      ++tally[drawn->index];
    }
    if (!c.expected.empty()) {
      SCOPED_TRACE(c.name);
      ExpectUniformAmong(tally, c.expected, kDraws);
    }
  }
}

}  // namespace
