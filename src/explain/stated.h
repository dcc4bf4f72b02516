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
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace choice {

class RatioStatements;

class StatedRatios {
 public:
  explicit StatedRatios(const RatioStatements& statements);

  // a/b as stated; not a number when no statement compares the two.
  double ratio(const std::string& a, const std::string& b) const;

 private:
  static std::string key(std::string_view a, std::string_view b);
  std::unordered_map<std::string, double> products_;  // ordered pair -> product
};

}  // namespace choice
