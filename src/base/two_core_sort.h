// Sorting a long list on two cores.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "base/helper_thread.h"
#include "base/two_core_thresholds.h"

namespace choice {

// Sorts v by less, which must be a total order (no two elements of v
// equivalent), so that there is one sorted order and v ends in the order
// std::sort gives. From `from` elements on, a helper sorts the first half
// while this thread sorts the second, and the halves are merged in place
// (through a buffer of half of v where there is room for one; more slowly
// without).
template <typename T, typename Less>
void sortOnTwoCores(std::vector<T>& v, Less less, std::size_t from = kTwoCores.sort) {
  const std::size_t n = v.size();
  if (n >= from) {
    const auto middle = v.begin() + static_cast<std::ptrdiff_t>(n / 2);
    if (onTwoCores([&] { std::sort(v.begin(), middle, less); },
                   [&] { std::sort(middle, v.end(), less); })) {
      std::inplace_merge(v.begin(), middle, v.end(), less);
      return;
    }
  }
  std::sort(v.begin(), v.end(), less);
}

}  // namespace choice
