/*
 * Tests how a stored number becomes a picture order and how the next picture is drawn under two of
 * those orders. The round draws run over thousands of seeds and are tallied, since one draw says
 * nothing about uniformity. The album tests are deterministic: they give AlbumOrder a local name
 * comparison, then ask DrawAfterInAlbum for one picture at a time. Both kinds of draw answer with
 * an optional index and learn through callbacks which pictures they may take.
 */
#include <gtest/gtest.h>

#include <cwctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DrawTally.h"
#include "PictureDraw.h"
#include "settings/Settings.h"

namespace {

TEST(PictureOrderTest, AStoredNumberThatNamesNoOrderIsTheRandomOne) {
  EXPECT_EQ(PictureOrderOf(0), PictureOrder::kRandom);
  EXPECT_EQ(PictureOrderOf(1), PictureOrder::kRounds);
  // The last named order is 2, so the cases below try the first number past it and the largest
  // 32-bit one.
  EXPECT_EQ(PictureOrderOf(2), PictureOrder::kByName);
  EXPECT_EQ(PictureOrderOf(3), PictureOrder::kRandom);
  EXPECT_EQ(PictureOrderOf(0xFFFFFFFFu), PictureOrder::kRandom);
}

// Each draw of a round is uniform among the pictures it may take that are not
// shown yet (within 20 % of the share over 6,000 seeds); none left, a new
// round begins, never with the avoided picture while another may be taken.
TEST(RoundDrawTest, IsUniformAmongTheUnshownAndBeginsANewRoundWithoutTheLastOne) {
  constexpr int kDraws = 6000;
  const struct {
    const char* name;
    std::size_t count;
    std::optional<std::size_t> avoided;
    // As an example, "two shown" has five pictures with 1 and 4 shown, which leaves 0, 2 and 3 at
    // about 2,000 of the 6,000 draws each. Where the avoided picture is the only accepted one, it
    // is still expected.
    std::set<std::size_t> shown, accepted, expected;
    bool newRound;
  } cases[] = {
      {"nothing shown yet", 5, std::nullopt, {}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, false},
      {"two shown", 5, 4, {1, 4}, {0, 1, 2, 3, 4}, {0, 2, 3}, false},
      {"one left", 6, 2, {0, 1, 2, 3, 5}, {0, 1, 2, 3, 4, 5}, {4}, false},
      {"the unshown one not taken", 4, 0, {0, 1}, {0, 1, 3}, {3}, false},
      {"all shown: a new round without the last", 5, 3, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {0, 1, 2, 4}, true},
      {"the unshown ones not taken: a new round", 5, 1, {0, 1}, {0, 1}, {0}, true},
      {"only the last one may be taken", 3, 1, {0, 1, 2}, {1}, {1}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::size_t, int> tally;
    for (int seed = 0; seed < kDraws; ++seed) {
      const RoundDraw drawn = DrawFromRound(
          c.count, c.avoided, static_cast<std::uint64_t>(seed), [&](std::size_t i) { return c.shown.count(i) > 0; },
          [&](std::size_t i) { return c.accepted.count(i) > 0; });
      // An empty index ends the whole test here, before the tally dereferences it.
      ASSERT_TRUE(drawn.index.has_value()) << c.name;
      EXPECT_EQ(drawn.newRound, c.newRound) << c.name;
      ++tally[*drawn.index];
    }
    ExpectUniformAmong(tally, c.expected, kDraws);
  }
}

TEST(RoundDrawTest, NothingTheDrawMayTakeDrawsNothing) {
  const RoundDraw drawn = DrawFromRound(
      3, 0, 1, [](std::size_t) { return false; }, [](std::size_t) { return false; });
  // With no picture to take, no new round may be reported either, although nothing has been shown
  // yet.
  EXPECT_FALSE(drawn.index.has_value());
  EXPECT_FALSE(drawn.newRound);
}

// Explorer's order of names as this table needs it: runs of digits by their
// value, letters without case.
int NaturalCompare(const wchar_t* a, const wchar_t* b) {
  while (*a && *b) {
    if (std::iswdigit(*a) && std::iswdigit(*b)) {
      unsigned long long x = 0, y = 0;
      while (std::iswdigit(*a)) x = x * 10 + static_cast<unsigned>(*a++ - L'0');
      while (std::iswdigit(*b)) y = y * 10 + static_cast<unsigned>(*b++ - L'0');
      // For img10 and img2 the letters match, then 10 against 2 puts img2 first, where a
      // comparison by character would put img10 first.
      if (x != y) return x < y ? -1 : 1;
      // Both pointers already stand behind their digits, so equal values go on with the rest of
      // the names; 01 and 1 count as equal.
      continue;
    }
    const wint_t ca = std::towlower(static_cast<wint_t>(*a)), cb = std::towlower(static_cast<wint_t>(*b));
    if (ca != cb) return ca < cb ? -1 : 1;
    ++a;
    ++b;
  }
  // When one name is the beginning of the other, the shorter sorts first. Names that differ only
  // in case give 0, which leaves the tie to AlbumOrder.
  return *a ? 1 : (*b ? -1 : 0);
}

// The pictures in the order DrawAfterInAlbum goes through them from no last one.
std::vector<std::wstring> InAlbumOrder(const std::vector<std::wstring>& paths) {
  const AlbumOrder album(paths, NaturalCompare);
  std::vector<std::wstring> order;
  std::set<std::size_t> taken;
  for (std::size_t n = 0; n < paths.size(); ++n) {
    // Each call starts from no last picture and refuses those already taken, so it yields the
    // first one remaining.
    const auto next = DrawAfterInAlbum(album, std::nullopt, [&](std::size_t i) { return taken.count(i) == 0; });
    // Stopping early leaves the list short, which the comparison with the expected order then
    // shows.
    if (!next) break;
    taken.insert(*next);
    order.push_back(paths[*next]);
  }
  return order;
}

TEST(AlbumOrderTest, AFoldersOwnPicturesComeFirstByNaturalNameThenItsSubfoldersEachTheSameWay) {
  const struct {
    const char* name;
    std::vector<std::wstring> paths, expected;
  } cases[] = {
      {"numbers by value", {L"img10.jpg", L"img2.jpg", L"img1.jpg"}, {L"img1.jpg", L"img2.jpg", L"img10.jpg"}},
      {"letter case ignored", {L"B.jpg", L"a.jpg", L"C.jpg"}, {L"a.jpg", L"B.jpg", L"C.jpg"}},
      {"the issue's tree",
       {L"sub\\b.jpg", L"img10.jpg", L"img2.jpg", L"a.jpg", L"img1.jpg"},
       {L"a.jpg", L"img1.jpg", L"img2.jpg", L"img10.jpg", L"sub\\b.jpg"}},
      {"pictures before folders whatever their names",
       {L"a\\z.jpg", L"z.jpg", L"b.jpg"},
       {L"b.jpg", L"z.jpg", L"a\\z.jpg"}},
      {"subfolders by natural name, each its own first",
       {L"f10\\x.jpg", L"f2\\sub\\y.jpg", L"f2\\z.jpg", L"f2\\a.jpg", L"f1\\q.jpg"},
       {L"f1\\q.jpg", L"f2\\a.jpg", L"f2\\z.jpg", L"f2\\sub\\y.jpg", L"f10\\x.jpg"}},
      {"names equal but for case, by their characters", {L"a.jpg", L"A.jpg"}, {L"A.jpg", L"a.jpg"}},
  };
  for (const auto& c : cases) EXPECT_EQ(InAlbumOrder(c.paths), c.expected) << c.name;
}

TEST(AlbumOrderTest, TheNextAfterTheLastWrapsRoundAndSkipsWhatItMayNotTake) {
  // In album order these are a, img1, img2, img10, sub\b. Drawn indexes refer to this list
  // instead, so a.jpg is index 3.
  const std::vector<std::wstring> paths = {L"sub\\b.jpg", L"img10.jpg", L"img2.jpg", L"a.jpg", L"img1.jpg"};
  const AlbumOrder album(paths, NaturalCompare);
  const auto all = [](std::size_t) { return true; };
  const auto next = [&](const std::optional<std::wstring>& last, const std::function<bool(std::size_t)>& mayTake) {
    const auto drawn = DrawAfterInAlbum(album, last, mayTake);
    return drawn ? paths[*drawn] : std::wstring(L"none");
  };
  EXPECT_EQ(next(std::nullopt, all), L"a.jpg");
  EXPECT_EQ(next(L"a.jpg", all), L"img1.jpg");
  EXPECT_EQ(next(L"IMG2.JPG", all), L"img10.jpg") << "the record's letter case";
  EXPECT_EQ(next(L"img10.jpg", all), L"sub\\b.jpg");
  EXPECT_EQ(next(L"sub\\b.jpg", all), L"a.jpg") << "wraps round";
  // The last one gone: the first after where it stood.
  EXPECT_EQ(next(L"img5.jpg", all), L"img10.jpg");
  // The missing name would stand in sub before b.jpg, so the search resumes inside that folder.
  EXPECT_EQ(next(L"sub\\a.jpg", all), L"sub\\b.jpg");
  EXPECT_EQ(next(L"zzz.jpg", all), L"sub\\b.jpg") << "after the folder's own pictures come its subfolders";
  // Nothing follows the place of sub\c.jpg, so the search wraps to the start.
  EXPECT_EQ(next(L"sub\\c.jpg", all), L"a.jpg");
  // Passed over: those it may not take; the last one only where none else is.
  EXPECT_EQ(next(L"a.jpg", [&](std::size_t i) { return paths[i] != L"img1.jpg"; }), L"img2.jpg");
  // The search passes the four others and comes back to the last picture itself.
  EXPECT_EQ(next(L"img2.jpg", [&](std::size_t i) { return paths[i] == L"img2.jpg"; }), L"img2.jpg");
  EXPECT_EQ(next(L"img2.jpg", [](std::size_t) { return false; }), L"none");
}

}  // namespace
