// Component solve driver: visits the components in order, reports one-vertex
// components, hands the others to a solver and derives the weights.
#include <iostream>
#include <set>
#include <utility>
#include <vector>

#include "model/display.h"
#include "model/flow.h"
#include "base/stop.h"
#include "base/ordered_lookup.h"

namespace choice {

void Flow::solve(bool laplace) {
  if (!flowloaded_["topology"]) {
    std::cout << "No topology ... \n";
    choice::stopRun();
  }
  setComponentViews();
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
  // are entered on first use, after what the solvers left).
  const std::vector<std::pair<int, double>> byIndex = valuesByVertexIndex(comp_potential_);
  pending_potential_.insert(pending_potential_.end(), byIndex.begin(), byIndex.end());
  makeWeight();
}

}  // namespace choice
