// Weights: the base raised to the potential, normalised to sum 1 within each
// component.
#include "solve/weights.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "model/flow.h"
#include "solve/component_solve.h"
#include "base/ordered_lookup.h"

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


void Flow::makeWeight() {
  for (const auto& comp : comp_potential_)
    comp_weight_[comp.first] = componentWeights(comp.second, logbase_);
  storeByVertexIndex(comp_weight_, weight_);
  for (const auto& comp : comp_weight_) {
    auto named = named_weight_.begin();
    for (const auto& [name, weight] : comp.second) {
      named = seekOrInsert(named_weight_, named, name);
      named->second = weight;
    }
  }
}

}  // namespace choice
