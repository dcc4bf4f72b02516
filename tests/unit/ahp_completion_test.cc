// The lambda_max-optimal completion against a brute-force minimisation of
// lambda_max over the missing entries and against coordinate descent (its
// slow twin), and its properties: a consistent incomplete matrix completes
// consistently, a complete one stays as it is, a start changes nothing.
#include "solve/ahp_completion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include <Eigen/Dense>
#include <Eigen/Eigenvalues>

#include "solve/ahp.h"

using namespace choice;

namespace {

// The largest real eigenvalue from Eigen's general eigen-solver.
double largestEigenvalue(const Eigen::MatrixXd& a) {
  Eigen::EigenSolver<Eigen::MatrixXd> solver(a, false);
  double best = -1.0;
  for (Eigen::Index k = 0; k < a.rows(); ++k) best = std::max(best, solver.eigenvalues()(k).real());
  return best;
}

void set(Eigen::MatrixXd& a, int i, int j, double v) {
  a(i, j) = v;
  a(j, i) = 1.0 / v;
}

// Grid search over log a(0,2) and log a(1,3) in [-4, 4], then ever finer
// grids around the best point: no derivatives, no coordinate steps.
struct Brute {
  double t02, t13, lambda;
};
Brute bruteForce(Eigen::MatrixXd a) {
  Brute best{0, 0, 1e300};
  double c02 = 0.0, c13 = 0.0, half = 4.0;
  for (int round = 0; round < 30; ++round) {
    const int steps = 40;
    for (int i = 0; i <= steps; ++i)
      for (int j = 0; j <= steps; ++j) {
        const double t02 = c02 - half + 2.0 * half * i / steps;
        const double t13 = c13 - half + 2.0 * half * j / steps;
        set(a, 0, 2, std::exp(t02));
        set(a, 1, 3, std::exp(t13));
        const double lambda = largestEigenvalue(a);
        if (lambda < best.lambda) best = {t02, t13, lambda};
      }
    c02 = best.t02;
    c13 = best.t13;
    half *= 0.25;
  }
  return best;
}

TEST(AhpCompletion, AgreesWithBruteForce) {
  // 4 x 4 with a(0,2) and a(1,3) missing; the ratios given around the
  // cycle 0-1-2-3-0 do not multiply to 1.
  const double given[][3] = {{2, 3, 0.5}, {5, 2, 0.25}, {1.5, 4, 3}};
  for (const auto& g : given) {
    Eigen::MatrixXd a = Eigen::MatrixXd::Identity(4, 4);
    set(a, 0, 1, g[0]);
    set(a, 1, 2, g[1]);
    set(a, 2, 3, g[1] / g[0] + 1.0);
    set(a, 0, 3, g[2]);
    const AhpCompletion c = completeForLambdaMax(a);
    const Brute b = bruteForce(a);
    EXPECT_TRUE(c.converged);
    EXPECT_NEAR(c.lambda_max, b.lambda, 1e-9);
    EXPECT_NEAR(std::log(c.matrix(0, 2)), b.t02, 1e-5);
    EXPECT_NEAR(std::log(c.matrix(1, 3)), b.t13, 1e-5);
    EXPECT_NEAR(c.matrix(2, 0) * c.matrix(0, 2), 1.0, 1e-14);
    // The given entries are kept.
    EXPECT_EQ(c.matrix(0, 1), a(0, 1));
    EXPECT_EQ(c.matrix(3, 0), a(3, 0));
    // At the optimum the slope along every missing entry is zero.
    EXPECT_NEAR(lambdaMaxSlope(c.matrix, 0, 2), 0.0, 1e-9);
  }
}

// Random incomplete matrices of 5 to 9 rows: a path of ratios (so that the
// given pairs connect all rows) and random chords.
Eigen::MatrixXd randomIncomplete(int n, std::mt19937_64& rng) {
  std::uniform_real_distribution<double> logRatio(-2.2, 2.2);
  std::uniform_int_distribution<int> pick(0, n - 1);
  Eigen::MatrixXd a = Eigen::MatrixXd::Zero(n, n);
  for (int i = 0; i < n; ++i) a(i, i) = 1.0;
  for (int i = 0; i + 1 < n; ++i) set(a, i, i + 1, std::exp(logRatio(rng)));
  for (int k = 0; k < n / 2; ++k) {
    const int i = pick(rng), j = pick(rng);
    if (i != j) set(a, i, j, std::exp(logRatio(rng)));
  }
  return a;
}

TEST(AhpCompletion, AgreesWithCoordinateDescent) {
  std::mt19937_64 rng(8);
  for (int n = 5; n <= 9; ++n) {
    const Eigen::MatrixXd a = randomIncomplete(n, rng);
    const AhpCompletion fast = completeForLambdaMax(a);
    const AhpCompletion slow = completeByCoordinateDescent(a);
    EXPECT_TRUE(fast.converged) << n;
    EXPECT_TRUE(slow.converged) << n;
    EXPECT_NEAR(fast.lambda_max, slow.lambda_max, 1e-10) << n;
    EXPECT_NEAR(fast.lambda_max, largestEigenvalue(fast.matrix), 1e-10) << n;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        EXPECT_NEAR(std::log(fast.matrix(i, j)), std::log(slow.matrix(i, j)), 1e-5) << n;
    // From a start elsewhere (every missing entry 1), the same minimum.
    Eigen::MatrixXd ones = a;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        if (ones(i, j) == 0.0) ones(i, j) = 1.0;
    const AhpCompletion started = completeForLambdaMax(a, &ones);
    EXPECT_NEAR(started.lambda_max, fast.lambda_max, 1e-10) << n;
  }
}

// The Perron vector from another start (as the completion's steps use it)
// is the same; a start that is not positive is refused.
TEST(AhpCompletion, PrincipalEigenFromAStart) {
  std::mt19937_64 rng(3);
  const Eigen::MatrixXd a = completeForLambdaMax(randomIncomplete(7, rng)).matrix;
  const PrincipalEigen plain = principalEigen(a);
  const PrincipalEigen started = principalEigen(a, Eigen::VectorXd::LinSpaced(7, 1.0, 7.0));
  ASSERT_TRUE(started.converged);
  EXPECT_NEAR(started.lambda_max, plain.lambda_max, 1e-12);
  EXPECT_LT((started.vector - plain.vector).cwiseAbs().maxCoeff(), 1e-12);
  EXPECT_FALSE(principalEigen(a, Eigen::VectorXd::Zero(7)).converged);
  EXPECT_FALSE(principalEigen(a, Eigen::VectorXd::Ones(6)).converged);
}

TEST(AhpCompletion, ConsistentGivenEntriesCompleteConsistently) {
  // w = (8, 4, 2, 1, 0.5); a path of ratios and one chord given.
  const double w[] = {8, 4, 2, 1, 0.5};
  Eigen::MatrixXd a = Eigen::MatrixXd::Zero(5, 5);
  for (int i = 0; i < 5; ++i) a(i, i) = 1.0;
  for (int i = 0; i + 1 < 5; ++i) set(a, i, i + 1, w[i] / w[i + 1]);
  set(a, 0, 4, w[0] / w[4]);
  const AhpCompletion c = completeForLambdaMax(a);
  EXPECT_NEAR(c.lambda_max, 5.0, 1e-12);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) EXPECT_NEAR(c.matrix(i, j), w[i] / w[j], 1e-9 * w[i] / w[j]);
}

TEST(AhpCompletion, CompleteMatrixStaysAsItIs) {
  Eigen::MatrixXd a = Eigen::MatrixXd::Identity(3, 3);
  set(a, 0, 1, 2);
  set(a, 0, 2, 5);
  set(a, 1, 2, 3);
  const AhpCompletion c = completeForLambdaMax(a);
  EXPECT_EQ(c.matrix, a);
  EXPECT_EQ(c.iterations, 0);
  EXPECT_NEAR(c.lambda_max, largestEigenvalue(a), 1e-12);
}

}  // namespace
