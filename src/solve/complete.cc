// Complete-graph solver: on a complete component the Laplacian is nI - J, so
// X = divergence / n solves the Laplace equation and has mean zero already.
#include <map>
#include <string>

#include "model/flow.h"
#include "solve/ordered_lookup.h"

void Flow::solve_complete(int c) {
  static const std::set<int> kNone;
  const auto comp = components_.find(c);
  const std::set<int>& vertices = comp == components_.end() ? kNone : comp->second;
  const int n = static_cast<int>(vertices.size());

  // Walking the component's own vertices in ascending order visits the same
  // entries of divergence_ in the same order as a walk over all divergences
  // that skips other components, without touching the other components.
  std::map<std::string, double> named;
  auto d = divergence_.begin();
  auto name = nodename_.begin();
  auto potential = potential_.begin();
  for (int v : vertices) {
    d = seekLowerBound(divergence_, d, v);
    if (d == divergence_.end() || d->first != v) continue;
    const double x = d->second / static_cast<double>(n);
    name = seekOrInsert(nodename_, name, v);
    potential = seekOrInsert(potential_, potential, v);
    named[name->second] = x;
    potential->second = x;
  }
  comp_potential_[c] = std::move(named);
  makeFlowDiffEigen(c);
  inc_idx_[c] = setInconsistencyIndex(c);
}
