// Solves of a weighted Laplacian plus a diagonal shift on one connected
// component, the matrix of Newton's method for fits on comparison graphs.
//
// Notation. A component has n vertices and a list of weighted edges
// {u, v, w} with w >= 0 (an edge may repeat; repeats add). Its weighted
// Laplacian is L = sum_e w_e (e_u - e_v)(e_u - e_v)^T and the matrix solved
// is
//
//   A = L + diag(d),  d >= 0.
//
// A is symmetric positive semidefinite. When some d_i > 0 and the edges of
// positive weight connect the component, A is positive definite: x^T A x =
// sum_e w_e (x_u - x_v)^2 + sum_i d_i x_i^2 vanishes only when x is constant
// along the edges, hence constant, and then d_i x_i^2 > 0 for the shifted
// vertex unless x = 0. The solve is then the plain one, A x = b.
//
// When d = 0 (no shift), A = L is singular with null space span(1). For b
// summing to zero the system is consistent, and the solution wanted is the
// pseudo-inverse one, x = L+ b, the solution of mean zero. As in
// solve/sparse_laplace.h, grounding vertex 0 (deleting its row and column)
// leaves a positive definite system whose solution, with x_0 = 0 put back and
// shifted to mean zero, is L+ b.
//
// Methods: components of at most denseLaplaceLimit() vertices are factorised
// densely (LDL^T). Larger ones use conjugate gradients with a diagonal
// preconditioner when the graph has chords (random and dense comparison
// graphs are well conditioned, and a factor would fill), and the sparse LDL^T
// in minimum degree order when it is close to a tree (chains and trees are
// badly conditioned but hardly fill); conjugate gradients that miss the
// tolerance fall back to the factorisation.
#pragma once

#include <memory>
#include <vector>

#include <Eigen/Dense>

namespace choice {

struct WeightedEdge {
  int u = 0;
  int v = 0;
  double w = 0.0;
};

class ShiftedLaplace {
 public:
  // shift: d, n entries, all >= 0; all zero selects the grounded route.
  ShiftedLaplace(int n, const std::vector<WeightedEdge>& edges, const Eigen::VectorXd& shift);
  ~ShiftedLaplace();
  ShiftedLaplace(const ShiftedLaplace&) = delete;
  ShiftedLaplace& operator=(const ShiftedLaplace&) = delete;

  // A^-1 b, or L+ b (mean zero) without a shift; b must then sum to zero.
  Eigen::VectorXd solve(const Eigen::VectorXd& b);

  // New weights and shift on the same edges (the same list, in the same
  // order, as given to the constructor) and the same grounding: the sparse
  // pattern and the factorisation's ordering are kept, only values change.
  // Newton's method calls it once per step.
  void update(const std::vector<WeightedEdge>& edges, const Eigen::VectorXd& shift);

  // The relative residual at which conjugate gradients stop (default
  // 1e-12); Newton steps need fewer digits than the intervals.
  void setTolerance(double tolerance);

  int size() const { return n_; }
  bool grounded() const { return grounded_; }
  // Every Eigen step so far reported success.
  bool ok() const { return ok_; }

 private:
  struct Methods;
  void factorDense(const std::vector<WeightedEdge>& edges, const Eigen::VectorXd& shift);
  int n_ = 0;
  bool grounded_ = false;
  bool ok_ = true;
  std::unique_ptr<Methods> methods_;
};

}  // namespace choice
