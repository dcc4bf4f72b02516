// Power iteration for the Perron pair, and the two consistency indexes.
#include "solve/ahp.h"

#include <cmath>
#include <limits>

namespace choice {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool positiveSquare(const Eigen::MatrixXd& a) {
  if (a.rows() != a.cols() || a.rows() == 0) return false;
  for (Eigen::Index j = 0; j < a.cols(); ++j) {
    for (Eigen::Index i = 0; i < a.rows(); ++i) {
      const double v = a(i, j);
      if (!(v > 0) || !std::isfinite(v)) return false;
    }
  }
  return true;
}

}  // namespace

PrincipalEigen principalEigen(const Eigen::MatrixXd& a) {
  if (!positiveSquare(a)) return PrincipalEigen();
  const Eigen::Index n = a.rows();
  // Start from the row geometric means: the exact eigenvector of a
  // consistent matrix, and close to it for nearly consistent ones, so the
  // usual case settles in a few steps.
  Eigen::VectorXd w(n);
  for (Eigen::Index i = 0; i < n; ++i) w(i) = std::exp(a.row(i).array().log().mean());
  return principalEigen(a, w);
}

PrincipalEigen principalEigen(const Eigen::MatrixXd& a, Eigen::VectorXd w) {
  PrincipalEigen result;
  if (!positiveSquare(a) || w.size() != a.rows() || !(w.minCoeff() > 0.0)) return result;
  const Eigen::Index n = a.rows();
  w /= w.sum();
  // Each step multiplies by A and rescales to sum 1; the sum of A w is then
  // the eigenvalue estimate. The error shrinks by |lambda_2|/lambda_max per
  // step; for reciprocal matrices that ratio is well below 1 in practice,
  // and the cap only guards against pathological input.
  constexpr int kMaxIterations = 100000;
  constexpr double kTolerance = 1e-15;
  for (int k = 1; k <= kMaxIterations; ++k) {
    Eigen::VectorXd next = a * w;
    const double lambda = next.sum();
    next /= lambda;
    const double change = (next - w).cwiseAbs().maxCoeff();
    w.swap(next);
    result.iterations = k;
    result.lambda_max = lambda;
    // Rounding keeps the change near machine epsilon times the largest
    // entry; stop once it is there.
    if (change <= kTolerance * (1.0 + w.maxCoeff()) * static_cast<double>(n)) {
      result.converged = true;
      break;
    }
  }
  // One more product gives the eigenvalue of the final vector.
  result.lambda_max = (a * w).sum();
  result.vector = w;
  return result;
}

double saatyRandomIndex(int n) {
  static constexpr double kIndex[] = {0.58, 0.90, 1.12, 1.24, 1.32, 1.41, 1.45, 1.49};
  if (n < 3 || n > 10) return kNaN;
  return kIndex[n - 3];
}

double saatyConsistencyRatio(double lambda_max, int n) {
  const double ri = saatyRandomIndex(n);
  if (std::isnan(ri)) return kNaN;
  return ((lambda_max - n) / (n - 1)) / ri;
}

double geometricConsistencyIndex(const Eigen::MatrixXd& a, const Eigen::VectorXd& w) {
  const Eigen::Index n = a.rows();
  if (n < 3 || a.cols() != n || w.size() != n) return kNaN;
  double sum = 0;
  for (Eigen::Index i = 0; i < n; ++i) {
    for (Eigen::Index j = i + 1; j < n; ++j) {
      const double d = std::log(a(i, j)) - std::log(w(i) / w(j));
      sum += d * d;
    }
  }
  return 2.0 / (static_cast<double>(n - 1) * static_cast<double>(n - 2)) * sum;
}

double gciThreshold(int n) {
  if (n < 3) return kNaN;
  if (n == 3) return 0.31;
  if (n == 4) return 0.35;
  return 0.37;
}

}  // namespace choice
