// The consistency measures of a complete set of pairwise ratios: Saaty's
// consistency ratio from the principal eigenvalue, and the geometric
// consistency index from the logarithms of the ratios.
//
// A positive reciprocal matrix A (a(i,j) > 0, a(j,i) = 1/a(i,j), a(i,i) = 1)
// is consistent when a(i,j) = w_i/w_j for some positive w; then A w = n w and
// n is its largest eigenvalue. Any other positive reciprocal matrix has a
// principal (Perron) eigenvalue lambda_max > n, with a positive eigenvector,
// so (lambda_max - n)/(n - 1) measures how far the ratios are from one scale.
// Saaty's consistency ratio divides it by the mean of that measure over
// random matrices of the same size, the random index RI(n):
//
//   CR = ((lambda_max - n)/(n - 1)) / RI(n).
//
// The geometric consistency index compares each ratio with the ratio of a
// given weight vector (usually the least-squares weights) on the log scale:
//
//   GCI = 2/((n-1)(n-2)) * sum_{i<j} (ln a(i,j) - ln(w_i/w_j))^2.
//
// The eigenvector is found by power iteration, which converges for a
// positive matrix because the Perron eigenvalue is simple and strictly
// larger in modulus than every other eigenvalue.
#pragma once

#include <Eigen/Dense>

namespace choice {

// The principal (Perron) eigenvalue and eigenvector of a positive reciprocal
// matrix (a(i,j) > 0, a(j,i) = 1/a(i,j), a(i,i) = 1); vector positive,
// normalised to sum 1. converged is false when the iteration did not settle
// or the matrix is not square, positive and finite (the result is then not
// to be used).
struct PrincipalEigen {
  double lambda_max = 0;
  Eigen::VectorXd vector;
  bool converged = false;
  int iterations = 0;  // power iterations taken
};
PrincipalEigen principalEigen(const Eigen::MatrixXd& a);
// The same from the positive start vector w (not converged when w is not
// positive or of another size): a caller that follows a slowly changing
// matrix starts from the last vector instead of the row geometric means.
PrincipalEigen principalEigen(const Eigen::MatrixXd& a, Eigen::VectorXd w);

// Saaty's random index: 0.58, 0.90, 1.12, 1.24, 1.32, 1.41, 1.45, 1.49 for
// n = 3..10; NaN otherwise.
double saatyRandomIndex(int n);

// ((lambda_max - n)/(n - 1))/RI(n); NaN outside 3..10.
double saatyConsistencyRatio(double lambda_max, int n);

// The ratio below which Saaty calls a matrix acceptably consistent.
constexpr double kSaatyAcceptableRatio = 0.10;

// GCI = 2/((n-1)(n-2)) * sum_{i<j} (ln a_ij - ln(w_i/w_j))^2; NaN when n < 3
// or when the sizes of a and w differ.
double geometricConsistencyIndex(const Eigen::MatrixXd& a, const Eigen::VectorXd& w);

// The thresholds of the geometric consistency index: 0.31 (n = 3), 0.35
// (n = 4), 0.37 (n > 4); NaN for n < 3.
double gciThreshold(int n);

}  // namespace choice
