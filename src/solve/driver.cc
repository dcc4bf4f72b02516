// Component solve driver: visits the components in order, reports one-vertex
// components, hands the others to a solver and derives the weights.
#include <iostream>
#include <set>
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
  storeByVertexIndex(comp_potential_, potential_);
  makeWeight();
}

}  // namespace choice
