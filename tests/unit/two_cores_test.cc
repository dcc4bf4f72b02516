// Work on two cores: exceptions of either side reach the caller after both
// sides are done, and sorting on two cores gives std::sort's order for every
// length, odd and even, below and above the length from which two cores are
// used, for plain keys and for elements that own memory (moved in the merge).
#include "base/helper_thread.h"
#include "base/two_core_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace choice;

namespace {

TEST(OnTwoCores, ExceptionsReachTheCallerOnceBothSidesAreDone) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core: no helper";
  // The helper's exception is thrown here after this side ran.
  bool here = false;
  EXPECT_THROW(onTwoCores([] { throw std::bad_alloc(); }, [&] { here = true; }), std::bad_alloc);
  EXPECT_TRUE(here);
  // This side's exception passes on after the helper finished.
  std::atomic<bool> there{false};
  EXPECT_THROW(onTwoCores(
                   [&] {
                     std::this_thread::sleep_for(std::chrono::milliseconds(20));
                     there = true;
                   },
                   [] { throw std::runtime_error("here"); }),
               std::runtime_error);
  EXPECT_TRUE(there);
  // Both throw: this side's exception wins.
  EXPECT_THROW(onTwoCores([] { throw std::bad_alloc(); }, [] { throw std::runtime_error("here"); }),
               std::runtime_error);
}

TEST(SortOnTwoCores, SameOrderAsOneSort) {
  std::mt19937_64 rng(3);
  for (const std::size_t from : {std::size_t{2}, std::size_t{65536}}) {
    for (const std::size_t n : {0, 1, 2, 3, 100, 65536, 100001}) {
      const std::string where =
          std::to_string(n) + " elements, two cores from " + std::to_string(from);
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
