// Weights: the base raised to the potential, normalised to sum 1 within each
// component.
#include "solve/weights.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "model/flow.h"
#include "solve/ordered_lookup.h"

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

namespace {

// w_i = b^X_i / sum_j b^X_j. Potentials that span more than about a thousand
// binary orders (long chains of large ratios) overflow b^X to infinity and
// turn the quotient into inf/inf; the same weights are then computed from
// b^(X_i - max X), which cannot overflow. Otherwise the direct form is kept.
std::map<std::string, double> componentWeights(const std::map<std::string, double>& potentials,
                                               double base) {
  std::vector<double> w;
  w.reserve(potentials.size());
  double sum = 0.0;
  for (const auto& entry : potentials) {
    w.push_back(std::pow(base, entry.second));
    sum += w.back();
  }
  if (!std::isfinite(sum) || !(sum > 0.0)) {
    double top = -HUGE_VAL;
    for (const auto& entry : potentials) top = std::max(top, entry.second);
    if (std::isfinite(top)) {
      sum = 0.0;
      std::size_t k = 0;
      for (const auto& entry : potentials) {
        w[k] = std::pow(base, entry.second - top);
        sum += w[k++];
      }
    }
  }
  std::map<std::string, double> weights;
  std::size_t k = 0;
  for (const auto& entry : potentials) weights.emplace_hint(weights.end(), entry.first, w[k++] / sum);
  return weights;
}

}  // namespace

void Flow::makeWeight() {
  for (const auto& comp : comp_potential_)
    comp_weight_[comp.first] = componentWeights(comp.second, logbase_);
  for (const auto& comp : comp_weight_) {
    storeByVertexIndex(comp.second, nodeidx_, weight_);
    auto named = named_weight_.begin();
    for (const auto& [name, weight] : comp.second) {
      named = seekOrInsert(named_weight_, named, name);
      named->second = weight;
    }
  }
}
