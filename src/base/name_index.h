// NameIndex: vertex name -> position of its first occurrence in a list of
// names, found by hashing instead of a search from the front.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace choice {

// The hash of a name under a key drawn once per process, so that a file
// cannot hold names chosen to collide (as it can under std::hash, which is
// the same in every run). For every table of names a file supplies.
std::size_t keyedHash(std::string_view name);

class NameIndex {
 public:
  // Indexes names, which must outlive the index and stay unchanged while it
  // is used. A name listed twice keeps its first position.
  explicit NameIndex(const std::vector<std::string>& names);

  // The position of the first name equal to name (byte-wise), or -1.
  int find(std::string_view name) const;

 private:
  struct Slot {
    std::int32_t position = -1;  // -1: empty
    std::uint32_t hash = 0;      // low bits of the name's hash, to skip most comparisons
  };

  const std::vector<std::string>& names_;
  std::vector<Slot> slots_;  // open addressing, linear probing, at most half full
  std::size_t mask_ = 0;
};

}  // namespace choice
