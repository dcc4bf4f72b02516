// The completion of an incomplete pairwise comparison matrix that makes its
// principal eigenvalue smallest.
//
// A positive reciprocal matrix A with some pairs missing is completed by
// choosing the missing a(i,j) = e^t (and a(j,i) = e^-t). With t the vector of
// the logarithms of the missing entries, lambda_max(A(t)) is a log-convex
// function of t (Bozoki, Fulop and Ronyai 2010), so the completion that
// minimises it is found by coordinate descent: one missing entry at a time,
// the others fixed, the one-dimensional convex problem is solved, and sweeps
// over all missing entries are repeated until no entry moves.
//
// The one-dimensional problem is solved on its derivative. With u the right
// and v the left Perron vector of A,
//
//   d lambda / dt = (v_i u_j e^t - v_j u_i e^-t) / (v^T u),
//
// which rises with t (the function is convex); bisection on its sign finds
// the minimum. The start is the consistent completion from the least-squares
// weights of the given entries (a(i,j) = w_i / w_j), which is the answer
// when the given entries are consistent.
#pragma once

#include <Eigen/Dense>

namespace choice {

struct AhpCompletion {
  Eigen::MatrixXd matrix;  // complete, positive and reciprocal
  double lambda_max = 0.0;
  int sweeps = 0;          // passes over the missing entries
  bool converged = false;  // the last sweep moved no entry by more than the tolerance
};

// a: square, a(i,i) = 1, given pairs positive and reciprocal, missing pairs
// 0 on both sides; the given pairs must connect all rows. A complete a is
// returned as it is.
AhpCompletion completeForLambdaMax(const Eigen::MatrixXd& a);

// The derivative of lambda_max with respect to log a(i,j) (a(j,i) moving as
// its reciprocal), from the Perron vectors of a complete matrix.
double lambdaMaxSlope(const Eigen::MatrixXd& a, int i, int j);

}  // namespace choice
