// Reshaping the flow values before the topology is built: merging parallel
// and antiparallel arcs, scaling to a norm, multiplying, taking logarithms.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <utility>
#include <vector>

#include "model/display.h"
#include "model/edgelist.h"
#include "base/stop.h"

namespace choice {

namespace {

// The positions of keys in ascending (key, position) order. Two stable
// counting sorts, by the second index and then by the first, when the
// indices span a range not much larger than the list; a comparison sort
// otherwise (indices far apart, or negative ones of a list that was never
// checked).
std::vector<std::size_t> keyOrder(const std::vector<std::pair<int, int>>& keys) {
  std::vector<std::size_t> order(keys.size());
  if (keys.empty()) return order;
  long long lo = keys[0].first;
  long long hi = keys[0].first;
  for (const auto& [a, b] : keys) {
    lo = std::min<long long>({lo, a, b});
    hi = std::max<long long>({hi, a, b});
  }
  const long long range = hi - lo + 1;
  if (range > 4 * static_cast<long long>(keys.size()) + 1024) {
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&keys](std::size_t x, std::size_t y) {
      return keys[x] != keys[y] ? keys[x] < keys[y] : x < y;
    });
    return order;
  }
  std::vector<std::size_t> count(static_cast<std::size_t>(range) + 1);
  std::vector<std::size_t> byTail(keys.size());
  auto pass = [&](const std::vector<std::size_t>* in, std::vector<std::size_t>& out,
                  auto part) {
    std::fill(count.begin(), count.end(), 0);
    for (const auto& key : keys) ++count[static_cast<std::size_t>(part(key) - lo) + 1];
    for (std::size_t v = 1; v < count.size(); ++v) count[v] += count[v - 1];
    for (std::size_t k = 0; k < keys.size(); ++k) {
      const std::size_t i = in ? (*in)[k] : k;
      out[count[static_cast<std::size_t>(part(keys[i]) - lo)]++] = i;
    }
  };
  pass(nullptr, byTail, [](const std::pair<int, int>& key) { return key.second; });
  pass(&byTail, order, [](const std::pair<int, int>& key) { return key.first; });
  return order;
}

}  // namespace

void Edgelist::aggregate() {
  bool known = false;
  for (const auto& m : aggmethods_) known = known || (m == aggmethod_);
  if (!known) {
    std::cout << "\n  Input error (Edgelist::aggmethod_) = '" << aggmethod_ << "'\n"
              << "  Aggregation method should be: " << aggmethods_ << "\n\n";
    choice::stopRun();
  }

  // Every arc is filed under (smaller index, larger index); an arc whose head
  // is the larger index is the same comparison seen from the other end, so it
  // contributes its flow negated. Example: 0->1 (2) and 1->0 (1) give the key
  // (0, 1) with the sum -1 (head 0, tail 1).
  //
  // The arcs are put in (key, arc index) order and each key's flows are
  // added in ascending arc order, starting from 0: the additions of a map
  // of running sums, in the same order, so the same sums to the last bit.
  const std::size_t n =
      std::min<std::size_t>({enum_, idxin_.size(), idxout_.size(), df_.size()});
  std::vector<std::pair<int, int>> keys(n);
  for (std::size_t i = 0; i < n; ++i) {
    const int h = idxin_[i];
    const int t = idxout_[i];
    keys[i] = (h < t) ? std::make_pair(h, t) : std::make_pair(t, h);
  }
  const std::vector<std::size_t> order = keyOrder(keys);

  std::vector<int> heads;
  std::vector<int> tails;
  std::vector<double> flows;
  heads.reserve(n);
  tails.reserve(n);
  flows.reserve(n);
  for (std::size_t k = 0; k < order.size();) {
    const std::pair<int, int> key = keys[order[k]];
    double sum = 0;
    int count = 0;
    for (; k < order.size() && keys[order[k]] == key; ++k) {
      const std::size_t i = order[k];
      // Subtracted rather than added negated: the two differ in the sign
      // of a flow that is not a number, which shows when it is printed.
      if (idxin_[i] < idxout_[i])
        sum += df_[i];
      else
        sum -= df_[i];
      ++count;
    }
    heads.push_back(key.first);
    tails.push_back(key.second);
    if (aggmethod_ == "sum") {
      flows.push_back(sum);
    } else if (aggmethod_ == "average") {
      flows.push_back(sum / static_cast<double>(count));
    }
  }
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
      std::cout << " Can't take logarithm! Flow has zero values:\n"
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
