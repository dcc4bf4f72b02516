// PairRatios: the ratios of ratio statements multiplied per ordered pair of
// names, in flat arrays indexed by the pair. Each statement's names are
// looked up once (a list given again not even that), so that a statement of
// n alternatives costs n(n-1)/2 multiplications and no search by name, and
// the memory grows with the different pairs, not with all pairs.
//
// The names are numbered by their rank in ascending order, so that the pairs
// come out in the order of a map keyed by the pair of names:
//
//   statements a:c = 2:1, c:b:a = 6:3:1    names a=0 b=1 c=2
//   pairs (0,2) 2, (2,1) 2, (2,0) 6, (1,0) 3
//   in order (0,2) (1,0) (2,0) (2,1), as (a,c) (b,a) (c,a) (c,b)
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/two_core_sort.h"

namespace choice {

class PairRatios {
 public:
  using PairMap = std::map<std::pair<std::string, std::string>, double>;

  // Where the pairs are kept. kTable: a cell for every ordered pair of names
  // (n x n), reached by its index; kHashed: a cell for every pair met, found
  // by hashing the pair. kChosen takes the table when it has at most four
  // times as many cells as the statements have pairs (a list of names given
  // again counting once), the hashed cells otherwise.
  enum class Layout { kChosen, kTable, kHashed };

  // Flows are logarithms to base logbase.
  explicit PairRatios(double logbase);
  ~PairRatios();
  PairRatios(const PairRatios&) = delete;
  PairRatios& operator=(const PairRatios&) = delete;

  // Adds a statement: its list of names, cut at ':', and its numbers,
  // neither 0 nor infinite. names must stay valid until the next call.
  // Statements in the order of a map keyed by the list (equal lists next to
  // each other, lists sharing their first names close together) have their
  // names looked up least often.
  void add(std::string_view names, const std::vector<double>& numbers);
  // Adds the statements added to later, behind those added here, as adding
  // them here one by one would (later's names numbered here); leaves later
  // to be discarded. later must have the same log base. Where its first
  // list is the last one added here, that list counts twice towards the
  // pairs that choose the layout (kChosen); the products are the same. Two
  // objects can take the two halves of the statements on two threads and
  // then be joined here.
  void add(PairRatios&& later);
  // Makes room for this many more statements, as if each compared two
  // names: the statements' numbers and lists are then not copied into
  // larger arrays as they come (longer lists still grow them).
  void reserve(std::size_t statements);
  // Fetches what looking up names will read into the cache, for a statement
  // a few ahead of the one added next; changes nothing.
  void prefetch(std::string_view names) const;

  // Multiplies the ratios of the statements added into their pairs, going
  // on from ratios, pairs (a, b) -> r, and flows, the sums of logarithms of
  // those of its pairs whose product left the range of a double
  // (Choice::aggratio_ and aggflow_). Statement by statement in the order
  // added: for its first m = min(names, numbers) names, numbers[i] /
  // numbers[j] into pair (name i, name j) for every i < j < m. As in
  // Choice::aggregateRatio: a product that is not positive is replaced, not
  // multiplied; once a product leaves the range of a double (inf, or below
  // the smallest normal double, or not a number), the pair's flow goes on as
  // a sum of logarithms, where one that is not a number (a negative ratio)
  // starts again from 0. Called once, after the last add.
  void aggregate(const PairMap& ratios, const PairMap& flows, Layout layout = Layout::kChosen);

  // The names of the statements and of the pairs gone on from, ascending;
  // the pairs name them by their index here.
  const std::vector<std::string_view>& names() const { return names_; }
  // The number of pairs.
  std::size_t size() const { return pairs_; }
  bool isTable() const { return table_; }

  // Calls visit(a, b, ratio, flow) for every pair, in ascending order of
  // (names()[a], names()[b]): ratio is the product of the pair's ratios,
  // flow points to the sum of the logarithms of its ratios when the product
  // left the range of a double, and is nullptr otherwise.
  template <typename Visit>
  void forEachPair(Visit&& visit) const;

 private:
  class Numbering;  // names -> numbers in the order first met (pair_ratios.cc)

  static constexpr std::uint8_t kMet = 1;  // the cell holds a pair's ratio
  static constexpr std::uint8_t kFar = 2;  // and its flow is in far_
  static constexpr std::uint64_t kFree = ~std::uint64_t{0};
  // Lists of this many names and more walk each row of the table in column
  // order (multiplyTable).
  static constexpr std::size_t kColumnOrderFrom = 64;

  static std::uint64_t key(std::uint32_t a, std::uint32_t b) {
    return (std::uint64_t{a} << 32) | b;
  }
  // Numbers the names by rank; returns the pairs to go on from as name
  // indexes, two by two.
  std::vector<std::uint32_t> rankNames(const PairMap& ratios);
  void multiplyTable(const std::uint32_t* id, const double* number, std::size_t m);
  void multiplyHashed(const std::uint32_t* id, const double* number, std::size_t m);
  // The hashed cell of pair key, made when absent.
  std::size_t hashedCell(std::uint64_t key);
  // The first slot to look at for pair key (Fibonacci hashing: the top bits
  // of the product with 2^64 / golden ratio).
  std::size_t slotOf(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> shift_);
  }
  // Moves the cells' slots to `size` of them, a power of two.
  void growSlots(std::size_t size);
  // Multiplies ratio x / y into cell c of pair (a, b).
  void multiplyCell(std::size_t c, std::uint32_t a, std::uint32_t b, double x, double y);
  // The logarithm of x / y as a difference of logarithms, so that it exists
  // even where the quotient overflows; not a number for a negative ratio.
  double logRatio(double x, double y) const;
  void visitFlow(std::size_t c, std::uint64_t k, const double*& flow) const;

  double lnbase_;

  // The statements added: the names of every distinct list as name numbers,
  // one list after the other (list l is ids_[listStart_[l]] to
  // ids_[listStart_[l + 1]]), and per statement its list and where its
  // numbers begin in numbers_. Released by aggregate.
  std::unique_ptr<Numbering> numbering_;
  std::vector<std::uint32_t> ids_;
  std::vector<std::size_t> listStart_;
  std::vector<std::uint32_t> listOf_;
  std::vector<double> numbers_;
  std::vector<std::size_t> numbersStart_;
  std::string_view previous_;    // the list of the statement added last
  std::uint64_t listPairs_ = 0;  // the pairs of the distinct lists, saturated

  std::string text_;  // the names in rank order, one after the other
  std::vector<std::string_view> names_;

  bool table_ = false;
  std::size_t pairs_ = 0;
  // Per cell: the product of the pair's ratios (0 before the first) and its
  // state. Table: cell a * n + b for pair (a, b) of n names. Hashed: cells
  // in the order the pairs were met, with the pair in key_.
  std::vector<double> ratio_;
  std::vector<std::uint8_t> state_;
  std::vector<std::uint64_t> key_;
  // Hashed: open addressing with linear probing over the cells, at most
  // half full. A slot takes twelve bytes, not sixteen: the two million
  // slots of a million pairs then stay below the size from which the
  // allocator maps a block of its own (32 MiB), whose pages the kernel
  // would clear first, and more of them fit in the cache.
  struct __attribute__((packed)) Slot {
    std::uint64_t key = kFree;
    std::uint32_t cell = 0;
  };
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  int shift_ = 64;
  // The flows of the pairs with kFar, by pair key; few.
  std::unordered_map<std::uint64_t, double> far_;
};

template <typename Visit>
void PairRatios::forEachPair(Visit&& visit) const {
  const double* flow = nullptr;
  if (table_) {
    const auto n = static_cast<std::uint32_t>(names_.size());
    for (std::uint32_t a = 0; a < n; ++a) {
      const std::size_t row = std::size_t{a} * n;
      for (std::uint32_t b = 0; b < n; ++b) {
        if (state_[row + b] == 0) continue;
        visitFlow(row + b, key(a, b), flow);
        visit(a, b, ratio_[row + b], flow);
      }
    }
    return;
  }
  // The cells sorted by their pairs: (key, cell) records.
  std::vector<std::pair<std::uint64_t, std::size_t>> order(key_.size());
  for (std::size_t c = 0; c < key_.size(); ++c) order[c] = {key_[c], c};
  sortOnTwoCores(order, std::less<>());
  for (const auto& [k, c] : order) {
    visitFlow(c, k, flow);
    visit(static_cast<std::uint32_t>(k >> 32), static_cast<std::uint32_t>(k), ratio_[c], flow);
  }
}

}  // namespace choice
