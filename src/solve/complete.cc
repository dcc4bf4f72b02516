// Complete-graph solver of the flow: on a complete component the Laplacian
// is nI - J, so X = divergence / n solves the Laplace equation and has mean
// zero already (completePotential).
#include "model/flow.h"
#include "solve/component_solve.h"

namespace choice {

void Flow::solve_complete(int c) {
  makeFlowDiffEigen(c);
  const Eigen::VectorXd x = completePotential(flowdiff_);
  storeComponentPotential(c, x);
  inc_idx_[c] = storedInconsistencyIndex(c, x);
}

}  // namespace choice
