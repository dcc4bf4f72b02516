// Quasi-Newton and coordinate descent on the logarithms of the missing
// entries.
#include "solve/ahp_completion.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>
#include <vector>

#include "solve/ahp.h"

namespace choice {

namespace {

using Pairs = std::vector<std::pair<int, int>>;

void setPair(Eigen::MatrixXd& a, int i, int j, double t) {
  a(i, j) = std::exp(t);
  a(j, i) = std::exp(-t);
}

Pairs missingPairs(const Eigen::MatrixXd& a) {
  Pairs missing;
  const int n = static_cast<int>(a.rows());
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (!(a(i, j) > 0.0)) missing.emplace_back(i, j);
  return missing;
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

// The start: the given start's entries, or the least-squares completion.
void fillStart(Eigen::MatrixXd& a, const Pairs& missing, const Eigen::MatrixXd* start) {
  if (start != nullptr) {
    for (const auto& [i, j] : missing) setPair(a, i, j, std::log((*start)(i, j)));
    return;
  }
  const Eigen::VectorXd x = givenWeights(a);
  for (const auto& [i, j] : missing) setPair(a, i, j, x(i) - x(j));
}

// The Perron vectors of the last evaluation: the start of the next one,
// whose matrix differs little.
struct PerronStart {
  Eigen::VectorXd right;
  Eigen::VectorXd left;
};

PrincipalEigen perron(const Eigen::MatrixXd& a, Eigen::VectorXd& start) {
  PrincipalEigen e = start.size() == a.rows() ? principalEigen(a, start) : principalEigen(a);
  if (!e.converged) e = principalEigen(a);
  start = e.vector;
  return e;
}

// f = ln lambda_max and its gradient over the missing entries.
double valueAndGradient(const Eigen::MatrixXd& a, const Pairs& missing, Eigen::VectorXd& g,
                        PerronStart& starts) {
  const PrincipalEigen right = perron(a, starts.right);
  const Eigen::MatrixXd transposed = a.transpose();
  const PrincipalEigen left = perron(transposed, starts.left);
  const Eigen::VectorXd& u = right.vector;
  const Eigen::VectorXd& v = left.vector;
  const double scale = 1.0 / (right.lambda_max * v.dot(u));
  g.resize(static_cast<Eigen::Index>(missing.size()));
  for (std::size_t k = 0; k < missing.size(); ++k) {
    const auto [i, j] = missing[k];
    g(k) = (v(i) * u(j) * a(i, j) - v(j) * u(i) * a(j, i)) * scale;
  }
  return std::log(right.lambda_max);
}

}  // namespace

double lambdaMaxSlope(const Eigen::MatrixXd& a, int i, int j) {
  const PrincipalEigen right = principalEigen(a);
  const PrincipalEigen left = principalEigen(a.transpose());
  const Eigen::VectorXd& u = right.vector;
  const Eigen::VectorXd& v = left.vector;
  return (v(i) * u(j) * a(i, j) - v(j) * u(i) * a(j, i)) / v.dot(u);
}

AhpCompletion completeForLambdaMax(const Eigen::MatrixXd& given, const Eigen::MatrixXd* start) {
  AhpCompletion out;
  out.matrix = given;
  Eigen::MatrixXd& a = out.matrix;
  const Pairs missing = missingPairs(given);
  if (missing.empty()) {
    out.converged = true;
    out.lambda_max = principalEigen(a).lambda_max;
    return out;
  }
  fillStart(a, missing, start);
  const Eigen::Index k = static_cast<Eigen::Index>(missing.size());
  Eigen::VectorXd t(k);
  for (Eigen::Index m = 0; m < k; ++m) t(m) = std::log(a(missing[m].first, missing[m].second));
  auto place = [&](const Eigen::VectorXd& x) {
    for (Eigen::Index m = 0; m < k; ++m) setPair(a, missing[m].first, missing[m].second, x(m));
  };

  // L-BFGS: the last kMemory steps s and gradient changes y shape the step.
  constexpr int kMemory = 8;
  constexpr int kMaxIterations = 1000;
  constexpr double kGradientTolerance = 1e-11;
  std::deque<std::pair<Eigen::VectorXd, Eigen::VectorXd>> memory;
  Eigen::VectorXd g;
  PerronStart starts;
  double f = valueAndGradient(a, missing, g, starts);
  for (out.iterations = 0; out.iterations < kMaxIterations; ++out.iterations) {
    if (g.cwiseAbs().maxCoeff() <= kGradientTolerance) {
      out.converged = true;
      break;
    }
    // The two-loop recursion for the direction -H g.
    Eigen::VectorXd q = g;
    std::vector<double> alpha(memory.size());
    for (std::size_t m = memory.size(); m-- > 0;) {
      const auto& [s, y] = memory[m];
      alpha[m] = s.dot(q) / y.dot(s);
      q -= alpha[m] * y;
    }
    if (!memory.empty()) {
      const auto& [s, y] = memory.back();
      q *= s.dot(y) / y.dot(y);
    }
    for (std::size_t m = 0; m < memory.size(); ++m) {
      const auto& [s, y] = memory[m];
      const double beta = y.dot(q) / y.dot(s);
      q += (alpha[m] - beta) * s;
    }
    Eigen::VectorXd direction = -q;
    if (direction.dot(g) >= 0.0) {  // not downhill (rounding): steepest descent
      direction = -g;
      memory.clear();
    }
    // Backtracking until the decrease is sufficient (Armijo).
    double step = 1.0;
    Eigen::VectorXd tNext, gNext;
    double fNext = f;
    bool moved = false;
    for (int halving = 0; halving < 60; ++halving, step *= 0.5) {
      tNext = t + step * direction;
      place(tNext);
      fNext = valueAndGradient(a, missing, gNext, starts);
      if (fNext <= f + 1e-4 * step * direction.dot(g)) {
        moved = true;
        break;
      }
    }
    if (!moved) {  // no decrease within rounding: at the minimum
      place(t);
      out.converged = g.cwiseAbs().maxCoeff() <= 1e-8;
      break;
    }
    Eigen::VectorXd s = tNext - t, y = gNext - g;
    if (s.dot(y) > 1e-300) {
      memory.emplace_back(std::move(s), std::move(y));
      if (memory.size() > kMemory) memory.pop_front();
    }
    t = tNext;
    g = gNext;
    f = fNext;
  }
  out.lambda_max = principalEigen(a).lambda_max;
  return out;
}

AhpCompletion completeByCoordinateDescent(const Eigen::MatrixXd& given) {
  // A change of a logarithm below this ends the search (a relative change of
  // the entry of 1e-10).
  constexpr double kTolerance = 1e-10;
  constexpr int kMaxSweeps = 500;
  AhpCompletion out;
  out.matrix = given;
  Eigen::MatrixXd& a = out.matrix;
  const Pairs missing = missingPairs(given);
  fillStart(a, missing, nullptr);
  for (out.iterations = 0; out.iterations < kMaxSweeps && !missing.empty() && !out.converged;) {
    ++out.iterations;
    double moved = 0.0;
    for (const auto& [i, j] : missing) {
      const double start = std::log(a(i, j));
      // A bracket [lo, hi] with slope(lo) <= 0 <= slope(hi), widened in
      // doubling steps from the current value.
      double lo = start, hi = start;
      double step = 0.5;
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
