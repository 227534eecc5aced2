#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "HeapPeak.h"
#include "settings/ShownPictures.h"

namespace {

// The paths a text gives when fed in pieces of every size from 1 to 9 bytes.
LineList FedInPieces(const std::string& text, std::size_t size) {
  ListLineFeed feed;
  LineList paths;
  for (std::size_t at = 0; at < text.size(); at += size) {
    for (auto& path : feed.Feed(std::string_view(text).substr(at, size))) paths.push_back(path);
  }
  for (auto& path : feed.Finish()) paths.push_back(path);
  return paths;
}

TEST(ListLineFeedTest, GivesTheLinesOfTheWholeTextWhereverThePiecesPart) {
  const struct {
    const char* name;
    std::string text;
    LineList expected;
  } cases[] = {
      {"CR LF", "C:\\a.jpg\r\nC:\\b.jpg\r\n", {"C:\\a.jpg", "C:\\b.jpg"}},
      {"LF, no break at the end", "C:\\a.jpg\nC:\\b.jpg", {"C:\\a.jpg", "C:\\b.jpg"}},
      {"CR, blanks and empty lines", "  C:\\a.jpg \r\r\n\tC:\\b c.jpg\r", {"C:\\a.jpg", "C:\\b c.jpg"}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) {
    for (std::size_t size = 1; size < 10; ++size) {
      EXPECT_EQ(FedInPieces(c.text, size), c.expected) << c.name << ", pieces of " << size;
    }
    EXPECT_EQ(FedInPieces(c.text, c.text.size() + 1), c.expected) << c.name << ", whole";
  }
}

// A line longer than any path is dropped, however the pieces part it, and is
// never held whole.
TEST(ListLineFeedTest, ALineLongerThanAnyPathIsDropped) {
  const std::string overlong(kLongestListLine + 10, 'x');
  const std::string text = "C:\\a.jpg\r\n" + overlong + "\r\nC:\\b.jpg\r\n" + overlong;
  for (std::size_t size : {std::size_t{7}, std::size_t{4096}, kLongestListLine, text.size()}) {
    EXPECT_EQ(FedInPieces(text, size), (LineList{"C:\\a.jpg", "C:\\b.jpg"})) << "pieces of " << size;
  }
}

// A list of 100,000 lines, and one line of 8 MiB without a break, fed in the
// pieces a read takes: what the feed holds at once stays within a few pieces,
// whatever the list's size; only the lines each piece gives are held.
TEST(ListLineFeedTest, AListFedInPiecesIsNeverHeldWhole) {
  if (!HeapPeakOf([] {})) GTEST_SKIP() << "no sanitizer allocator to measure with here";
  std::string text;
  for (int n = 0; n < 100000; ++n) text += "Z:\\pictures\\d" + std::to_string(n / 1000) + "\\img" + std::to_string(n) + ".jpg\r\n";
  text += std::string(8 << 20, 'x');
  constexpr std::size_t kPiece = 65536;
  std::size_t paths = 0;
  ListLineFeed feed;
  const auto peak = HeapPeakOf([&] {
    for (std::size_t at = 0; at < text.size(); at += kPiece) {
      paths += feed.Feed(std::string_view(text).substr(at, kPiece)).size();
    }
    paths += feed.Finish().size();
  });
  EXPECT_EQ(paths, 100000u);
  ASSERT_TRUE(peak.has_value());
  std::printf("a list of %.1f MiB fed in pieces of 64 KiB: peak %.2f MiB\n", text.size() / 1048576.0,
              static_cast<double>(*peak) / 1048576.0);
  EXPECT_LE(*peak, static_cast<long long>(4 * (kPiece + kLongestListLine) + 2 * 1024 * 1024));
}

}  // namespace
