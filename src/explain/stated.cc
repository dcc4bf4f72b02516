// Stated ratios from the numbers of the statements.
#include "explain/stated.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "base/text_pieces.h"
#include "model/ratio_statements.h"

namespace choice {

namespace {

// What a number's text says of its digits: how many significant ones it has
// (-1 when it is not a plain decimal such as 0.196, 1.2e3 or 100), and
// whether it is a power of ten (1, 100, 0.01, 1e-3).
struct Digits {
  // The defaults are the answer for text that is not a plain decimal, so digitsOf gives up by
  // returning an empty initialiser.
  int significant = -1;
  bool power_of_ten = false;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Keeps the digits between the outer zeros, wherever the point stands: "0.0250" leaves "25", two
// significant digits, while "100" and "0.01" both leave "1", a power of ten.
Digits digitsOf(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  std::string mantissa;
  bool any = false;
  bool point = false;
  for (; i < n && (isDigit(text[i]) || (text[i] == '.' && !point)); ++i) {
    if (text[i] == '.') {
      point = true;
      continue;
    }
    any = true;
    if (!mantissa.empty() || text[i] != '0') mantissa += text[i];
  }
  if (!any) return {};
  // An exponent only shifts the point, so its digits are checked but not counted: 1.2e3 has the
  // two digits of 1.2.
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    if (i == n || !isDigit(text[i])) return {};
    while (i < n && isDigit(text[i])) ++i;
  }
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  // Leftover text, such as the second point of "1.2.3" or the x of "0x10", means that the digits
  // read are not the whole number.
  if (i != n) return {};
  while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
  if (mantissa.empty()) return {};  // zero: no ratio
  return {static_cast<int>(mantissa.size()), mantissa == "1"};
}

// A product has at most as many digits as its factors together (12 times 12 is 144); one unknown
// count makes the sum unknown.
int addDigits(int a, int b) { return a < 0 || b < 0 ? -1 : a + b; }

}  // namespace

StatedRatios::StatedRatios(const RatioStatements& statements) {
  std::vector<std::string_view> names;
  std::vector<double> numbers;
  std::vector<Digits> digits;
  for (const auto& [nameList, numberList] : statements) {
    names.clear();
    numbers.clear();
    digits.clear();
    forEachPiece(nameList, ':', [&](std::string_view name) { names.push_back(name); });
    bool ok = true;
    forEachPiece(numberList, ':', [&](std::string_view item) {
      double x = 0.0;
      if (!ok || parseNumber(std::string(item), x) != NumberStatus::kOk) {
        ok = false;
        return;
      }
      numbers.push_back(x);
      digits.push_back(digitsOf(item));
    });
    // The standard run refuses such statements; nothing to state here.
    if (!ok || names.size() != numbers.size()) continue;
    for (std::size_t i = 0; i < names.size(); ++i) {
      for (std::size_t j = i + 1; j < names.size(); ++j) {
        Product factor;
        factor.value = numbers[i] / numbers[j];
        factor.numerator_digits = digits[i].significant;
        factor.denominator_digits = digits[j].significant;
        factor.numerator_power_of_ten = digits[i].power_of_ten;
        factor.denominator_power_of_ten = digits[j].power_of_ten;
        // The key keeps the order of the statement, so a:b and b:a gather in separate products,
        // which ratio() brings together.
        const auto [at, fresh] = products_.emplace(key(names[i], names[j]), factor);
        Product& p = at->second;
        if (fresh) continue;
        // The test is negated so that a NaN product is replaced too. The digit counts go with it,
        // so they describe just the factors still in the value.
        if (!(p.value > 0.0)) {
          p = factor;
          continue;
        }
        p.value *= factor.value;
        p.numerator_digits = addDigits(p.numerator_digits, factor.numerator_digits);
        p.denominator_digits = addDigits(p.denominator_digits, factor.denominator_digits);
        p.numerator_power_of_ten = p.numerator_power_of_ten && factor.numerator_power_of_ten;
        p.denominator_power_of_ten = p.denominator_power_of_ten && factor.denominator_power_of_ten;
      }
    }
  }
}

std::string StatedRatios::key(std::string_view a, std::string_view b) {
  std::string k;
  k.reserve(a.size() + b.size() + 1);
  k.append(a);
  // The zero byte keeps the pairs ("ab", "c") and ("a", "bc") from sharing a key.
  k += '\0';
  k.append(b);
  return k;
}

double StatedRatios::ratio(const std::string& a, const std::string& b) const {
  const auto forward = products_.find(key(a, b));
  const auto backward = products_.find(key(b, a));
  if (forward == products_.end() && backward == products_.end())
    return std::numeric_limits<double>::quiet_NaN();
  // a/b = (forward numerators * backward denominators) /
  //       (forward denominators * backward numerators)
  const Product none;
  // A direction without statements stands as an empty product: value 1, no digits, powers of ten.
  // It changes neither the ratio nor the tests below.
  const Product& f = forward == products_.end() ? none : forward->second;
  const Product& g = backward == products_.end() ? none : backward->second;
  const double r = backward == products_.end() ? f.value : f.value / g.value;
  const int digitCount = addDigits(f.numerator_digits, g.denominator_digits);
  // Dividing by anything but powers of ten may give no finite decimal (1/3), so the double is
  // returned as it is.
  if (!(r > 0.0) || !std::isfinite(r) || digitCount < 1 || digitCount > kExactDigits ||
      !f.denominator_power_of_ten || !g.numerator_power_of_ten)
    return r;
  // With b:a = 1:4 alone, a/b is 1 / 0.25 with one digit, printed as "4e+00". At most 12 digits
  // are printed, so the buffer is ample.
  char text[40];
  std::snprintf(text, sizeof text, "%.*e", digitCount - 1, r);
  return std::strtod(text, nullptr);
}

}  // namespace choice
