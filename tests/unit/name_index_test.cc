// NameIndex against the search from the front it stands for: on random
// lists with repeated names, empty names, long names and bytes of every
// value, every name finds its first position and names not listed find -1.
#include "base/name_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace choice;

namespace {

int searchFromFront(const std::vector<std::string>& names, const std::string& name) {
  const auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

std::string randomName(std::mt19937_64& rng) {
  const std::size_t lengths[] = {0, 1, 2, 7, 8, 9, 15, 16, 17, 40};
  std::string name(lengths[rng() % 10], '\0');
  for (char& c : name) c = static_cast<char>(rng() % 4 == 0 ? rng() % 256 : 'a' + rng() % 3);
  return name;
}

TEST(NameIndex, FindsTheFirstPositionLikeASearchFromTheFront) {
  std::mt19937_64 rng(12);
  for (int round = 0; round < 50; ++round) {
    std::vector<std::string> names;
    const int n = static_cast<int>(rng() % 300);
    for (int k = 0; k < n; ++k)
      names.push_back(k > 0 && rng() % 5 == 0 ? names[rng() % k] : randomName(rng));
    const NameIndex index(names);
    for (const std::string& name : names)
      EXPECT_EQ(index.find(name), searchFromFront(names, name)) << "round " << round;
    for (int probe = 0; probe < 100; ++probe) {
      const std::string name = randomName(rng);
      EXPECT_EQ(index.find(name), searchFromFront(names, name)) << "round " << round;
    }
  }
}

// Every byte of a name counts, wherever it stands: a name changed in one
// byte, at any place and of any length, hashes differently, and an equal
// name elsewhere in memory hashes the same.
TEST(KeyedHash, EveryByteCounts) {
  for (std::size_t length = 1; length <= 24; ++length) {
    const std::string name(length, 'a');
    const std::string copy = name;
    EXPECT_EQ(keyedHash(name), keyedHash(copy));
    for (std::size_t k = 0; k < length; ++k) {
      std::string changed = name;
      changed[k] = 'b';
      EXPECT_NE(keyedHash(changed), keyedHash(name)) << "length " << length << " byte " << k;
    }
    EXPECT_NE(keyedHash(name), keyedHash(name + 'a')) << "length " << length;
  }
}

}  // namespace
