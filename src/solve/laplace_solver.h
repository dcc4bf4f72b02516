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
//
// Large components are solved more exactly than one solve in double
// allows. L has about the condition number of its graph, n^2 on a long
// path, and the divergence itself is rounded: on the path of the `chain`
// benchmark (100,000 vertices, flows of a few units, potentials spanning
// 160) the exact solution of the rounded divergence is already 4e-9 away
// from the least-squares potential of the flows, and the sparse solve adds
// 4e-10 of its own; 75 of the 100,000 printed weights lose their sixth
// digit. So, above the dense limit, a solve is refined: the residual
//
//   r = B^T (f - B x)    (r = rhs - L x for another right-hand side)
//
// is summed arc by arc with the rounding error of every step carried along,
// so that it is exact far below its own size, and the solution of L d = r
// by the same method corrects x (one round on the chain brings the error
// down to the rounding of x, 3e-14). A right-hand side equal bit for bit to
// the divergence of the view's own flows (divergenceOf) stands for the
// flows: the result is then their least-squares potential, not the solution
// of the rounded divergence. Factorisations are always refined, their
// corrections being cheap substitutions; conjugate gradients only after
// many iterations, since a correction costs as much as the first solve and
// a component that converges quickly is well conditioned.
#pragma once

#include <memory>
#include <vector>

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
  // Reads the arcs of view during its solves: view outlives the solver.
  explicit LaplaceSolver(const ComponentView& view);
  LaplaceSolver(ComponentView&&) = delete;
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
  // Conjugate-gradient iterations of the last solve (refinement included),
  // 0 for a factorisation.
  int iterations() const { return iterations_; }
  // Correction rounds of the last solve (0 up to the dense limit).
  int refinements() const { return refinements_; }
  // How many factorisations and preconditioners have been built so far:
  // a solve reuses them, so this stays at 1 on the usual paths.
  int builds() const;

 private:
  // One solve of L x = rhs by the first method that succeeds, from the
  // sparse step `first` on; not shifted.
  Eigen::VectorXd solveOnce(const Eigen::VectorXd& rhs, SparseStep first);
  Eigen::VectorXd solveDense(const Eigen::VectorXd& rhs);
  // Improves x in place (see the top of this file); own_flows: rhs is the
  // divergence of the arcs' flows.
  void refine(Eigen::VectorXd& x, const Eigen::VectorXd& rhs, bool own_flows);

  int n_ = 0;
  // Above the dense limit: the view's arcs (local ends and flow), not copied,
  // and the divergence of their flows, in the additions of divergenceOf.
  const std::vector<ComponentArc>* arcs_ = nullptr;
  Eigen::VectorXd own_divergence_;
  Eigen::SparseMatrix<double> sparse_;
  std::unique_ptr<Eigen::MatrixXd> dense_;
  std::unique_ptr<Eigen::LDLT<Eigen::MatrixXd>> ldlt_;
  std::unique_ptr<SparseLaplace> grounded_;
  LaplaceMethod method_ = LaplaceMethod::kDense;
  SparseStep step_ = SparseStep::kBudgetedDirect;  // of the last sparse solve
  bool ok_ = false;
  double residual_ = 0.0;
  int iterations_ = 0;
  int refinements_ = 0;
};

}  // namespace choice
