// Sparse solve of the Laplace equation of one large connected component.
//
// The component's Laplacian L (n x n, symmetric, positive semidefinite, rank
// n - 1) and its divergence vector b (entries summing to zero) give the
// consistent singular system
//
//   L x = b.
//
// Grounding one vertex g (fixing x(g) = 0, that is, deleting row and column g)
// leaves the (n-1) x (n-1) system L_g x_g = b_g, whose matrix is symmetric
// positive definite because the component is connected. Its solution, with
// x(g) = 0 put back, is one solution of L x = b; the caller shifts it to mean
// zero, which picks the same potential as any other solution would.
//
// The grounded system is solved in one of two ways:
//   - sparse LDL^T (Eigen's SimplicialLDLT) in approximate minimum degree
//     order, when the graph is close to a tree (few chords per vertex) and a
//     symbolic count shows that the factor stays small: chains, trees and
//     tree-like components, which are badly conditioned for iterative methods
//     but have almost no fill;
//   - conjugate gradients with a diagonal (Jacobi) preconditioner otherwise:
//     dense random comparison graphs fill a factor almost completely but are
//     well conditioned, so a few dozen iterations reach machine accuracy.
// When conjugate gradients do not reach the tolerance, the solve falls back
// to an incomplete Cholesky preconditioner and finally to the factorisation.
#pragma once

#include <memory>

#include <Eigen/Dense>
#include <Eigen/Sparse>

namespace choice {

// Components with at most this many vertices are solved with the dense LDLT
// of the full Laplacian, larger ones with solveSparseLaplace. Measured on
// random components of mean degree 2 to 40: the dense solve takes about 4 ms
// at 200 vertices and grows with n^3 (200 ms at 1200), the sparse one stays
// near 1 ms per 100 vertices; below 200 both are about equally fast.
constexpr int kDenseLaplaceMaxVertices = 200;

// kDense: the dense LDLT of the whole Laplacian (small components); the
// others solve the grounded system as described above.
enum class LaplaceMethod { kDense, kDirect, kConjugateGradient, kIncompleteCholesky };

// The steps of a sparse solve in the order it tries them: the factorisation
// within its budget (tree-like components only), conjugate gradients with the
// Jacobi and with the incomplete Cholesky preconditioner, the factorisation
// without a budget.
enum class SparseStep { kBudgetedDirect, kJacobi, kCholesky, kDirect };

struct SparseLaplaceResult {
  Eigen::VectorXd x;  // one solution of L x = b, zero at the grounded vertex
  LaplaceMethod method = LaplaceMethod::kDirect;
  SparseStep step = SparseStep::kBudgetedDirect;  // the step that ran last
  bool ok = false;                                // every Eigen step reported success
  int iterations = 0;  // conjugate-gradient iterations, 0 for the direct solve
};

// The grounded system of one Laplacian, prepared once for many right-hand
// sides: each method's factorisation or preconditioner is built the first
// time a solve needs it and kept, so that later solves only substitute or
// iterate. Every solve takes the same steps as a first one would, so its
// result does not depend on what was solved before.
class SparseLaplace {
 public:
  // laplacian: both triangles stored, column-major.
  explicit SparseLaplace(const Eigen::SparseMatrix<double>& laplacian);
  ~SparseLaplace();
  SparseLaplace(const SparseLaplace&) = delete;
  SparseLaplace& operator=(const SparseLaplace&) = delete;

  // rhs: sums to zero. The steps before `first` are skipped: a caller that
  // solves again with the matrix of an earlier solve (a correction) starts
  // with the step that succeeded then.
  SparseLaplaceResult solve(const Eigen::VectorXd& rhs,
                            SparseStep first = SparseStep::kBudgetedDirect);

  // How many factorisations and preconditioners have been built so far.
  int builds() const { return builds_; }

 private:
  struct Methods;
  int n_ = 0;
  int ground_ = 0;
  bool tree_like_ = false;
  int builds_ = 0;
  std::unique_ptr<Methods> methods_;
};

// SparseLaplace(laplacian).solve(rhs).
SparseLaplaceResult solveSparseLaplace(const Eigen::SparseMatrix<double>& laplacian,
                                       const Eigen::VectorXd& rhs);

}  // namespace choice
