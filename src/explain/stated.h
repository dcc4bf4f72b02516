// The ratio of a judgment as the project states it: the product of the
// numbers of its statements, computed from those numbers rather than back
// from the logarithm the solver works with, so that a statement of 0.196
// reads 0.196 and not 0.19600000000000004.
//
// A statement a:b:c = 6:3:1 states a/b = 2, a/c = 6 and b/c = 3, the earlier
// number over the later one. Statements of one ordered pair multiply, as the
// standard run combines them (a product that is not positive is replaced,
// not multiplied); the judgment between a and b is the product for (a, b)
// divided by the product for (b, a).
//
// Products are taken in doubles, which is a rounding per step: 3 times 1.2
// gives 3.5999999999999996. When the statements' numbers are plain decimals
// and what the ratio divides by is a power of ten, the exact product is a
// decimal of no more significant digits than its factors hold together; up
// to kExactDigits of them, the double product is far closer to that decimal
// than to any other of that many digits, and the ratio is that decimal read
// back (3.6, and 0.1 times 0.2 is 0.02).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace choice {

class RatioStatements;

class StatedRatios {
 public:
  static constexpr int kExactDigits = 12;

  explicit StatedRatios(const RatioStatements& statements);

  // a/b as stated; not a number when no statement compares the two.
  double ratio(const std::string& a, const std::string& b) const;

 private:
  // The product over the statements of one ordered pair, and what is known
  // of its factors' digits.
  struct Product {
    double value = 1.0;
    int numerator_digits = 0;    // significant digits of the earlier numbers; -1: not decimals
    int denominator_digits = 0;  // the same for the later numbers
    bool numerator_power_of_ten = true;  // every earlier number is a power of ten
    bool denominator_power_of_ten = true;
  };

  static std::string key(std::string_view a, std::string_view b);
  std::unordered_map<std::string, Product> products_;  // ordered pair -> product
};

}  // namespace choice
