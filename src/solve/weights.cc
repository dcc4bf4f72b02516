// Weights: the base raised to the potential, normalised to sum 1 within each
// component; the results of the solvers kept, and the maps of potentials and
// weights entered from them.
#include "solve/weights.h"

#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "model/flow.h"
#include "solve/values.h"

namespace choice {

// Computes the weights in two stages. makeWeight puts the new values into flat pending lists and
// raises weights_pending_; fillWeights later spreads them over the maps comp_weight_, weight_ and
// named_weight_. The flat list follows the iteration order of comp_potential_, so that map must
// stay unchanged between the two stages.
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
  for (auto& entry : results_) weighResult(entry.second, logbase_);
  result_maps_stale_ = true;
}

void Flow::storeResult(ComponentResult r) {
  if (r.method != SolveMethod::kSpanningTree) inc_idx_[r.component] = r.index;
  const int c = r.component;
  results_[c] = std::move(r);
  result_maps_stale_ = true;
}

namespace {

// The index of a name in nodeidx, 0 for a name not there.
int indexOf(const std::map<std::string, int>& nodeidx, const std::string& name) {
  const auto found = nodeidx.find(name);
  return found == nodeidx.end() ? 0 : found->second;
}

// r entered into the maps of potentials and weights under the rule of
// Flow::results_.
void enterResult(const ComponentResult& r, const std::map<std::string, int>& nodeidx,
                 std::map<std::string, double>& potentials, std::map<std::string, double>& weights,
                 std::map<int, double>& potential, std::map<int, double>& weight,
                 std::map<std::string, double>& namedWeight) {
  potentials.clear();
  weights.clear();
  for (int k = 0; k < r.vertexCount() && k < r.potentials.size(); ++k)
    potential[r.vertices[k]] = r.potentials(k);
  for (int k : r.by_name) {
    const std::string& name = r.names[k];
    potentials.emplace_hint(potentials.end(), name, r.potentials(k));
    weights.emplace_hint(weights.end(), name, r.weights[k]);
    potential[indexOf(nodeidx, name)] = r.potentials(k);
    weight[indexOf(nodeidx, name)] = r.weights[k];
    namedWeight[name] = r.weights[k];
  }
}

}  // namespace

void Flow::fillResultMaps() const {
  const std::lock_guard<std::mutex> lock(result_fill_.mutex);
  if (!result_maps_stale_) return;
  for (const auto& [c, r] : results_)
    enterResult(r, nodeidx_, comp_potential_[c], comp_weight_[c], potential_, weight_,
                named_weight_);
  result_maps_stale_ = false;
}

}  // namespace choice
