#include "PictureDraw.h"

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

std::optional<DrawnPicture> DrawPreferringThisPc(std::size_t count, std::optional<std::size_t> avoided,
                                                 std::uint64_t seed, const std::function<bool(std::size_t)>& allowed,
                                                 const std::function<bool(std::size_t)>& mayOpen,
                                                 const std::function<bool(std::size_t)>& fits) {
  const auto onThisPc = [&](std::size_t i) { return allowed(i) && mayOpen(i); };
  if (fits) {
    const auto drawn = DrawFirstAccepted(count, avoided, seed, [&](std::size_t i) { return onThisPc(i) && fits(i); });
    if (drawn) return DrawnPicture{*drawn, DrawNote::kNone};
  }
  if (const auto drawn = DrawFirstAccepted(count, avoided, seed + 1, onThisPc)) {
    return DrawnPicture{*drawn, fits ? DrawNote::kNoneOfTheScreensShape : DrawNote::kNone};
  }
  if (const auto drawn = DrawFirstAccepted(count, avoided, seed + 2, allowed)) {
    return DrawnPicture{*drawn, DrawNote::kFromTheCloud};
  }
  return std::nullopt;
}
