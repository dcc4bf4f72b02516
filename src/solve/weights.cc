// Weights: the base raised to the potential, normalised to sum 1 within each
// component.
#include "solve/weights.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/ordered_lookup.h"
#include "model/flow.h"
#include "solve/component_solve.h"

namespace choice {

double pribroji(double a, double b) { return a + std::fabs(b); }

double calc_sum_abs(const std::vector<double>& v) {
  double sum = 0.0;
  for (double x : v) sum = pribroji(sum, x);
  return sum;
}

void normalize_weight(std::vector<double>& v) {
  const double s = calc_sum_abs(v);
  if (!(s > 0.0)) return;
  for (double& x : v) x /= s;
}

void Flow::makeWeight() { makeWeight(positionsByVertexIndex(comp_potential_)); }

void Flow::makeWeight(const std::vector<std::pair<int, std::size_t>>& positions) {
  fillWeights();
  std::vector<double> weights;
  for (const auto& comp : comp_potential_) appendComponentWeights(comp.second, logbase_, weights);
  pending_weight_.clear();
  pending_weight_.reserve(positions.size());
  for (const auto& [index, k] : positions) pending_weight_.emplace_back(index, weights[k]);
  pending_comp_weight_ = std::move(weights);
  weights_pending_ = true;
}

void Flow::fillWeights() const {
  const std::lock_guard<std::mutex> lock(weight_fill_.mutex);
  if (!weights_pending_) return;
  std::size_t k = 0;
  for (const auto& [c, potentials] : comp_potential_) {
    std::map<std::string, double>& weights = comp_weight_[c];
    weights.clear();
    for (const auto& entry : potentials)
      weights.emplace_hint(weights.end(), entry.first, pending_comp_weight_[k++]);
  }
  assignAscending(weight_, pending_weight_);
  for (const auto& comp : comp_weight_) {
    auto named = named_weight_.begin();
    for (const auto& [name, weight] : comp.second) {
      named = seekOrInsert(named_weight_, named, name);
      named->second = weight;
    }
  }
  pending_weight_ = {};
  pending_comp_weight_ = {};
  weights_pending_ = false;
}

}  // namespace choice
