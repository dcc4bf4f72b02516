// One number per unordered pair of vertex indices, for sets of the pairs
// that judgments link.
#pragma once

#include <algorithm>
#include <cstdint>

namespace choice {

inline std::uint64_t pairKey(int u, int v) {
  const std::uint64_t lo = static_cast<std::uint32_t>(std::min(u, v));
  const std::uint64_t hi = static_cast<std::uint32_t>(std::max(u, v));
  return lo << 32 | hi;
}

}  // namespace choice
