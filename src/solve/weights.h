// Numeric helpers that belong with the weights: sums of absolute values and
// normalisation of a list to absolute sum 1.
#pragma once

#include <vector>

namespace choice {

// a + |b|: one accumulation step of a sum of absolute values.
double pribroji(double a, double b);
// Sum of |x| over v; 0 for an empty v.
double calc_sum_abs(const std::vector<double>& v);
// Divides v by its absolute sum when that sum is positive; otherwise (zero,
// empty, not a number) leaves v unchanged.
void normalize_weight(std::vector<double>& v);

}  // namespace choice
