// Laplace solver of the flow: solve_laplace over the value route
// (solve/values.h), and the members that build a component's Laplacian and
// divergence vector for callers that inspect them.
#include <map>
#include <string>
#include <vector>

#include <Eigen/Dense>
#include <Eigen/Sparse>

#include "base/ordered_lookup.h"
#include "model/flow.h"
#include "solve/component_solve.h"
#include "solve/laplace_solver.h"
#include "solve/sparse_laplace.h"
#include "solve/values.h"

namespace choice {

void Flow::makeLaplaceMatrix(int c) { laplace_ = denseLaplacian(componentView(c)); }

void Flow::makeFlowDiffEigen(int c) { flowdiff_ = componentDivergence(c); }

Eigen::VectorXd Flow::componentDivergence(int c) {
  const auto comp = components_.find(c);
  const int n = comp == components_.end() ? 0 : static_cast<int>(comp->second.size());
  // Position k is the k-th smallest vertex, as in compidx_.
  Eigen::VectorXd d = Eigen::VectorXd::Zero(n);
  if (n == 0 || !hasCompidx(c)) return d;
  int k = 0;
  auto it = divergence_.begin();
  for (int v : comp->second) {
    const auto at = static_cast<std::size_t>(v);
    if (v >= 0 && at < has_divergence_.size() && has_divergence_[at] != 0) {
      d(k++) = divergence_at_[at];
      continue;
    }
    it = seekOrInsert(divergence_, it, v);
    d(k++) = it->second;
  }
  return d;
}

Eigen::VectorXd Flow::solveLaplaceEq() {
  // The pivoting LDLT takes the zero pivot of the singular Laplacian last
  // and returns one solution of the consistent system; a factorisation that
  // Eigen reports as failed is redone by the sparse solver.
  const Eigen::LDLT<Eigen::MatrixXd> ldlt(laplace_);
  Eigen::VectorXd x;
  if (ldlt.info() == Eigen::Success) {
    x = ldlt.solve(flowdiff_);
  } else {
    const Eigen::SparseMatrix<double> sparse = laplace_.sparseView();
    x = solveSparseLaplace(sparse, flowdiff_).x;
  }
  shiftToMeanZero(x);
  return x;
}

void Flow::normalizePotentialEigen(Eigen::VectorXd& x) { shiftToMeanZero(x); }

std::map<int, double> Flow::eigenVector2map(const Eigen::VectorXd& x) {
  std::map<int, double> m;
  for (int i = 0; i < static_cast<int>(x.size()); ++i) m.emplace_hint(m.end(), i, x(i));
  return m;
}

void Flow::normalizePotential(std::map<int, double>& m) {
  if (m.empty()) return;
  double sum = 0.0;
  for (const auto& entry : m) sum += entry.second;
  const double mean = sum / static_cast<double>(m.size());
  for (auto& entry : m) entry.second -= mean;
}

void Flow::solve_laplace(int c) {
  storeResult(solveValues(componentView(c), componentDivergence(c), false, logbase_));
}

}  // namespace choice
