// Component solve driver: visits the components in order, reports one-vertex
// components and hands the others to a solver, each of which leaves the
// component's ComponentResult.
#include <iostream>
#include <set>

#include "base/stop.h"
#include "model/display.h"
#include "model/flow.h"

namespace choice {

void Flow::solve(bool laplace) {
  if (!flowloaded_["topology"]) {
    libraryOut() << "No topology ... \n";
    choice::stopRun();
  }
  setComponentViews();
  for (int c = 1; c <= ncomp_; ++c) {
    const std::set<int>& vertices = components_[c];
    if (vertices.size() == 1) {
      libraryOut() << " Component_" << c << " is isolated: "
                   << "{" << sjoin(vertices, ',') << "}\n";
    } else if (isComplete(c)) {
      solve_complete(c);
    } else if (laplace) {
      solve_laplace(c);
    } else {
      solve_cycle(c);
    }
  }
}

}  // namespace choice
