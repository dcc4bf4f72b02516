// Coordinate descent on the logarithms of the missing entries.
#include "solve/ahp_completion.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "solve/ahp.h"

namespace choice {

namespace {

// A change of a logarithm below this ends the search (a relative change of
// the entry of 1e-10).
constexpr double kTolerance = 1e-10;
constexpr int kMaxSweeps = 500;

void setPair(Eigen::MatrixXd& a, int i, int j, double t) {
  a(i, j) = std::exp(t);
  a(j, i) = std::exp(-t);
}

// The least-squares weights of the given entries: the mean-zero solution of
// L x = divergence of the logarithms, through L + J/n (positive definite
// when the given pairs connect all rows).
Eigen::VectorXd givenWeights(const Eigen::MatrixXd& a) {
  const Eigen::Index n = a.rows();
  Eigen::MatrixXd l = Eigen::MatrixXd::Constant(n, n, 1.0 / static_cast<double>(n));
  Eigen::VectorXd d = Eigen::VectorXd::Zero(n);
  for (Eigen::Index i = 0; i < n; ++i)
    for (Eigen::Index j = i + 1; j < n; ++j) {
      if (!(a(i, j) > 0.0)) continue;
      const double f = std::log(a(i, j));  // x_i - x_j ~ f
      l(i, i) += 1.0;
      l(j, j) += 1.0;
      l(i, j) -= 1.0;
      l(j, i) -= 1.0;
      d(i) += f;
      d(j) -= f;
    }
  return l.ldlt().solve(d);
}

}  // namespace

double lambdaMaxSlope(const Eigen::MatrixXd& a, int i, int j) {
  const PrincipalEigen right = principalEigen(a);
  const PrincipalEigen left = principalEigen(a.transpose());
  const Eigen::VectorXd& u = right.vector;
  const Eigen::VectorXd& v = left.vector;
  return (v(i) * u(j) * a(i, j) - v(j) * u(i) * a(j, i)) / v.dot(u);
}

AhpCompletion completeForLambdaMax(const Eigen::MatrixXd& given) {
  AhpCompletion out;
  out.matrix = given;
  const int n = static_cast<int>(given.rows());
  std::vector<std::pair<int, int>> missing;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (!(given(i, j) > 0.0)) missing.emplace_back(i, j);
  Eigen::MatrixXd& a = out.matrix;
  if (!missing.empty()) {
    const Eigen::VectorXd x = givenWeights(given);
    for (const auto& [i, j] : missing) setPair(a, i, j, x(i) - x(j));
  }
  for (out.sweeps = 0; out.sweeps < kMaxSweeps && !missing.empty() && !out.converged;) {
    ++out.sweeps;
    double moved = 0.0;
    for (const auto& [i, j] : missing) {
      const double start = std::log(a(i, j));
      // A bracket [lo, hi] with slope(lo) <= 0 <= slope(hi), widened in
      // doubling steps from the current value.
      double lo = start, hi = start;
      double step = 0.5;
      setPair(a, i, j, start);
      const double s0 = lambdaMaxSlope(a, i, j);
      if (s0 == 0.0) continue;
      for (int k = 0; k < 80; ++k, step *= 2.0) {
        const double t = s0 > 0.0 ? lo - step : hi + step;
        setPair(a, i, j, t);
        const double s = lambdaMaxSlope(a, i, j);
        if (s0 > 0.0) {
          hi = lo;
          lo = t;
          if (s <= 0.0) break;
        } else {
          lo = hi;
          hi = t;
          if (s >= 0.0) break;
        }
      }
      while (hi - lo > kTolerance * 0.5 * (1.0 + std::fabs(lo))) {
        const double mid = 0.5 * (lo + hi);
        setPair(a, i, j, mid);
        (lambdaMaxSlope(a, i, j) > 0.0 ? hi : lo) = mid;
      }
      const double t = 0.5 * (lo + hi);
      setPair(a, i, j, t);
      moved = std::max(moved, std::fabs(t - start));
    }
    out.converged = moved <= kTolerance * 10.0;
  }
  if (missing.empty()) out.converged = true;
  out.lambda_max = principalEigen(a).lambda_max;
  return out;
}

}  // namespace choice
