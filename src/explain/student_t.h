// Student's t distribution: its distribution function and its quantiles,
// for the confidence intervals of the explanations.
//
// For T with nu degrees of freedom and t >= 0,
//
//   P(T > t) = I_x(nu/2, 1/2) / 2,   x = nu / (nu + t^2),
//
// with the regularised incomplete beta function I_x(a, b), evaluated by its
// continued fraction (modified Lentz), on the side of x where it converges
// quickly: I_x(a, b) = 1 - I_{1-x}(b, a). The prefactor
// x^a (1-x)^b / (a B(a, b)) is taken through logarithms, so nu up to 1e7
// stays in range; the distribution function is accurate to about 1e-9
// relative for very large nu (the log-gamma differences lose digits there)
// and close to machine precision below a few thousand.
//
// The quantile solves P(T <= t) = p by bisection on a bracket that is
// doubled until it holds the answer; the distribution function is monotone,
// so bisection cannot fail, and 200 halvings reach the bracket's last bit.
#pragma once

namespace choice {

// I_x(a, b) for a, b > 0 and 0 <= x <= 1; not a number outside that range.
double regularizedIncompleteBeta(double a, double b, double x);

// P(T <= t) for Student's t with nu > 0 degrees of freedom.
double studentTCdf(double t, double nu);

// The p quantile (0 < p < 1) of Student's t with nu > 0 degrees of freedom;
// not a number for p or nu outside their range.
double studentTQuantile(double p, double nu);

}  // namespace choice
