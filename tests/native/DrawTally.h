#pragma once
// What many seeded draws must show: how often each index came.

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <set>

// Every expected index comes about equally often (within 20 % of its share
// over `draws` draws, far outside chance for a few thousand), and nothing
// else ever does.
inline void ExpectUniformAmong(const std::map<std::size_t, int>& tally, const std::set<std::size_t>& expected,
                               int draws) {
  std::set<std::size_t> drawn;
  for (const auto& [index, times] : tally) drawn.insert(index);
  EXPECT_EQ(drawn, expected);
  const double share = static_cast<double>(draws) / static_cast<double>(expected.size());
  for (const auto& [index, times] : tally) {
    EXPECT_NEAR(times, share, share * 0.2) << "index " << index;
  }
}
