#include "PictureDraw.h"

#include <algorithm>
#include <cwchar>
#include <random>
#include <unordered_map>

namespace {

// A shuffle of 0 to size - 1 made as far as it is read (Fisher and Yates):
// only the places swapped so far are held, so a draw that stops early among
// 100,000 candidates costs a few entries, not the whole list.
class LazyShuffle {
 public:
  LazyShuffle(std::size_t size, std::uint64_t seed) : size_(size), random_(seed) {}

  // The value at the next place; the next `size` calls give each value once.
  std::size_t Next() {
    std::uniform_int_distribution<std::size_t> pick(next_, size_ - 1);
    const std::size_t other = pick(random_);
    const std::size_t value = At(other);
    if (other != next_) moved_[other] = At(next_);
    moved_.erase(next_);
    ++next_;
    return value;
  }

 private:
  std::size_t At(std::size_t place) const {
    const auto found = moved_.find(place);
    return found == moved_.end() ? place : found->second;
  }

  std::size_t size_;
  std::size_t next_ = 0;
  std::mt19937_64 random_;
  std::unordered_map<std::size_t, std::size_t> moved_;
};

}  // namespace

std::optional<std::size_t> DrawFirstAccepted(std::size_t count, std::optional<std::size_t> avoided,
                                             std::uint64_t seed, const std::function<bool(std::size_t)>& accepts) {
  if (avoided && *avoided >= count) avoided.reset();
  const std::size_t others = avoided ? count - 1 : count;
  LazyShuffle order(others, seed);
  for (std::size_t visited = 0; visited < others; ++visited) {
    const std::size_t drawn = order.Next();
    // The others are the indexes with the avoided one left out.
    const std::size_t index = avoided && drawn >= *avoided ? drawn + 1 : drawn;
    if (accepts(index)) return index;
  }
  if (avoided && accepts(*avoided)) return avoided;
  return std::nullopt;
}

RoundDraw DrawFromRound(std::size_t count, std::optional<std::size_t> avoided, std::uint64_t seed,
                        const std::function<bool(std::size_t)>& shown,
                        const std::function<bool(std::size_t)>& accepts) {
  // Those not shown are picked out first, in one pass: late in a round of
  // 100,000 pictures, a draw that visited the shown ones in a random order
  // would pass some 50,000 of them on the way to the few left.
  std::vector<std::size_t> unshown;
  std::optional<std::size_t> avoidedAt;
  for (std::size_t i = 0; i < count; ++i) {
    if (shown(i)) continue;
    if (avoided == i) avoidedAt = unshown.size();
    unshown.push_back(i);
  }
  const auto drawn =
      DrawFirstAccepted(unshown.size(), avoidedAt, seed, [&](std::size_t at) { return accepts(unshown[at]); });
  if (drawn) return {unshown[*drawn], false};
  const auto first = DrawFirstAccepted(count, avoided, seed ^ 0x9E3779B97F4A7C15ULL, accepts);
  return {first, first.has_value()};
}

AlbumOrder::AlbumOrder(const std::vector<std::wstring>& paths, NameCompare compare) : compare_(std::move(compare)) {
  for (const std::wstring& path : paths) Add(path);
}

void AlbumOrder::Add(std::wstring_view path) {
  starts_.push_back(text_.size());
  for (const wchar_t c : path) {
    if (c == L'\\') {
      text_.push_back(L'\0');
      starts_.push_back(text_.size());
    } else {
      text_.push_back(c);
    }
  }
  text_.push_back(L'\0');
  first_.push_back(starts_.size());
}

AlbumOrder::Name AlbumOrder::NameAt(std::size_t i) const {
  return {text_.c_str(), starts_.data() + first_[i], first_[i + 1] - first_[i]};
}

int AlbumOrder::Compare(const Name& a, const Name& b, bool byCharacters) const {
  const std::size_t shared = std::min(a.parts, b.parts);
  for (std::size_t i = 0; i < shared; ++i) {
    const wchar_t* partA = a.text + a.starts[i];
    const wchar_t* partB = b.text + b.starts[i];
    const bool fileA = i + 1 == a.parts, fileB = i + 1 == b.parts;
    // A folder's own pictures come before its subfolders.
    if (fileA != fileB) return fileA ? -1 : 1;
    int order = compare_(partA, partB);
    if (order == 0 && byCharacters) order = std::wcscmp(partA, partB);
    if (order != 0) return order;
  }
  return static_cast<int>(a.parts) - static_cast<int>(b.parts);
}

bool AlbumOrder::Before(std::size_t a, std::size_t b) const { return Compare(NameAt(a), NameAt(b), true) < 0; }

std::vector<bool> AlbumOrder::After(std::wstring_view path) const {
  AlbumOrder single(compare_);
  single.Add(path);
  const Name other = single.NameAt(0);
  std::vector<bool> after(Size());
  for (std::size_t i = 0; i < Size(); ++i) after[i] = Compare(NameAt(i), other, false) > 0;
  return after;
}

std::optional<std::size_t> DrawAfterInAlbum(const AlbumOrder& album, const std::optional<std::wstring>& last,
                                             const std::function<bool(std::size_t)>& accepts) {
  // Those after the last one come first, then the rest from the start; a
  // heap orders only as many as are taken from it.
  std::vector<std::pair<bool, std::size_t>> heap;
  heap.reserve(album.Size());
  const std::vector<bool> after = last ? album.After(*last) : std::vector<bool>(album.Size(), true);
  for (std::size_t i = 0; i < album.Size(); ++i) heap.emplace_back(!after[i], i);
  const auto later = [&](const std::pair<bool, std::size_t>& a, const std::pair<bool, std::size_t>& b) {
    if (a.first != b.first) return a.first;
    return album.Before(b.second, a.second);
  };
  std::make_heap(heap.begin(), heap.end(), later);
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), later);
    const std::size_t index = heap.back().second;
    heap.pop_back();
    if (accepts(index)) return index;
  }
  return std::nullopt;
}

std::optional<DrawnPicture> DrawPreferringThisPc(const StageDraw& draw, const std::function<bool(std::size_t)>& allowed,
                                                 const std::function<bool(std::size_t)>& mayOpen,
                                                 const std::function<bool(std::size_t)>& fits) {
  const auto onThisPc = [&](std::size_t i) { return allowed(i) && mayOpen(i); };
  if (fits) {
    const auto drawn = draw(0, [&](std::size_t i) { return onThisPc(i) && fits(i); });
    if (drawn) return DrawnPicture{*drawn, DrawNote::kNone};
  }
  if (const auto drawn = draw(1, onThisPc)) {
    return DrawnPicture{*drawn, fits ? DrawNote::kNoneOfTheScreensShape : DrawNote::kNone};
  }
  if (const auto drawn = draw(2, allowed)) return DrawnPicture{*drawn, DrawNote::kFromTheCloud};
  return std::nullopt;
}
