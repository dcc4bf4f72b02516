// Reshaping the flow values before the topology is built: merging parallel
// and antiparallel arcs, scaling to a norm, multiplying, taking logarithms.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <utility>

#include "model/display.h"
#include "model/edgelist.h"
#include "model/stop.h"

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
  std::map<std::pair<int, int>, std::pair<double, int>> acc;
  const std::size_t n =
      std::min<std::size_t>({enum_, idxin_.size(), idxout_.size(), df_.size()});
  for (std::size_t i = 0; i < n; ++i) {
    const int h = idxin_[i];
    const int t = idxout_[i];
    const double d = df_[i];
    auto& slot = (h < t) ? acc[{h, t}] : acc[{t, h}];
    slot.first += (h < t) ? d : -d;
    slot.second += 1;
  }

  std::vector<int> heads;
  std::vector<int> tails;
  std::vector<double> flows;
  heads.reserve(acc.size());
  tails.reserve(acc.size());
  flows.reserve(acc.size());
  for (const auto& [key, sc] : acc) {
    heads.push_back(key.first);
    tails.push_back(key.second);
    if (aggmethod_ == "sum") {
      flows.push_back(sc.first);
    } else if (aggmethod_ == "average") {
      flows.push_back(sc.first / static_cast<double>(sc.second));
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
  std::vector<double> scaled;
  scaled.reserve(df_.size());
  for (double x : df_) scaled.push_back((norm * x) / m);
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
