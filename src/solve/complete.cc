// Complete-graph solver of the flow: on a complete component the Laplacian
// is nI - J, so X = divergence / n solves the Laplace equation and has mean
// zero already (completePotential).
#include "model/flow.h"
#include "solve/values.h"

namespace choice {

void Flow::solve_complete(int c) {
  storeResult(solveValues(componentView(c), componentDivergence(c), true, logbase_));
}

}  // namespace choice
