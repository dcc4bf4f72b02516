// Numbers and counts as the reports write them.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <system_error>

namespace choice {

// x with `digits` significant digits; "n/a" when it is not a number.
inline std::string significantText(double x, int digits = 4) {
  if (std::isnan(x)) return "n/a";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*g", digits, x);
  return buffer;
}

// The shortest decimal text that reads back as x with strtod ("0.2", "5",
// "1e+300"); "inf", "-inf" and "nan" for those.
inline std::string shortestNumber(double x) {
  char text[32];
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, x);
  return result.ec == std::errc() ? std::string(text, result.ptr) : std::string("nan");
}

// The same for a finite x, the empty text otherwise (an empty cell).
inline std::string shortestFiniteNumber(double x) {
  return std::isfinite(x) ? shortestNumber(x) : std::string();
}

// An angle in degrees with two decimals followed by `sign` (the degree
// sign in UTF-8 unless given); `missing` when it is not a number.
inline std::string degreeText(double x, const char* missing, const char* sign = "\xC2\xB0") {
  if (std::isnan(x)) return missing;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f%s", x, sign);
  return buffer;
}

// The count and the word for one or for many: "1 judgment", "3 judgments".
inline std::string countText(long long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace choice
