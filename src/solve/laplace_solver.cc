// The reusable Laplace solver of one component.
#include "solve/laplace_solver.h"

#include <vector>

namespace choice {

Eigen::MatrixXd denseLaplacian(const ComponentView& view) {
  const int n = view.vertexCount();
  Eigen::MatrixXd l = Eigen::MatrixXd::Zero(n, n);
  for (const ComponentArc& arc : view.arcs) {
    l(arc.tail, arc.head) -= 1.0;
    l(arc.head, arc.tail) -= 1.0;
    l(arc.tail, arc.tail) += 1.0;
    l(arc.head, arc.head) += 1.0;
  }
  return l;
}

Eigen::SparseMatrix<double> sparseLaplacian(const ComponentView& view) {
  const int n = view.vertexCount();
  std::vector<Eigen::Triplet<double>> entries;
  std::vector<double> degree(n, 0.0);
  entries.reserve(2 * view.arcs.size() + n);
  for (const ComponentArc& arc : view.arcs) {
    entries.emplace_back(arc.tail, arc.head, -1.0);
    entries.emplace_back(arc.head, arc.tail, -1.0);
    degree[arc.tail] += 1.0;
    degree[arc.head] += 1.0;
  }
  for (int i = 0; i < n; ++i) entries.emplace_back(i, i, degree[i]);
  Eigen::SparseMatrix<double> laplacian(n, n);
  laplacian.setFromTriplets(entries.begin(), entries.end());
  return laplacian;
}

void shiftToMeanZero(Eigen::VectorXd& x) {
  const int n = static_cast<int>(x.size());
  if (n == 0) return;
  const double mean = x.sum() / n;
  for (int i = 0; i < n; ++i) x(i) -= mean;
}

LaplaceSolver::LaplaceSolver(const ComponentView& view) : n_(view.vertexCount()) {
  if (n_ > denseLaplaceLimit()) {
    sparse_ = sparseLaplacian(view);
    grounded_ = std::make_unique<SparseLaplace>(sparse_);
    method_ = LaplaceMethod::kDirect;
  } else {
    dense_ = std::make_unique<Eigen::MatrixXd>(denseLaplacian(view));
  }
}

LaplaceSolver::~LaplaceSolver() = default;

int LaplaceSolver::builds() const {
  return (ldlt_ ? 1 : 0) + (grounded_ ? grounded_->builds() : 0);
}

Eigen::VectorXd LaplaceSolver::solveDense(const Eigen::VectorXd& rhs) {
  // The dense route of the sparse one's failures builds its matrix then.
  if (!dense_) dense_ = std::make_unique<Eigen::MatrixXd>(Eigen::MatrixXd(sparse_));
  if (!ldlt_) ldlt_ = std::make_unique<Eigen::LDLT<Eigen::MatrixXd>>(*dense_);
  method_ = LaplaceMethod::kDense;
  iterations_ = 0;
  if (ldlt_->info() == Eigen::Success) {
    ok_ = true;
    return ldlt_->solve(rhs);
  }
  // Eigen reports the factorisation as failed: the grounded sparse system.
  if (sparse_.size() == 0) sparse_ = dense_->sparseView();
  if (!grounded_) grounded_ = std::make_unique<SparseLaplace>(sparse_);
  SparseLaplaceResult result = grounded_->solve(rhs);
  method_ = result.method;
  ok_ = result.ok;
  iterations_ = result.iterations;
  return std::move(result.x);
}

Eigen::VectorXd LaplaceSolver::solve(const Eigen::VectorXd& rhs) {
  Eigen::VectorXd x;
  bool solved = false;
  if (grounded_ && !dense_) {
    SparseLaplaceResult result = grounded_->solve(rhs);
    if (result.ok) {
      x = std::move(result.x);
      method_ = result.method;
      ok_ = true;
      iterations_ = result.iterations;
      solved = true;
    }
  }
  if (!solved) x = solveDense(rhs);
  shiftToMeanZero(x);
  // The residual of the equations, measured on the matrix at hand.
  const double scale = rhs.norm();
  const Eigen::VectorXd r =
      dense_ ? Eigen::VectorXd(*dense_ * x - rhs) : Eigen::VectorXd(sparse_ * x - rhs);
  residual_ = scale > 0.0 ? r.norm() / scale : r.norm();
  return x;
}

}  // namespace choice
