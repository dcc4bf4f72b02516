// PairRatios: numbering the names of the statements, choosing the cells of
// the pairs and multiplying the ratios into them.
#include "model/pair_ratios.h"

#include <cfloat>
#include <cmath>
#include <functional>
#include <numeric>

#include "base/text_pieces.h"
#include "model/memory_budget.h"

namespace choice {

namespace {

// Names -> 0, 1, ... in the order they are first met, by open addressing
// with linear probing, at most half full.
class NameNumbers {
 public:
  std::uint32_t number(std::string_view name) {
    if (2 * (names_.size() + 1) > slots_.size()) grow();
    const std::size_t h = std::hash<std::string_view>{}(name);
    std::size_t i = h & mask_;
    for (; slots_[i].number != kNone; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.hash == static_cast<std::uint32_t>(h) && names_[slot.number] == name)
        return slot.number;
    }
    const auto number = static_cast<std::uint32_t>(names_.size());
    slots_[i] = {number, static_cast<std::uint32_t>(h)};
    names_.push_back(name);
    hashes_.push_back(h);
    return number;
  }

  const std::vector<std::string_view>& names() const { return names_; }

 private:
  static constexpr std::uint32_t kNone = ~std::uint32_t{0};
  struct Slot {
    std::uint32_t number = kNone;
    std::uint32_t hash = 0;  // low bits of the name's hash, to skip most comparisons
  };

  void grow() {
    std::vector<Slot> slots(slots_.empty() ? 64 : 2 * slots_.size());
    mask_ = slots.size() - 1;
    for (std::uint32_t number = 0; number < names_.size(); ++number) {
      std::size_t i = hashes_[number] & mask_;
      while (slots[i].number != kNone) i = (i + 1) & mask_;
      slots[i] = {number, static_cast<std::uint32_t>(hashes_[number])};
    }
    slots_.swap(slots);
  }

  std::vector<std::string_view> names_;
  std::vector<std::size_t> hashes_;
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
};

}  // namespace

PairRatios::PairRatios(const Statements& statements, const PairMap& ratios, const PairMap& flows,
                       double logbase, Layout layout)
    : lnbase_(std::log(logbase)) {
  // Equal lists of names stand next to each other in the map: each is cut
  // and its names looked up once, however often it is given.
  NameNumbers numbers;
  std::vector<std::string_view> pieces;
  std::uint64_t pairs = 0;  // of the distinct lists and the pairs to go on from
  listStart_.push_back(0);
  listOf_.reserve(statements.size());
  const std::string* previous = nullptr;
  for (const auto& statement : statements) {
    const std::string& list = statement.first;
    if (previous == nullptr || *previous != list) {
      splitViews(list, ':', pieces);
      for (const std::string_view piece : pieces) ids_.push_back(numbers.number(piece));
      listStart_.push_back(ids_.size());
      pairs += pairsOf(pieces.size());
      previous = &list;
    }
    listOf_.push_back(static_cast<std::uint32_t>(listStart_.size() - 2));
  }
  std::vector<std::uint32_t> seeds;  // the names of the pairs to go on from, two by two
  seeds.reserve(2 * ratios.size());
  for (const auto& entry : ratios) {
    seeds.push_back(numbers.number(entry.first.first));
    seeds.push_back(numbers.number(entry.first.second));
  }
  pairs += ratios.size();

  // The names renumbered by rank.
  const std::vector<std::string_view>& met = numbers.names();
  std::vector<std::uint32_t> byRank(met.size());
  std::iota(byRank.begin(), byRank.end(), 0u);
  std::sort(byRank.begin(), byRank.end(),
            [&met](std::uint32_t x, std::uint32_t y) { return met[x] < met[y]; });
  std::vector<std::uint32_t> rank(met.size());
  names_.reserve(met.size());
  for (std::uint32_t r = 0; r < byRank.size(); ++r) {
    rank[byRank[r]] = r;
    names_.push_back(met[byRank[r]]);
  }
  for (std::uint32_t& id : ids_) id = rank[id];
  for (std::uint32_t& id : seeds) id = rank[id];

  // n * n <= 2 * pairs, without overflowing the saturated sum.
  const std::uint64_t n = names_.size();
  table_ = layout == Layout::kTable || (layout == Layout::kChosen && (n * n + 1) / 2 <= pairs);
  if (table_) {
    ratio_.assign(n * n, 0.0);
    state_.assign(n * n, 0);
  } else {
    growSlots();
  }

  auto far = flows.begin();
  std::size_t s = 0;
  for (const auto& [pair, r] : ratios) {
    const std::uint32_t a = seeds[s];
    const std::uint32_t b = seeds[s + 1];
    s += 2;
    const std::uint64_t k = key(a, b);
    const std::size_t c = table_ ? a * n + b : hashedCell(k);
    ratio_[c] = r;
    state_[c] = kMet;
    ++pairs_;
    // Both maps in key order: the flows are met by stepping forward.
    while (far != flows.end() && far->first < pair) ++far;
    if (far != flows.end() && !(pair < far->first)) {
      state_[c] |= kFar;
      far_[k] = far->second;
    }
  }
}

void PairRatios::multiply(std::size_t k, const std::vector<double>& numbers) {
  const std::uint32_t list = listOf_[k];
  const std::uint32_t* id = ids_.data() + listStart_[list];
  const std::size_t m = std::min(listStart_[list + 1] - listStart_[list], numbers.size());
  const std::size_t n = names_.size();
  for (std::size_t i = 0; i + 1 < m; ++i) {
    const std::uint32_t a = id[i];
    const double x = numbers[i];
    if (table_) {
      const std::size_t row = a * n;
      for (std::size_t j = i + 1; j < m; ++j) multiplyCell(row + id[j], a, id[j], x, numbers[j]);
    } else {
      for (std::size_t j = i + 1; j < m; ++j)
        multiplyCell(hashedCell(key(a, id[j])), a, id[j], x, numbers[j]);
    }
  }
}

void PairRatios::multiplyCell(std::size_t c, std::uint32_t a, std::uint32_t b, double x, double y) {
  // The steps of Choice::aggregateRatio on the map, in the same order, so
  // that every product and every sum comes out to the same bit.
  const double r = x / y;
  double& stored = ratio_[c];
  std::uint8_t& state = state_[c];
  const double product = (stored > 0) ? r * stored : r;
  if ((state & kFar) != 0) {
    // A flow that is not a number stands for a negative ratio, which the
    // next ratio replaces.
    double& flow = far_[key(a, b)];
    flow = (std::isnan(flow) ? 0.0 : flow) + logRatio(x, y);
  } else if (!std::isfinite(product) || std::fabs(product) < DBL_MIN) {
    far_[key(a, b)] = ((stored > 0) ? std::log(stored) / lnbase_ : 0.0) + logRatio(x, y);
    state |= kFar;
  }
  pairs_ += (state & kMet) == 0 ? 1 : 0;
  state |= kMet;
  stored = product;
}

double PairRatios::logRatio(double x, double y) const {
  if ((x > 0) != (y > 0)) return std::nan("");
  return (std::log(std::fabs(x)) - std::log(std::fabs(y))) / lnbase_;
}

std::size_t PairRatios::hashedCell(std::uint64_t k) {
  if (2 * (key_.size() + 1) > slots_.size()) growSlots();
  std::size_t i = slotOf(k);
  for (; slots_[i].key != kFree; i = (i + 1) & mask_)
    if (slots_[i].key == k) return slots_[i].cell;
  slots_[i] = {k, key_.size()};
  key_.push_back(k);
  ratio_.push_back(0.0);
  state_.push_back(0);
  return key_.size() - 1;
}

void PairRatios::growSlots() {
  std::vector<Slot> slots(slots_.empty() ? 16 : 2 * slots_.size());
  mask_ = slots.size() - 1;
  shift_ = 64;
  for (std::size_t size = slots.size(); size > 1; size >>= 1) --shift_;
  slots_.swap(slots);
  for (std::size_t c = 0; c < key_.size(); ++c) {
    std::size_t i = slotOf(key_[c]);
    while (slots_[i].key != kFree) i = (i + 1) & mask_;
    slots_[i] = {key_[c], c};
  }
}

void PairRatios::visitFlow(std::size_t c, std::uint64_t k, const double*& flow) const {
  flow = (state_[c] & kFar) != 0 ? &far_.find(k)->second : nullptr;
}

}  // namespace choice
