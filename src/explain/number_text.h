// Numbers as the explanation reports write them.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace choice {

// x with `digits` significant digits; "n/a" when it is not a number.
inline std::string significantText(double x, int digits = 4) {
  if (std::isnan(x)) return "n/a";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*g", digits, x);
  return buffer;
}

}  // namespace choice
