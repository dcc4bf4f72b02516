// PairRatios: numbering the names of the statements, choosing the cells of
// the pairs and multiplying the ratios into them.
#include "model/pair_ratios.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

#include "base/huge_pages.h"
#include "base/name_index.h"
#include "base/text_order.h"
#include "base/text_pieces.h"
#include "model/memory_budget.h"

namespace choice {

// Names -> 0, 1, ... in the order they are first met, by open addressing
// with linear probing, at most half full, under the keyed hash of the name
// index. The names are copied one after
// the other into one text, so that the comparisons that confirm a match read
// memory close together rather than the statements all over the heap.
class PairRatios::Numbering {
 public:
  std::uint32_t number(std::string_view name) {
    if (2 * (spans_.size() + 1) > slots_.size()) grow();
    const std::size_t h = keyedHash(name);
    std::size_t i = h & mask_;
    for (; slots_[i].number != kNone; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.hash == static_cast<std::uint32_t>(h) && nameOf(slot.number) == name)
        return slot.number;
    }
    const auto number = static_cast<std::uint32_t>(spans_.size());
    slots_[i] = {number, static_cast<std::uint32_t>(h)};
    spans_.push_back({text_.size(), name.size()});
    text_ += name;
    hashes_.push_back(h);
    return number;
  }

  // Fetches the first slot name's search reads.
  void prefetch(std::string_view name) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[keyedHash(name) & mask_]);
  }

  std::size_t size() const { return spans_.size(); }
  // Valid until the next call of number.
  std::string_view nameOf(std::uint32_t number) const {
    return std::string_view(text_).substr(spans_[number].first, spans_[number].second);
  }

 private:
  static constexpr std::uint32_t kNone = ~std::uint32_t{0};
  struct Slot {
    std::uint32_t number = kNone;
    std::uint32_t hash = 0;  // low bits of the name's hash, to skip most comparisons
  };

  void grow() {
    std::vector<Slot> slots(slots_.empty() ? 64 : 2 * slots_.size());
    mask_ = slots.size() - 1;
    for (std::uint32_t number = 0; number < spans_.size(); ++number) {
      std::size_t i = hashes_[number] & mask_;
      while (slots[i].number != kNone) i = (i + 1) & mask_;
      slots[i] = {number, static_cast<std::uint32_t>(hashes_[number])};
    }
    slots_.swap(slots);
  }

  std::string text_;
  std::vector<std::pair<std::size_t, std::size_t>> spans_;  // per number: start, length in text_
  std::vector<std::size_t> hashes_;
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
};

namespace {

std::uint64_t addSaturated(std::uint64_t a, std::uint64_t b) {
  std::uint64_t sum = 0;
  return __builtin_add_overflow(a, b, &sum) ? UINT64_MAX : sum;
}

}  // namespace

PairRatios::PairRatios(double logbase)
    : lnbase_(std::log(logbase)), numbering_(std::make_unique<Numbering>()) {
  listStart_.push_back(0);
  numbersStart_.push_back(0);
}

PairRatios::~PairRatios() = default;

void PairRatios::add(std::string_view names, const std::vector<double>& numbers) {
  // Equal lists are cut and looked up once. A list shares its first names
  // with the one before more often than not ("a:b:c", "a:b:d", "a:c"): the
  // names within the common beginning, up to and including the ':' after
  // them, take the numbers found before.
  const bool again = !listOf_.empty() && names == previous_;
  if (!again) {
    const std::size_t most = std::min(previous_.size(), names.size());
    const std::size_t common = static_cast<std::size_t>(
        std::mismatch(names.begin(), names.begin() + most, previous_.begin()).first -
        names.begin());
    const std::size_t before = listOf_.empty() ? 0 : listStart_[listStart_.size() - 2];
    std::size_t count = 0;
    forEachPiece(names, ':', [&](std::string_view name) {
      const auto end = static_cast<std::size_t>(name.data() + name.size() - names.data());
      ids_.push_back(end < common ? ids_[before + count] : numbering_->number(name));
      ++count;
    });
    listStart_.push_back(ids_.size());
    listPairs_ = addSaturated(listPairs_, pairsOf(count));
  }
  previous_ = names;
  listOf_.push_back(static_cast<std::uint32_t>(listStart_.size() - 2));
  numbers_.insert(numbers_.end(), numbers.begin(), numbers.end());
  numbersStart_.push_back(numbers_.size());
}

void PairRatios::add(PairRatios&& later) {
  if (later.listOf_.empty()) return;
  const Numbering& theirs = *later.numbering_;
  std::vector<std::uint32_t> number(theirs.size());
  for (std::uint32_t x = 0; x < theirs.size(); ++x)
    number[x] = numbering_->number(theirs.nameOf(x));

  const std::size_t ids = ids_.size();
  const auto lists = static_cast<std::uint32_t>(listStart_.size() - 1);
  const std::size_t numbers = numbers_.size();
  ids_.reserve(ids + later.ids_.size());
  for (const std::uint32_t id : later.ids_) ids_.push_back(number[id]);
  listStart_.reserve(listStart_.size() + later.listStart_.size() - 1);
  for (std::size_t l = 1; l < later.listStart_.size(); ++l)
    listStart_.push_back(ids + later.listStart_[l]);
  listOf_.reserve(listOf_.size() + later.listOf_.size());
  for (const std::uint32_t list : later.listOf_) listOf_.push_back(lists + list);
  numbers_.insert(numbers_.end(), later.numbers_.begin(), later.numbers_.end());
  numbersStart_.reserve(numbersStart_.size() + later.numbersStart_.size() - 1);
  for (std::size_t k = 1; k < later.numbersStart_.size(); ++k)
    numbersStart_.push_back(numbers + later.numbersStart_[k]);
  listPairs_ = addSaturated(listPairs_, later.listPairs_);
  previous_ = later.previous_;
}

void PairRatios::reserve(std::size_t statements) {
  ids_.reserve(ids_.size() + 2 * statements);
  listStart_.reserve(listStart_.size() + statements);
  listOf_.reserve(listOf_.size() + statements);
  numbers_.reserve(numbers_.size() + 2 * statements);
  numbersStart_.reserve(numbersStart_.size() + statements);
}

void PairRatios::prefetch(std::string_view names) const {
  if (!numbering_) return;
  forEachPiece(names, ':', [this](std::string_view name) { numbering_->prefetch(name); });
}

std::vector<std::uint32_t> PairRatios::rankNames(const PairMap& ratios) {
  Numbering& numbering = *numbering_;
  std::vector<std::uint32_t> seeds;  // the names of the pairs to go on from, two by two
  seeds.reserve(2 * ratios.size());
  for (const auto& entry : ratios) {
    seeds.push_back(numbering.number(entry.first.first));
    seeds.push_back(numbering.number(entry.first.second));
  }

  // Sorted on records of their first sixteen bytes, so that most
  // comparisons are of integers; names are different, so there are no ties.
  struct Record {
    TextPrefix prefix;
    std::uint32_t number;
  };
  std::vector<Record> records;
  records.reserve(numbering.size());
  for (std::uint32_t x = 0; x < numbering.size(); ++x)
    records.push_back({TextPrefix(numbering.nameOf(x)), x});
  std::sort(records.begin(), records.end(), [&numbering](const Record& a, const Record& b) {
    return compareTexts(a.prefix, numbering.nameOf(a.number), b.prefix,
                        numbering.nameOf(b.number)) < 0;
  });
  std::vector<std::uint32_t> byRank;
  byRank.reserve(records.size());
  for (const Record& record : records) byRank.push_back(record.number);
  records = {};
  std::vector<std::uint32_t> rank(byRank.size());
  for (std::uint32_t r = 0; r < byRank.size(); ++r) rank[byRank[r]] = r;
  for (std::uint32_t& id : ids_) id = rank[id];
  for (std::uint32_t& id : seeds) id = rank[id];

  // The names in rank order, copied into one text of this object.
  std::size_t total = 0;
  for (const std::uint32_t x : byRank) total += numbering.nameOf(x).size();
  text_.reserve(total);
  for (const std::uint32_t x : byRank) text_ += numbering.nameOf(x);
  names_.reserve(byRank.size());
  for (std::size_t at = 0, r = 0; r < byRank.size(); ++r) {
    const std::size_t length = numbering.nameOf(byRank[r]).size();
    names_.push_back(std::string_view(text_).substr(at, length));
    at += length;
  }
  numbering_.reset();
  return seeds;
}

void PairRatios::aggregate(const PairMap& ratios, const PairMap& flows, Layout layout) {
  const std::vector<std::uint32_t> seeds = rankNames(ratios);

  // n * n <= 4 * pairs (without overflowing the saturated sum): one
  // statement over all names fills half the table.
  const std::uint64_t n = names_.size();
  const std::uint64_t pairs = addSaturated(listPairs_, ratios.size());
  table_ = layout == Layout::kTable || (layout == Layout::kChosen && (n * n + 3) / 4 <= pairs);
  if (table_) {
    ratio_.assign(n * n, 0.0);
    state_.assign(n * n, 0);
  } else {
    // As many cells as the pairs gone on from and one per list of two
    // names or more: exact where every list compares two names (the usual
    // project; a list given again counts once), and never more than one
    // cell per list too many. Made at once, the slots and cells are not
    // copied into larger ones on the way, which touches twice their memory.
    std::size_t expected = ratios.size();
    for (std::size_t l = 0; l + 1 < listStart_.size(); ++l)
      expected += listStart_[l + 1] - listStart_[l] >= 2 ? 1 : 0;
    key_.reserve(expected);
    ratio_.reserve(expected);
    state_.reserve(expected);
    std::size_t slots = 16;
    while (2 * (expected + 1) > slots) slots *= 2;
    growSlots(slots);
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

  // Hashed cells: the slot of the first pair of the statement eight ahead
  // is fetched early, so that finding it does not wait on memory (most
  // statements compare two names).
  constexpr std::size_t kAhead = 8;
  for (std::size_t k = 0; k < listOf_.size(); ++k) {
    if (!table_ && k + kAhead < listOf_.size()) {
      const std::uint32_t ahead = listOf_[k + kAhead];
      if (listStart_[ahead + 1] - listStart_[ahead] >= 2) {
        const std::uint32_t* id = ids_.data() + listStart_[ahead];
        __builtin_prefetch(&slots_[slotOf(key(id[0], id[1]))]);
      }
    }
    const std::uint32_t list = listOf_[k];
    const std::size_t m =
        std::min(listStart_[list + 1] - listStart_[list], numbersStart_[k + 1] - numbersStart_[k]);
    const std::uint32_t* id = ids_.data() + listStart_[list];
    const double* number = numbers_.data() + numbersStart_[k];
    if (table_) {
      multiplyTable(id, number, m);
    } else {
      multiplyHashed(id, number, m);
    }
  }
  ids_ = {};
  listStart_ = {};
  listOf_ = {};
  numbers_ = {};
  numbersStart_ = {};
}

void PairRatios::multiplyTable(const std::uint32_t* id, const double* number, std::size_t m) {
  const std::size_t n = names_.size();
  if (m < kColumnOrderFrom) {
    for (std::size_t i = 0; i + 1 < m; ++i) {
      const std::size_t row = id[i] * n;
      for (std::size_t j = i + 1; j < m; ++j)
        multiplyCell(row + id[j], id[i], id[j], number[i], number[j]);
    }
    return;
  }
  // A long list writes its row cells in ascending column order, so that
  // the walk along a row streams through memory rather than jumping to the
  // column of each next name, a cache miss per cell on a large table. The
  // positions after i are kept sorted by (name, position): a cell met twice
  // in a row (a name given twice) still takes its ratios in list order,
  // and the rows go in list order, so every product is the same.
  //   list c:a:b:a   row of c (i = 0): a at 1, a at 3, b at 2
  std::vector<std::uint32_t> after(m - 1);
  for (std::size_t j = 1; j < m; ++j) after[j - 1] = static_cast<std::uint32_t>(j);
  auto byName = [id](std::uint32_t x, std::uint32_t y) {
    return id[x] != id[y] ? id[x] < id[y] : x < y;
  };
  std::sort(after.begin(), after.end(), byName);
  for (std::size_t i = 0; i + 1 < m; ++i) {
    const std::size_t row = id[i] * n;
    for (const std::uint32_t j : after)
      multiplyCell(row + id[j], id[i], id[j], number[i], number[j]);
    // Position i + 1 starts the next row's cells.
    after.erase(
        std::lower_bound(after.begin(), after.end(), static_cast<std::uint32_t>(i + 1), byName));
  }
}

void PairRatios::multiplyHashed(const std::uint32_t* id, const double* number, std::size_t m) {
  for (std::size_t i = 0; i + 1 < m; ++i)
    for (std::size_t j = i + 1; j < m; ++j)
      multiplyCell(hashedCell(key(id[i], id[j])), id[i], id[j], number[i], number[j]);
}

// Inline: both multiplying loops call it for every cell.
inline void PairRatios::multiplyCell(std::size_t c, std::uint32_t a, std::uint32_t b, double x,
                                     double y) {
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
  if (2 * (key_.size() + 1) > slots_.size()) growSlots(2 * slots_.size());
  std::size_t i = slotOf(k);
  for (; slots_[i].key != kFree; i = (i + 1) & mask_)
    if (slots_[i].key == k) return slots_[i].cell;
  // A cell's number must fit its slot (billions of pairs would not fit in
  // memory first).
  if (key_.size() > std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("PairRatios: too many pairs");
  slots_[i] = {k, static_cast<std::uint32_t>(key_.size())};
  key_.push_back(k);
  ratio_.push_back(0.0);
  state_.push_back(0);
  return key_.size() - 1;
}

void PairRatios::growSlots(std::size_t size) {
  // The slots are read all over: huge pages, where large.
  std::vector<Slot> slots;
  slots.reserve(size);
  adviseHugePages(slots.data(), size * sizeof(Slot));
  slots.resize(size);
  mask_ = slots.size() - 1;
  shift_ = 64;
  for (std::size_t size = slots.size(); size > 1; size >>= 1) --shift_;
  slots_.swap(slots);
  for (std::size_t c = 0; c < key_.size(); ++c) {
    std::size_t i = slotOf(key_[c]);
    while (slots_[i].key != kFree) i = (i + 1) & mask_;
    slots_[i] = {key_[c], static_cast<std::uint32_t>(c)};
  }
}

void PairRatios::visitFlow(std::size_t c, std::uint64_t k, const double*& flow) const {
  flow = (state_[c] & kFar) != 0 ? &far_.find(k)->second : nullptr;
}

}  // namespace choice
