// Component solve driver: visits the components in order, reports one-vertex
// components, hands the others to a solver and derives the weights.
#include <cstddef>
#include <iostream>
#include <set>
#include <utility>
#include <vector>

#include "base/ordered_lookup.h"
#include "base/stop.h"
#include "model/display.h"
#include "model/flow.h"

namespace choice {

void Flow::solve(bool laplace) {
  if (!flowloaded_["topology"]) {
    std::cout << "No topology ... \n";
    choice::stopRun();
  }
  setComponentViews();
  // The solvers leave a potential per vertex, and the potentials by name
  // one more.
  std::size_t solved = 0;
  for (const auto& comp : components_) solved += comp.second.size();
  pending_potential_.reserve(pending_potential_.size() + 2 * solved);
  for (int c = 1; c <= ncomp_; ++c) {
    const std::set<int>& vertices = components_[c];
    if (vertices.size() == 1) {
      std::cout << " Component_" << c << " is isolated: "
                << "{" << sjoin(vertices, ',') << "}\n";
    } else if (isComplete(c)) {
      solve_complete(c);
    } else if (laplace) {
      solve_laplace(c);
    } else {
      solve_cycle(c);
    }
  }
  // Read by vertex index, the potentials of the components stand (as they
  // are entered on first use, after what the solvers left); the weights are
  // entered by the same indexes.
  std::vector<double> potentials;
  const std::vector<std::pair<int, std::size_t>> positions =
      positionsByVertexIndex(comp_potential_, &potentials);
  for (const auto& [index, k] : positions) pending_potential_.emplace_back(index, potentials[k]);
  makeWeight(positions);
}

}  // namespace choice
