// The Perron pair of reciprocal matrices against a closed form (3 x 3) and
// against Eigen's general eigen-solver (random 4 x 4 to 12 x 12), and the
// consistency indexes against their definitions worked out by hand.
#include "solve/ahp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>

#include <Eigen/Dense>
#include <Eigen/Eigenvalues>

using namespace choice;

namespace {

Eigen::MatrixXd reciprocal3(double a12, double a13, double a23) {
  Eigen::MatrixXd a(3, 3);
  a << 1, a12, a13, 1 / a12, 1, a23, 1 / a13, 1 / a23, 1;
  return a;
}

// Random ratios on Saaty's scale 1/9 .. 9 in both triangles.
Eigen::MatrixXd randomReciprocal(int n, std::mt19937_64& rng) {
  std::uniform_int_distribution<int> step(1, 9);
  std::bernoulli_distribution invert(0.5);
  Eigen::MatrixXd a = Eigen::MatrixXd::Ones(n, n);
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      double v = step(rng);
      if (invert(rng)) v = 1 / v;
      a(i, j) = v;
      a(j, i) = 1 / v;
    }
  }
  return a;
}

// The eigenvalue of largest real part and its eigenvector scaled to sum 1,
// from Eigen's general (non-symmetric) solver.
void referencePair(const Eigen::MatrixXd& a, double* lambda, Eigen::VectorXd* vector) {
  Eigen::EigenSolver<Eigen::MatrixXd> solver(a);
  ASSERT_EQ(solver.info(), Eigen::Success);
  Eigen::Index best = 0;
  for (Eigen::Index k = 1; k < a.rows(); ++k) {
    if (solver.eigenvalues()(k).real() > solver.eigenvalues()(best).real()) best = k;
  }
  *lambda = solver.eigenvalues()(best).real();
  EXPECT_NEAR(solver.eigenvalues()(best).imag(), 0, 1e-9);
  Eigen::VectorXd v = solver.eigenvectors().col(best).real();
  *vector = v / v.sum();
}

}  // namespace

// For a 3 x 3 reciprocal matrix with d = ln(a12 a23 / a13), the Perron
// eigenvalue is 1 + e^(d/3) + e^(-d/3), and with the row geometric means as
// weights every residual ln a_ij - ln(w_i/w_j) is +-d/3, so GCI = d^2/3.
TEST(Ahp, ThreeByThreeMatchesTheClosedForm) {
  static const struct {
    double a12, a13, a23;
  } cases[] = {
      {3, 5, 3}, {2, 4, 2}, {9, 1.0 / 9, 9}, {1.0 / 3, 1.0 / 2, 3}, {7, 3, 1.0 / 5}, {1, 1, 1},
  };
  for (const auto& c : cases) {
    const Eigen::MatrixXd a = reciprocal3(c.a12, c.a13, c.a23);
    const double d = std::log(c.a12 * c.a23 / c.a13);
    const PrincipalEigen pe = principalEigen(a);
    ASSERT_TRUE(pe.converged) << a;
    EXPECT_NEAR(pe.lambda_max, 1 + std::exp(d / 3) + std::exp(-d / 3), 1e-12) << a;
    EXPECT_NEAR(pe.vector.sum(), 1, 1e-14) << a;
    EXPECT_LT((a * pe.vector - pe.lambda_max * pe.vector).norm(), 1e-12) << a;
    EXPECT_NEAR(saatyConsistencyRatio(pe.lambda_max, 3),
                (std::exp(d / 3) + std::exp(-d / 3) - 2) / 2 / 0.58, 1e-12)
        << a;

    Eigen::VectorXd gm(3);
    for (int i = 0; i < 3; ++i) gm(i) = std::cbrt(a(i, 0) * a(i, 1) * a(i, 2));
    EXPECT_NEAR(geometricConsistencyIndex(a, gm), d * d / 3, 1e-12) << a;
  }
}

TEST(Ahp, RandomMatricesAgreeWithTheGeneralEigenSolver) {
  std::mt19937_64 rng(29);
  for (int n = 4; n <= 12; ++n) {
    for (int trial = 0; trial < 20; ++trial) {
      const Eigen::MatrixXd a = randomReciprocal(n, rng);
      const PrincipalEigen pe = principalEigen(a);
      ASSERT_TRUE(pe.converged) << a;
      double lambda = 0;
      Eigen::VectorXd vector;
      referencePair(a, &lambda, &vector);
      EXPECT_NEAR(pe.lambda_max, lambda, 1e-10 * lambda) << a;
      EXPECT_GE(pe.lambda_max, n - 1e-12) << a;
      EXPECT_LT((pe.vector - vector).cwiseAbs().maxCoeff(), 1e-10) << a;
      EXPECT_GT(pe.vector.minCoeff(), 0) << a;
    }
  }
}

TEST(Ahp, ConsistentMatrixHasEigenvalueNAndZeroIndexes) {
  const Eigen::VectorXd w = (Eigen::VectorXd(5) << 0.4, 0.25, 0.2, 0.1, 0.05).finished();
  Eigen::MatrixXd a(5, 5);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) a(i, j) = w(i) / w(j);
  const PrincipalEigen pe = principalEigen(a);
  ASSERT_TRUE(pe.converged);
  EXPECT_NEAR(pe.lambda_max, 5, 1e-12);
  EXPECT_LT((pe.vector - w).cwiseAbs().maxCoeff(), 1e-14);
  EXPECT_NEAR(saatyConsistencyRatio(pe.lambda_max, 5), 0, 1e-12);
  EXPECT_NEAR(geometricConsistencyIndex(a, w), 0, 1e-24);
  // The scale of w does not matter, only its ratios.
  EXPECT_NEAR(geometricConsistencyIndex(a, 7 * w), 0, 1e-24);
}

TEST(Ahp, TablesAndSizesOutsideTheirRange) {
  static const struct {
    int n;
    double ri, gci;
  } cases[] = {{3, 0.58, 0.31}, {4, 0.90, 0.35}, {5, 1.12, 0.37}, {6, 1.24, 0.37},
               {7, 1.32, 0.37}, {8, 1.41, 0.37}, {9, 1.45, 0.37}, {10, 1.49, 0.37}};
  for (const auto& c : cases) {
    EXPECT_EQ(saatyRandomIndex(c.n), c.ri) << c.n;
    EXPECT_EQ(gciThreshold(c.n), c.gci) << c.n;
  }
  EXPECT_EQ(gciThreshold(11), 0.37);
  for (int n : {-1, 0, 1, 2, 11, 40}) {
    EXPECT_TRUE(std::isnan(saatyRandomIndex(n))) << n;
    EXPECT_TRUE(std::isnan(saatyConsistencyRatio(n + 0.5, n))) << n;
  }
  for (int n : {0, 1, 2}) EXPECT_TRUE(std::isnan(gciThreshold(n))) << n;
  const Eigen::MatrixXd two = (Eigen::MatrixXd(2, 2) << 1, 3, 1.0 / 3, 1).finished();
  EXPECT_TRUE(std::isnan(geometricConsistencyIndex(two, Eigen::Vector2d(0.75, 0.25))));
  EXPECT_TRUE(std::isnan(geometricConsistencyIndex(reciprocal3(2, 3, 4), Eigen::Vector2d(1, 1))));
}

TEST(Ahp, RefusesMatricesThatAreNotPositiveAndSquare) {
  Eigen::MatrixXd zero = reciprocal3(2, 3, 4);
  zero(0, 2) = 0;
  Eigen::MatrixXd inf = reciprocal3(2, 3, 4);
  inf(1, 0) = INFINITY;
  const Eigen::MatrixXd bad[] = {zero, inf, Eigen::MatrixXd::Ones(2, 3), Eigen::MatrixXd()};
  for (const auto& a : bad) EXPECT_FALSE(principalEigen(a).converged) << a;
  const PrincipalEigen one = principalEigen(Eigen::MatrixXd::Ones(1, 1));
  EXPECT_TRUE(one.converged);
  EXPECT_EQ(one.lambda_max, 1);
}

// Saaty's brightness experiment (first trial, four chairs), published with
// lambda_max = 4.39 and consistency ratio 0.14, and the eigenvector
// (0.6187, 0.2353, 0.1009, 0.0451) as the priorities.
TEST(Ahp, PublishedBrightnessMatrix) {
  Eigen::MatrixXd a(4, 4);
  a << 1, 5, 6, 7, 1.0 / 5, 1, 4, 6, 1.0 / 6, 1.0 / 4, 1, 4, 1.0 / 7, 1.0 / 6, 1.0 / 4, 1;
  const PrincipalEigen pe = principalEigen(a);
  ASSERT_TRUE(pe.converged);
  EXPECT_NEAR(pe.lambda_max, 4.39, 0.005);
  EXPECT_NEAR(saatyConsistencyRatio(pe.lambda_max, 4), 0.14, 0.005);
  const double published[] = {0.6187, 0.2353, 0.1009, 0.0451};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(pe.vector(i), published[i], 0.00005) << i;
}
