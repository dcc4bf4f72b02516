#include "base/position_set.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace choice;

// Random inserts, erases and queries against an ordered set, for sizes on
// and around the word and level boundaries.
TEST(PositionSet, AgreesWithAnOrderedSet) {
  std::mt19937 rng(5);
  for (std::size_t size : {1u, 2u, 63u, 64u, 65u, 4095u, 4096u, 4097u, 300000u}) {
    PositionSet set(size);
    std::set<long> want;
    std::uniform_int_distribution<long> pos(0, static_cast<long>(size) - 1);
    for (int step = 0; step < 20000; ++step) {
      const long i = pos(rng);
      switch (rng() % 3) {
        case 0:
          set.insert(i);
          want.insert(i);
          break;
        case 1:
          set.erase(i);
          want.erase(i);
          break;
        default: {
          auto it = want.upper_bound(i);
          const long expected = it == want.begin() ? -1 : *std::prev(it);
          ASSERT_EQ(set.findAtOrBelow(i), expected) << "size " << size << " at " << i;
        }
      }
    }
    // Draining from the top visits every member in descending order.
    long at = static_cast<long>(size) - 1;
    for (auto it = want.rbegin(); it != want.rend(); ++it) {
      at = set.findAtOrBelow(at);
      ASSERT_EQ(at, *it);
      set.erase(at);
    }
    EXPECT_EQ(set.findAtOrBelow(static_cast<long>(size) - 1), -1);
  }
}
