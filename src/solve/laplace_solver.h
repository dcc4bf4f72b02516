// LaplaceSolver: the Laplace equation of one connected component, prepared
// once and solved for as many right-hand sides as a caller needs.
//
// The component's arcs e = (t -> h) form the incidence matrix B (one row per
// arc, -1 at t, +1 at h). The least-squares potential of a flow f,
//
//   min_x |B x - f|^2,
//
// solves the normal equations L x = B^T f with the Laplacian L = B^T B (each
// arc counted once with weight 1; two arcs between one pair count twice). L
// is singular with the constant vectors as its null space, and B^T f (the
// divergence: inflow minus outflow per vertex) sums to zero, so the system
// is consistent; of its solutions, the one with mean zero is returned.
//
// Up to denseLaplaceLimit() vertices the dense LDLT of the full L is used
// (pivoting takes the zero pivot last and returns one solution); above it
// the grounded sparse system of solve/sparse_laplace.h. When the sparse
// route fails, or the dense factorisation reports a failure, the other one
// is taken. Any right-hand side that sums to zero may be passed, not only a
// divergence: the analyses solve L y = e_u - e_v as well.
#pragma once

#include <memory>

#include <Eigen/Dense>
#include <Eigen/Sparse>

#include "model/component_view.h"
#include "solve/sparse_laplace.h"

namespace choice {

// The Laplacian L = B^T B of a component in local indices.
Eigen::MatrixXd denseLaplacian(const ComponentView& view);
Eigen::SparseMatrix<double> sparseLaplacian(const ComponentView& view);

// Shifts x to mean zero: mean = sum / n, subtracted from every entry.
void shiftToMeanZero(Eigen::VectorXd& x);

class LaplaceSolver {
 public:
  explicit LaplaceSolver(const ComponentView& view);
  ~LaplaceSolver();
  LaplaceSolver(const LaplaceSolver&) = delete;
  LaplaceSolver& operator=(const LaplaceSolver&) = delete;

  // The mean-zero solution of L x = rhs (rhs in local indices, summing to
  // zero). After the call, method(), ok() and residual() describe it.
  Eigen::VectorXd solve(const Eigen::VectorXd& rhs);

  int size() const { return n_; }
  // The method of the last solve (before any solve: the one it will try first).
  LaplaceMethod method() const { return method_; }
  // Whether every step of the last solve reported success.
  bool ok() const { return ok_; }
  // |L x - rhs| / |rhs| of the last solve (0 for a zero rhs).
  double residual() const { return residual_; }
  // Conjugate-gradient iterations of the last solve, 0 for a factorisation.
  int iterations() const { return iterations_; }
  // How many factorisations and preconditioners have been built so far:
  // a solve reuses them, so this stays at 1 on the usual paths.
  int builds() const;

 private:
  Eigen::VectorXd solveDense(const Eigen::VectorXd& rhs);

  int n_ = 0;
  Eigen::SparseMatrix<double> sparse_;
  std::unique_ptr<Eigen::MatrixXd> dense_;
  std::unique_ptr<Eigen::LDLT<Eigen::MatrixXd>> ldlt_;
  std::unique_ptr<SparseLaplace> grounded_;
  LaplaceMethod method_ = LaplaceMethod::kDense;
  bool ok_ = false;
  double residual_ = 0.0;
  int iterations_ = 0;
};

}  // namespace choice
