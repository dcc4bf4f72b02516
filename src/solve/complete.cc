// Complete-graph solver of the flow: on a complete component the Laplacian
// is nI - J, so X = divergence / n solves the Laplace equation and has mean
// zero already (completePotential).
#include "model/flow.h"
#include "solve/component_solve.h"

namespace choice {

void Flow::solve_complete(int c) {
  makeFlowDiffEigen(c);
  storeComponentPotential(c, completePotential(flowdiff_));
  inc_idx_[c] = setInconsistencyIndex(c);
}

}  // namespace choice
