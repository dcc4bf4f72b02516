// A set of positions 0 .. size - 1 kept as a bit array with summary levels
// above it (a bit per nonzero word of the level below), so that inserting,
// erasing and finding the largest member at or below a position take a few
// word operations each, whatever the size.
#pragma once

#include <cstdint>
#include <vector>

namespace choice {

class PositionSet {
 public:
  explicit PositionSet(std::size_t size) {
    std::size_t n = size;
    do {
      n = (n + 63) / 64;
      levels_.emplace_back(n, 0);
    } while (n > 1);
  }

  void insert(std::size_t i) {
    for (auto& words : levels_) {
      std::uint64_t& w = words[i >> 6];
      const bool wasEmpty = w == 0;
      w |= std::uint64_t{1} << (i & 63);
      if (!wasEmpty) return;
      i >>= 6;
    }
  }

  void erase(std::size_t i) {
    for (auto& words : levels_) {
      std::uint64_t& w = words[i >> 6];
      w &= ~(std::uint64_t{1} << (i & 63));
      if (w != 0) return;
      i >>= 6;
    }
  }

  // The largest member not above i, or -1 when there is none.
  long findAtOrBelow(long i) const { return findAtOrBelow(0, i); }

 private:
  long findAtOrBelow(std::size_t level, long i) const {
    if (i < 0) return -1;
    const std::vector<std::uint64_t>& words = levels_[level];
    const long w = i >> 6;
    const int b = static_cast<int>(i & 63);
    const std::uint64_t upTo = b == 63 ? ~std::uint64_t{0} : (std::uint64_t{2} << b) - 1;
    if (const std::uint64_t bits = words[w] & upTo) return (w << 6) + highest(bits);
    // The nearest nonzero word below w, found one level up.
    long below = -1;
    if (level + 1 < levels_.size()) {
      below = findAtOrBelow(level + 1, w - 1);
    } else {
      for (long k = w - 1; k >= 0 && below < 0; --k)
        if (words[k] != 0) below = k;
    }
    return below < 0 ? -1 : (below << 6) + highest(words[below]);
  }

  static int highest(std::uint64_t bits) { return 63 - __builtin_clzll(bits); }

  std::vector<std::vector<std::uint64_t>> levels_;  // levels_[0]: one bit per position
};

}  // namespace choice
