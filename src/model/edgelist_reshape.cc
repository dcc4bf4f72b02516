// Reshaping the flow values before the topology is built: merging parallel
// and antiparallel arcs, scaling to a norm, multiplying, taking logarithms.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <limits>
#include <utility>
#include <vector>

#include "base/helper_thread.h"
#include "base/stop.h"
#include "base/two_core_thresholds.h"
#include "model/display.h"
#include "model/edgelist.h"

namespace choice {

namespace {

// The smallest and the largest index at either end of the first n arcs;
// hi < lo when there are none.
struct IndexRange {
  long long lo = 0;
  long long hi = -1;
};

IndexRange indexRange(const std::vector<int>& idxin, const std::vector<int>& idxout,
                      std::size_t n) {
  IndexRange range;
  if (n == 0) return range;
  range.lo = range.hi = idxin[0];
  for (std::size_t i = 0; i < n; ++i) {
    range.lo = std::min<long long>({range.lo, idxin[i], idxout[i]});
    range.hi = std::max<long long>({range.hi, idxin[i], idxout[i]});
  }
  return range;
}

// The arcs filed under their keys: arc i under (smaller index, larger
// index), its flow counting negated when its head is the larger one.
struct FiledArcs {
  const std::vector<int>& idxin;
  const std::vector<int>& idxout;
  const std::vector<double>& df;
  std::vector<std::pair<int, int>> keys;
  long long lo;  // the indices' range, over all keys
  long long hi;

  FiledArcs(const std::vector<int>& in, const std::vector<int>& out, const std::vector<double>& d,
            std::size_t n, IndexRange range)
      : idxin(in), idxout(out), df(d), keys(n), lo(range.lo), hi(range.hi) {
    for (std::size_t i = 0; i < n; ++i) {
      const int h = idxin[i];
      const int t = idxout[i];
      keys[i] = (h < t) ? std::make_pair(h, t) : std::make_pair(t, h);
    }
  }

  // Whether the indices span a range not much larger than the list, so that
  // counting sorts order it.
  bool countable() const { return hi - lo + 1 <= 4 * static_cast<long long>(keys.size()) + 1024; }
};

// The positions of the keys whose first index lies in [from, to), in
// ascending (key, position) order: two stable counting sorts, by the second
// index and then by the first, when the keys are countable; a comparison
// sort otherwise (indices far apart, which a list that was never checked
// may also have below zero).
std::vector<std::size_t> keyOrder(const FiledArcs& arcs, long long from, long long to) {
  const auto& keys = arcs.keys;
  const auto within = [from, to](const std::pair<int, int>& key) {
    return key.first >= from && key.first < to;
  };
  std::vector<std::size_t> order;
  order.reserve(static_cast<std::size_t>(std::count_if(keys.begin(), keys.end(), within)));
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (within(keys[i])) order.push_back(i);
  if (order.empty()) return order;
  if (!arcs.countable()) {
    std::sort(order.begin(), order.end(), [&keys](std::size_t x, std::size_t y) {
      return keys[x] != keys[y] ? keys[x] < keys[y] : x < y;
    });
    return order;
  }
  const long long lo = arcs.lo;
  std::vector<std::size_t> count(static_cast<std::size_t>(arcs.hi - lo + 1) + 1);
  std::vector<std::size_t> byTail(order.size());
  auto pass = [&](const std::vector<std::size_t>& in, std::vector<std::size_t>& out, auto part) {
    std::fill(count.begin(), count.end(), 0);
    for (const std::size_t i : in) ++count[static_cast<std::size_t>(part(keys[i]) - lo) + 1];
    for (std::size_t v = 1; v < count.size(); ++v) count[v] += count[v - 1];
    for (const std::size_t i : in) out[count[static_cast<std::size_t>(part(keys[i]) - lo)]++] = i;
  };
  pass(order, byTail, [](const std::pair<int, int>& key) { return key.second; });
  pass(byTail, order, [](const std::pair<int, int>& key) { return key.first; });
  return order;
}

// The merged arcs of the keys whose first index lies in [from, to), in key
// order: each key's flows added in ascending arc order, starting from 0.
void mergeKeys(const FiledArcs& arcs, long long from, long long to, bool average,
               std::vector<int>& heads, std::vector<int>& tails, std::vector<double>& flows) {
  const auto& keys = arcs.keys;
  const std::vector<std::size_t> order = keyOrder(arcs, from, to);
  heads.reserve(heads.size() + order.size());
  tails.reserve(tails.size() + order.size());
  flows.reserve(flows.size() + order.size());
  for (std::size_t k = 0; k < order.size();) {
    const std::pair<int, int> key = keys[order[k]];
    double sum = 0;
    int count = 0;
    for (; k < order.size() && keys[order[k]] == key; ++k) {
      const std::size_t i = order[k];
      // Subtracted rather than added negated: the two differ in the sign
      // of a flow that is not a number, which shows when it is printed.
      if (arcs.idxin[i] < arcs.idxout[i])
        sum += arcs.df[i];
      else
        sum -= arcs.df[i];
      ++count;
    }
    heads.push_back(key.first);
    tails.push_back(key.second);
    flows.push_back(average ? sum / static_cast<double>(count) : sum);
  }
}

// mergeKeys over all keys; from this many arcs on, when the indices span
// no more than there are arcs (so that the two threads' counts together
// take no more room than the arcs' positions), a helper merges the keys of
// the first indices below the one that halves the arcs while this thread
// merges the others, and the helper's arcs come first.
void mergeAllKeys(const FiledArcs& arcs, bool average, std::vector<int>& heads,
                  std::vector<int>& tails, std::vector<double>& flows) {
  constexpr std::size_t kTwoCoresFrom = kTwoCores.arc_merge;
  const std::size_t n = arcs.keys.size();
  const long long all = std::numeric_limits<long long>::max();
  if (n >= kTwoCoresFrom && arcs.hi - arcs.lo + 1 <= static_cast<long long>(n)) {
    long long middle = arcs.lo;
    {
      std::vector<std::size_t> perFirst(static_cast<std::size_t>(arcs.hi - arcs.lo + 1));
      for (const auto& key : arcs.keys) ++perFirst[static_cast<std::size_t>(key.first - arcs.lo)];
      for (std::size_t below = 0; below < n / 2; ++middle)
        below += perFirst[static_cast<std::size_t>(middle - arcs.lo)];
    }
    std::vector<int> laterHeads;
    std::vector<int> laterTails;
    std::vector<double> laterFlows;
    if (onTwoCores(
            [&] { mergeKeys(arcs, -all, middle, average, heads, tails, flows); },
            [&] { mergeKeys(arcs, middle, all, average, laterHeads, laterTails, laterFlows); })) {
      heads.insert(heads.end(), laterHeads.begin(), laterHeads.end());
      tails.insert(tails.end(), laterTails.begin(), laterTails.end());
      flows.insert(flows.end(), laterFlows.begin(), laterFlows.end());
      return;
    }
  }
  mergeKeys(arcs, -all, all, average, heads, tails, flows);
}

// The merge of aggregate in a table with a cell for every key (a, b), a <= b,
// of indices in [lo, hi]: the upper triangle of a square, row by row, so that
// reading the cells in place order gives the keys in ascending order. Taken
// when the table has at most twice as many cells as there are arcs; returns
// false, having done nothing, otherwise. Every arc adds to its cell in arc
// order, as the map of running sums does.
bool mergeInTable(const std::vector<int>& idxin, const std::vector<int>& idxout,
                  const std::vector<double>& df, std::size_t n, IndexRange indices, bool average,
                  std::vector<int>& heads, std::vector<int>& tails, std::vector<double>& flows) {
  if (n == 0) return false;
  const long long lo = indices.lo;
  const long long hi = indices.hi;
  // The table has at least range cells; below 2^31 of them the count of its
  // cells cannot overflow.
  const auto range = static_cast<std::uint64_t>(hi - lo + 1);
  if (range > 2 * static_cast<std::uint64_t>(n) || range > (std::uint64_t{1} << 31)) return false;
  const std::uint64_t cells = range * (range + 1) / 2;
  if (cells > 2 * static_cast<std::uint64_t>(n)) return false;
  // Row a holds the keys (a, a) to (a, range - 1); the rows before it hold
  // range + (range - 1) + ... + (range - a + 1) cells.
  auto rowStart = [range](std::uint64_t a) { return a * range - a * (a - 1) / 2; };
  std::vector<double> sums(cells, 0.0);
  std::vector<std::uint32_t> counts(cells, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const int h = idxin[i];
    const int t = idxout[i];
    const auto a = static_cast<std::uint64_t>(std::min(h, t) - lo);
    const auto b = static_cast<std::uint64_t>(std::max(h, t) - lo);
    const std::uint64_t c = rowStart(a) + (b - a);
    if (h < t)
      sums[c] += df[i];
    else
      sums[c] -= df[i];
    ++counts[c];
  }
  std::size_t keys = 0;
  for (const std::uint32_t count : counts) keys += count > 0 ? 1 : 0;
  heads.reserve(keys);
  tails.reserve(keys);
  flows.reserve(keys);
  std::uint64_t c = 0;
  for (std::uint64_t a = 0; a < range; ++a) {
    for (std::uint64_t b = a; b < range; ++b, ++c) {
      if (counts[c] == 0) continue;
      heads.push_back(static_cast<int>(lo + static_cast<long long>(a)));
      tails.push_back(static_cast<int>(lo + static_cast<long long>(b)));
      flows.push_back(average ? sums[c] / static_cast<double>(counts[c]) : sums[c]);
    }
  }
  return true;
}

}  // namespace

void Edgelist::aggregate() {
  bool known = false;
  for (const auto& m : aggmethods_) known = known || (m == aggmethod_);
  if (!known) {
    libraryOut() << "\n  Input error (Edgelist::aggmethod_) = '" << aggmethod_ << "'\n"
                 << "  Aggregation method should be: " << aggmethods_ << "\n\n";
    choice::stopRun();
  }

  // Every arc is filed under (smaller index, larger index); an arc whose head
  // is the larger index is the same comparison seen from the other end, so it
  // contributes its flow negated. Example: 0->1 (2) and 1->0 (1) give the key
  // (0, 1) with the sum -1 (head 0, tail 1).
  //
  // Each key's flows are added in ascending arc order, starting from 0: the
  // additions of a map of running sums, in the same order, so the same sums
  // to the last bit. Few vertices for many arcs (statements of many
  // alternatives) are summed in a table with a cell per key; otherwise the
  // arcs are put in (key, arc index) order.
  const std::size_t n = std::min<std::size_t>({enum_, idxin_.size(), idxout_.size(), df_.size()});
  const bool average = aggmethod_ == "average";
  std::vector<int> heads;
  std::vector<int> tails;
  std::vector<double> flows;
  const IndexRange indices = indexRange(idxin_, idxout_, n);
  if (!mergeInTable(idxin_, idxout_, df_, n, indices, average, heads, tails, flows))
    mergeAllKeys(FiledArcs(idxin_, idxout_, df_, n, indices), average, heads, tails, flows);
  // "undef" defines no merged flow; nothing calls aggregate() with it, and
  // rather than leave heads and tails out of step with the flows the arcs are
  // left as they are.
  if (aggmethod_ == "undef") return;
  // With no arcs the replacers would reload the current (empty) contents.
  reload_idxin(std::move(heads));
  reload_idxout(std::move(tails));
  reload_df(std::move(flows));
}

void Edgelist::normalize(double norm) {
  loaded_["flownorm"] = false;
  if (!(norm > 0)) return;
  flownorm_ = norm;
  double m = -1;
  for (double x : df_)
    if (std::fabs(x) > m) m = std::fabs(x);  // NaN compares false: skipped
  if (!(m > 0)) return;
  flowscale_ *= norm / m;
  std::vector<double> scaled;
  scaled.reserve(df_.size());
  for (double x : df_) {
    // The product first. A target far from the flows in size (flownorm
    // 1e300, or 1e-300) would overflow or underflow that product; the flow is
    // then divided first, which cannot leave the range: |x / m| <= 1.
    const double product = norm * x;
    if (std::isfinite(product) && !(x != 0 && std::fabs(product) < DBL_MIN))
      scaled.push_back(product / m);
    else
      scaled.push_back(x / m * norm);
  }
  df_.clear();
  df(std::move(scaled));
  char text[128];
  std::snprintf(text, sizeof text, "flow normalized to: %g", norm);
  addToInfo("flownorm", text);
}

void Edgelist::multiply(double x) {
  for (double& v : df_) v *= x;
}

void Edgelist::logFlow() {
  for (double x : df_) {
    if (x == 0) {
      libraryOut() << " Can't take logarithm! Flow has zero values:\n"
                   << "   - flowvalues = " << df_;
      choice::stopRun();
    }
  }
  std::vector<double> logs;
  logs.reserve(enum_);
  for (std::uint64_t k = 0; k < enum_ && k < df_.size(); ++k)
    logs.push_back(std::log(df_[k]) / std::log(logbase_));
  df_.clear();
  df(std::move(logs));
}

}  // namespace choice
