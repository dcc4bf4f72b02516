// The completion of an incomplete pairwise comparison matrix that makes its
// principal eigenvalue smallest.
//
// A positive reciprocal matrix A with some pairs missing is completed by
// choosing the missing a(i,j) = e^t (and a(j,i) = e^-t). With t the vector of
// the logarithms of the missing entries, lambda_max(A(t)) is a log-convex
// function of t (Bozoki, Fulop and Ronyai 2010): f(t) = ln lambda_max(A(t))
// is convex, and so is every restriction of it to one entry, which is why
// coordinate descent on the logarithms converges. With u the right and v
// the left Perron vector of A, its derivative along one missing entry is
//
//   d f / d t_ij = (v_i u_j a(i,j) - v_j u_i a(j,i)) / (lambda v^T u),
//
// so one pair of Perron vectors gives the whole gradient. The completion
// minimises f by a quasi-Newton method (L-BFGS with a backtracking line
// search) from the consistent completion of the least-squares weights of the
// given entries (a(i,j) = w_i / w_j, the answer when the given entries are
// consistent), until the gradient vanishes. Coordinate descent, one entry
// at a time by bisection on the sign of its derivative, reaches the same
// minimum; it is kept as the slow twin the tests compare with, being far
// slower: on 20 rows with about 150 of the 190 pairs missing it took 4 s
// where the quasi-Newton method takes 3 ms (0.09 s for 200 rows, 6 s for
// 1,000, each with a path and as many random chords given).
#pragma once

#include <Eigen/Dense>

namespace choice {

struct AhpCompletion {
  Eigen::MatrixXd matrix;  // complete, positive and reciprocal
  double lambda_max = 0.0;
  int iterations = 0;      // quasi-Newton steps, or sweeps of the coordinate descent
  bool converged = false;  // the gradient (or the last sweep's moves) fell below the tolerance
};

// a: square, a(i,i) = 1, given pairs positive and reciprocal, missing pairs
// 0 on both sides; the given pairs must connect all rows. A complete a is
// returned as it is. start: a completion of a to begin from (its entries at
// the missing pairs are used), or nullptr for the least-squares one.
AhpCompletion completeForLambdaMax(const Eigen::MatrixXd& a,
                                   const Eigen::MatrixXd* start = nullptr);

// The same minimum by coordinate descent (slow; for the tests).
AhpCompletion completeByCoordinateDescent(const Eigen::MatrixXd& a);

// The derivative of lambda_max with respect to log a(i,j) (a(j,i) moving as
// its reciprocal), from the Perron vectors of a complete matrix.
double lambdaMaxSlope(const Eigen::MatrixXd& a, int i, int j);

}  // namespace choice
