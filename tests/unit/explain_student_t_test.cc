// Student's t distribution: the distribution function against closed forms
// for 1, 2 and 3 degrees of freedom, the quantiles against closed forms,
// printed tables and the normal limit.
#include <gtest/gtest.h>

#include <cmath>

#include "explain/student_t.h"

using namespace choice;

namespace {

constexpr double kPi = 3.141592653589793;

double closedCdf(double t, int nu) {
  switch (nu) {
    case 1:
      return 0.5 + std::atan(t) / kPi;
    case 2:
      return 0.5 + t / (2.0 * std::sqrt(2.0 + t * t));
    default: {  // 3
      const double u = t / std::sqrt(3.0);
      return 0.5 + (u / (1.0 + u * u) + std::atan(u)) / kPi;
    }
  }
}

TEST(StudentT, DistributionFunctionMatchesClosedForms) {
  const double points[] = {-40.0, -3.5, -1.0, -0.2, 0.0, 0.3, 1.0, 2.5, 12.7, 300.0};
  for (int nu = 1; nu <= 3; ++nu) {
    for (double t : points) {
      EXPECT_NEAR(studentTCdf(t, nu), closedCdf(t, nu), 1e-13) << "nu " << nu << " t " << t;
    }
  }
}

TEST(StudentT, QuantilesMatchClosedForms) {
  const double probabilities[] = {0.6, 0.9, 0.975, 0.995, 0.9999};
  for (double p : probabilities) {
    // nu = 1: tan(pi (p - 1/2)); nu = 2: (2p - 1) sqrt(2 / (4 p (1 - p))).
    EXPECT_NEAR(studentTQuantile(p, 1), std::tan(kPi * (p - 0.5)),
                1e-10 * std::tan(kPi * (p - 0.5)))
        << p;
    const double two = (2 * p - 1) * std::sqrt(2.0 / (4 * p * (1 - p)));
    EXPECT_NEAR(studentTQuantile(p, 2), two, 1e-11 * two) << p;
    EXPECT_NEAR(studentTQuantile(1 - p, 2), -two, 1e-11 * two) << p;
  }
}

TEST(StudentT, QuantilesMatchPrintedTables) {
  // Two-sided 95% critical values as printed in statistics tables.
  const struct {
    double nu;
    double t;
  } table[] = {{3, 3.182},  {4, 2.776},  {5, 2.571},  {7, 2.365},  {10, 2.228},
               {15, 2.131}, {20, 2.086}, {30, 2.042}, {60, 2.000}, {120, 1.980}};
  for (const auto& row : table) {
    EXPECT_NEAR(studentTQuantile(0.975, row.nu), row.t, 5e-4) << "nu " << row.nu;
  }
}

TEST(StudentT, LargeDegreesApproachTheNormalQuantile) {
  // t = z + (z^3 + z) / (4 nu) + (5 z^5 + 16 z^3 + 3 z) / (96 nu^2) + ...
  const double z = 1.959963984540054;
  for (double nu : {1e3, 1e4, 1e6, 1e7}) {
    const double expansion = z + (z * z * z + z) / (4 * nu) +
                             (5 * std::pow(z, 5) + 16 * z * z * z + 3 * z) / (96 * nu * nu);
    EXPECT_NEAR(studentTQuantile(0.975, nu), expansion, 1e-7) << "nu " << nu;
  }
}

TEST(StudentT, OutsideTheRangeIsNotANumber) {
  EXPECT_TRUE(std::isnan(studentTQuantile(0.0, 5)));
  EXPECT_TRUE(std::isnan(studentTQuantile(1.0, 5)));
  EXPECT_TRUE(std::isnan(studentTQuantile(0.5, 0)));
  EXPECT_TRUE(std::isnan(studentTCdf(1.0, -1)));
  EXPECT_TRUE(std::isnan(regularizedIncompleteBeta(1, 1, 1.5)));
  EXPECT_EQ(studentTQuantile(0.5, 7), 0.0);
}

}  // namespace
