// Student's t distribution through the regularised incomplete beta function.
#include "explain/student_t.h"

#include <math.h>

#include <cmath>
#include <limits>

namespace choice {

namespace {

constexpr double kTiny = 1e-300;
constexpr double kEpsilon = 1e-16;
// The fraction needs about sqrt(max(a, b)) terms near the mean of the
// distribution; this bounds the work for absurdly large arguments.
constexpr int kMaxTerms = 200000;

// The continued fraction of I_x(a, b) (without its prefactor), by the
// modified Lentz method; it converges quickly for x < (a + 1) / (a + b + 2).
double betaFraction(double a, double b, double x) {
  const double qab = a + b;
  const double qap = a + 1.0;
  const double qam = a - 1.0;
  double c = 1.0;
  double d = 1.0 - qab * x / qap;
  if (std::fabs(d) < kTiny) d = kTiny;
  d = 1.0 / d;
  double h = d;
  for (int m = 1; m <= kMaxTerms; ++m) {
    const double m2 = 2.0 * m;
    // The even step of the fraction.
    double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
    d = 1.0 + aa * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = 1.0 + aa / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1.0 / d;
    h *= d * c;
    // The odd step.
    aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
    d = 1.0 + aa * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = 1.0 + aa / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1.0 / d;
    const double step = d * c;
    h *= step;
    if (std::fabs(step - 1.0) < kEpsilon) break;
  }
  return h;
}

// ln |Gamma(x)|. std::lgamma also stores the sign of Gamma(x) in the global
// signgam, a data race when two threads call it (choice-tree fits its nodes
// on two cores); lgamma_r hands the sign back instead.
double logGamma(double x) {
  int sign = 0;
  return ::lgamma_r(x, &sign);
}

}  // namespace

double regularizedIncompleteBeta(double a, double b, double x) {
  if (!(a > 0.0) || !(b > 0.0) || !(x >= 0.0) || !(x <= 1.0))
    return std::numeric_limits<double>::quiet_NaN();
  if (x == 0.0) return 0.0;
  if (x == 1.0) return 1.0;
  const double logPrefactor =
      logGamma(a + b) - logGamma(a) - logGamma(b) + a * std::log(x) + b * std::log1p(-x);
  const double prefactor = std::exp(logPrefactor);
  if (x < (a + 1.0) / (a + b + 2.0)) return prefactor * betaFraction(a, b, x) / a;
  return 1.0 - prefactor * betaFraction(b, a, 1.0 - x) / b;
}

double studentTCdf(double t, double nu) {
  if (!(nu > 0.0) || std::isnan(t)) return std::numeric_limits<double>::quiet_NaN();
  if (std::isinf(t)) return t > 0 ? 1.0 : 0.0;
  // x = nu / (nu + t^2) written so that a large t does not overflow t^2.
  const double ratio = t / std::sqrt(nu);
  const double x = 1.0 / (1.0 + ratio * ratio);
  const double tail = 0.5 * regularizedIncompleteBeta(0.5 * nu, 0.5, x);
  return t > 0 ? 1.0 - tail : tail;
}

double studentTQuantile(double p, double nu) {
  if (!(p > 0.0) || !(p < 1.0) || !(nu > 0.0)) return std::numeric_limits<double>::quiet_NaN();
  if (p == 0.5) return 0.0;
  // The distribution is symmetric: solve for the upper half and mirror.
  if (p < 0.5) return -studentTQuantile(1.0 - p, nu);
  double lo = 0.0;
  double hi = 2.0;
  while (studentTCdf(hi, nu) < p) {
    lo = hi;
    hi *= 2.0;
    if (!std::isfinite(hi)) return hi;
  }
  for (int k = 0; k < 200; ++k) {
    const double mid = 0.5 * (lo + hi);
    if (mid <= lo || mid >= hi) break;
    if (studentTCdf(mid, nu) < p)
      lo = mid;
    else
      hi = mid;
  }
  return 0.5 * (lo + hi);
}

}  // namespace choice
