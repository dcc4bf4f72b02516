// Sorting on two cores against std::sort: the same order for every length,
// odd and even, below and above the length from which two cores are used,
// for plain keys and for elements that own memory (moved in the merge).
#include "base/two_core_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace choice;

namespace {

TEST(SortOnTwoCores, SameOrderAsOneSort) {
  std::mt19937_64 rng(3);
  for (const std::size_t from : {std::size_t{2}, std::size_t{65536}}) {
    for (const std::size_t n : {0, 1, 2, 3, 100, 65536, 100001}) {
      const std::string where = std::to_string(n) + " elements, two cores from " +
                                std::to_string(from);
      // Distinct keys (a total order), in random order.
      std::vector<std::pair<std::uint64_t, std::size_t>> keys(n);
      for (std::size_t i = 0; i < n; ++i) keys[i] = {rng() % (4 * n + 1), i};
      auto want = keys;
      std::sort(want.begin(), want.end());
      sortOnTwoCores(keys, std::less<>(), from);
      EXPECT_EQ(keys, want) << where;

      // Strings ordered by length first, then by text: descending, as a
      // comparator that is not the elements' own order.
      std::vector<std::string> texts(n);
      for (std::size_t i = 0; i < n; ++i) texts[i] = std::to_string(rng()) + std::to_string(i);
      const auto longerFirst = [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() > b.size() : a > b;
      };
      auto wantTexts = texts;
      std::sort(wantTexts.begin(), wantTexts.end(), longerFirst);
      sortOnTwoCores(texts, longerFirst, from);
      EXPECT_EQ(texts, wantTexts) << where;
    }
  }
}

}  // namespace
