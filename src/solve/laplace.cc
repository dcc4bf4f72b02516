// Laplace solver: the component's Laplacian and divergence vector, the dense
// LDLT solve for small components, the sparse solve for large ones, and the
// shift of the potential to mean zero.
#include <map>
#include <string>
#include <vector>

#include <Eigen/Dense>
#include <Eigen/Sparse>

#include "model/flow.h"
#include "solve/ordered_lookup.h"
#include "solve/sparse_laplace.h"

void Flow::makeLaplaceMatrix(int c) {
  const auto comp = components_.find(c);
  const int n = comp == components_.end() ? 0 : static_cast<int>(comp->second.size());
  laplace_.setZero(n, n);
  const auto cidx = compidx_.find(c);
  if (n == 0 || cidx == compidx_.end()) return;
  const std::map<int, int>& pos = cidx->second;
  // Every arc is listed once, at its tail, so walking adjout_ of the
  // component's vertices counts each arc exactly once.
  for (int v : comp->second) {
    if (v < 0 || v >= static_cast<int>(adjout_.size())) continue;
    const auto pv = pos.find(v);
    if (pv == pos.end()) continue;
    const int i = pv->second;
    for (int h : adjout_[v]) {
      const auto ph = pos.find(h);
      if (ph == pos.end()) continue;
      const int j = ph->second;
      laplace_(i, j) -= 1.0;
      laplace_(j, i) -= 1.0;
      laplace_(i, i) += 1.0;
      laplace_(j, j) += 1.0;
    }
  }
}

void Flow::makeFlowDiffEigen(int c) {
  const auto comp = components_.find(c);
  const int n = comp == components_.end() ? 0 : static_cast<int>(comp->second.size());
  // Position k is the k-th smallest vertex, as in compidx_; the divergences
  // are read in ascending vertex order, stepping forward through the map.
  Eigen::VectorXd d = Eigen::VectorXd::Zero(n);
  if (n > 0 && compidx_.count(c)) {
    int k = 0;
    auto it = divergence_.begin();
    for (int v : comp->second) {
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
    x = choice::solveSparseLaplace(sparse, flowdiff_).x;
  }
  normalizePotentialEigen(x);
  return x;
}

void Flow::normalizePotentialEigen(Eigen::VectorXd& x) {
  const int n = static_cast<int>(x.size());
  if (n == 0) return;
  const double mean = x.sum() / n;
  for (int i = 0; i < n; ++i) x(i) -= mean;
}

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
  makeFlowDiffEigen(c);
  static const std::set<int> kNone;
  const auto comp = components_.find(c);
  const std::set<int>& vertices = comp == components_.end() ? kNone : comp->second;
  const int n = static_cast<int>(vertices.size());

  Eigen::VectorXd x;
  bool solved = false;
  if (n > choice::denseLaplaceLimit()) {
    // The same Laplacian as makeLaplaceMatrix, assembled sparse: a dense
    // matrix would take n^2 memory and n^3 time. The arcs of the component
    // are those listed at its vertices in adjout_, taken from the per-solve
    // tables instead of one position lookup per arc end.
    if (!comp_arcs_set_) setComponentArcs();
    std::vector<Eigen::Triplet<double>> entries;
    std::vector<double> degree(n, 0.0);
    if (const auto arcs = comp_arcs_.find(c); arcs != comp_arcs_.end()) {
      entries.reserve(2 * arcs->second.size() + n);
      for (int e : arcs->second) {
        const int i = comp_pos_[idxout_[e]];
        const int j = comp_pos_[idxin_[e]];
        entries.emplace_back(i, j, -1.0);
        entries.emplace_back(j, i, -1.0);
        degree[i] += 1.0;
        degree[j] += 1.0;
      }
    }
    for (int i = 0; i < n; ++i) entries.emplace_back(i, i, degree[i]);
    Eigen::SparseMatrix<double> laplacian(n, n);
    laplacian.setFromTriplets(entries.begin(), entries.end());
    choice::SparseLaplaceResult result = choice::solveSparseLaplace(laplacian, flowdiff_);
    if (result.ok) {
      x = std::move(result.x);
      normalizePotentialEigen(x);
      solved = true;
    }
  }
  if (!solved) {
    makeLaplaceMatrix(c);
    x = solveLaplaceEq();
  }

  // The k-th entry of x belongs to the k-th smallest vertex: one walk over
  // the ordered vertex set.
  std::map<std::string, double> named;
  int k = 0;
  auto name = nodename_.begin();
  auto potential = potential_.begin();
  for (int v : vertices) {
    if (k >= x.size()) break;
    name = seekOrInsert(nodename_, name, v);
    potential = seekOrInsert(potential_, potential, v);
    named[name->second] = x(k);
    potential->second = x(k);
    ++k;
  }
  comp_potential_[c] = std::move(named);
  inc_idx_[c] = setInconsistencyIndex(c);
}
