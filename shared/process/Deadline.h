#pragma once
// When a wait ends, on the one clock every wait of the programs keeps: the
// steady clock (the performance counter on Windows). The tick count can lag
// real time by a tick of the system's timer, up to 16 ms, which would end a
// wait that much early.

#include <algorithm>
#include <chrono>
#include <cstdint>

class Deadline {
 public:
  using Clock = std::chrono::steady_clock;

  // `length` from now; a negative one has passed already.
  explicit Deadline(std::chrono::milliseconds length)
      : end_(Clock::now() + std::max(length, std::chrono::milliseconds::zero())) {}

  bool Passed() const { return Clock::now() >= end_; }
  // What is left, in whole milliseconds rounded up, at most `most`.
  std::uint32_t MillisecondsLeft(std::uint32_t most) const {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - Clock::now()).count();
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(left, 0, most));
  }

 private:
  Clock::time_point end_;
};
