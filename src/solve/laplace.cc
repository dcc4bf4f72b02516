// Laplace solver of the flow: the members that build a component's
// Laplacian and divergence vector and solve it, over the functions of
// solve/laplace_solver.h and solve/component_solve.h.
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

namespace choice {

void Flow::makeLaplaceMatrix(int c) { laplace_ = denseLaplacian(componentView(c)); }

void Flow::makeFlowDiffEigen(int c) {
  const auto comp = components_.find(c);
  const int n = comp == components_.end() ? 0 : static_cast<int>(comp->second.size());
  // Position k is the k-th smallest vertex, as in compidx_. The divergences
  // are read by vertex index as setTopology left them; a vertex without one
  // gets 0, entered into the map as divergence_[v] would (stepping forward
  // through it in ascending vertex order).
  Eigen::VectorXd d = Eigen::VectorXd::Zero(n);
  if (n > 0 && hasCompidx(c)) {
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
  }
  flowdiff_ = d;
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

void Flow::storeComponentPotential(int c, const Eigen::VectorXd& x) {
  fillWeights();  // the pending weights follow the names of comp_potential_
  // The k-th entry of x belongs to the k-th smallest vertex: one walk over
  // the ordered vertex set.
  static const std::set<int> kNone;
  const auto comp = components_.find(c);
  const std::set<int>& vertices = comp == components_.end() ? kNone : comp->second;
  std::map<std::string, double> named;
  // The component's view holds the names of the same vertices in the same
  // order (it leaves out only a vertex below 0); a vertex it does not hold
  // at that place is looked up.
  const ComponentView& view = componentView(c);
  int k = 0;
  auto name = nodename_.begin();
  for (int v : vertices) {
    if (k >= x.size()) break;
    const std::string* vertexName = nullptr;
    if (k < view.vertexCount() && view.vertices[static_cast<std::size_t>(k)] == v) {
      vertexName = &view.names[static_cast<std::size_t>(k)];
    } else {
      name = seekOrInsert(nodename_, name, v);
      vertexName = &name->second;
    }
    named[*vertexName] = x(k);
    pending_potential_.emplace_back(v, x(k));
    ++k;
  }
  comp_potential_[c] = std::move(named);
}

void Flow::solve_laplace(int c) {
  makeFlowDiffEigen(c);
  const ComponentView& view = componentView(c);
  if (view.vertexCount() <= denseLaplaceLimit()) laplace_ = denseLaplacian(view);
  const Eigen::VectorXd x = laplacePotential(view, flowdiff_);
  storeComponentPotential(c, x);
  inc_idx_[c] = storedInconsistencyIndex(c, x);
}

}  // namespace choice
