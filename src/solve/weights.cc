// Weights: the base raised to the potential, normalised to sum 1 within each
// component.
#include "solve/weights.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "model/flow.h"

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
  std::map<std::string, double> w;
  double sum = 0.0;
  for (const auto& entry : potentials) {
    const double x = std::pow(base, entry.second);
    w.emplace_hint(w.end(), entry.first, x);
    sum += x;
  }
  if (!std::isfinite(sum) || !(sum > 0.0)) {
    double top = -HUGE_VAL;
    for (const auto& entry : potentials) top = std::max(top, entry.second);
    if (std::isfinite(top)) {
      sum = 0.0;
      for (const auto& entry : potentials) {
        const double x = std::pow(base, entry.second - top);
        w[entry.first] = x;
        sum += x;
      }
    }
  }
  for (auto& entry : w) entry.second /= sum;
  return w;
}

}  // namespace

void Flow::makeWeight() {
  for (const auto& comp : comp_potential_)
    comp_weight_[comp.first] = componentWeights(comp.second, logbase_);
  for (const auto& comp : comp_weight_) {
    for (const auto& entry : comp.second) {
      weight_[nodeidx_[entry.first]] = entry.second;
      named_weight_[entry.first] = entry.second;
    }
  }
}
