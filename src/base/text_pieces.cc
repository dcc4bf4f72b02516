// Small text helpers every layer needs.
#include "base/text_pieces.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace choice {

NumberStatus parseNumber(const std::string& s, double& value) {
  return parseNumber(s.c_str(), value);
}

namespace {

// The powers of ten a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Reads the plain decimals that project files are made of ("2", "0.004",
// "12.5") without the C library: digits with at most one '.', ended by ':'
// or the terminating 0. When the digits as an integer m are at most 2^53
// and there are at most 22 after the point, m and the power of ten 10^k are
// doubles exactly, and m / 10^k, one division rounded to nearest, is the
// double nearest the decimal: the value strtod gives. Anything else (a sign,
// white space, an exponent, "2x", more digits) is left to strtod.
bool parsePlainDecimal(const char* begin, double& value) {
  std::uint64_t m = 0;
  int digits = 0;
  int after_point = 0;
  bool point = false;
  const char* p = begin;
  for (;; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') {
      if (++digits > 19) return false;  // m stays below 10^19 < 2^64
      m = 10 * m + static_cast<std::uint64_t>(c - '0');
      after_point += point ? 1 : 0;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0 || (*p != ':' && *p != '\0')) return false;
  if (m > (std::uint64_t{1} << 53) || after_point > 22) return false;
  value = static_cast<double>(m) / kExactPowersOfTen[after_point];
  return true;
}

}  // namespace

NumberStatus parseNumber(const char* begin, double& value) {
  if (parsePlainDecimal(begin, value)) return NumberStatus::kOk;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(begin, &end);
  if (end == begin) return NumberStatus::kNotANumber;
  if (errno == ERANGE) return NumberStatus::kOutOfRange;
  // "inf" and "nan" convert, but they are no measure of anything.
  if (!std::isfinite(v)) return NumberStatus::kNotANumber;
  value = v;
  return NumberStatus::kOk;
}

bool parseInt(const std::string& s, int& value) {
  const char* begin = s.c_str();
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(begin, &end, 10);
  if (end == begin || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  value = static_cast<int>(v);
  return true;
}

void splitViews(std::string_view text, char ch, std::vector<std::string_view>& pieces) {
  // Cut by positions, so that a long text is split in linear time.
  pieces.clear();
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t p = text.find(ch, start);
    if (p == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      break;
    }
    pieces.push_back(text.substr(start, p - start));
    start = p + 1;
  }
}

std::size_t countPieces(std::string_view text, char ch) {
  if (text.empty()) return 0;
  const auto separators = static_cast<std::size_t>(std::count(text.begin(), text.end(), ch));
  return separators + (text.back() == ch ? 0 : 1);
}

void removeAll(std::string& s, char ch) { s.erase(std::remove(s.begin(), s.end(), ch), s.end()); }

}  // namespace choice
