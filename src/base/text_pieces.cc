// Small text helpers every layer needs.
#include "base/text_pieces.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace choice {

NumberStatus parseNumber(const std::string& s, double& value) {
  return parseNumber(s.c_str(), value);
}

namespace {

// Reads the plain decimals that project files are made of ("2", "0.004",
// "12.5"): digits with at most one '.', ended by ':' or the terminating 0.
// Where the digits, read as a whole number m, stay within 2^53 and there
// are at most 22 after the point, the value is m / 10^k in one division of
// two doubles that hold m and 10^k exactly, which rounds to the double
// nearest the decimal (Clinger's fast path); otherwise std::from_chars
// gives that double. strtod gives it too, so the value is the same to the
// last bit. Anything else (a sign, white space, an exponent, "2x"), and a
// value outside the normal range of a double (where strtod reports the
// range), is left to strtod.
bool parsePlainDecimal(const char* begin, double& value) {
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr std::uint64_t kExactUpTo = std::uint64_t{1} << 53;
  bool digits = false;
  bool point = false;
  std::uint64_t whole = 0;  // the digits as one number, while it stays within kExactUpTo
  bool exact = true;
  std::size_t after = 0;  // digits after the point
  const char* p = begin;
  for (;; ++p) {
    if (*p >= '0' && *p <= '9') {
      digits = true;
      if (exact) {
        whole = 10 * whole + static_cast<std::uint64_t>(*p - '0');
        exact = whole <= kExactUpTo;
      }
      if (point) ++after;
    } else if (*p == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digits || (*p != ':' && *p != '\0')) return false;
    // Only where doubles are divided in double precision: with wider
    // intermediates (the x87 unit) the quotient would be rounded twice.
#if FLT_EVAL_METHOD == 0
  if (exact && after < sizeof kPowersOfTen / sizeof kPowersOfTen[0]) {
    value = static_cast<double>(whole) / kPowersOfTen[after];
    return true;
  }
#endif
  double v = 0.0;
  const std::from_chars_result result = std::from_chars(begin, p, v);
  if (result.ec != std::errc() || result.ptr != p || (v != 0.0 && v < DBL_MIN)) return false;
  value = v;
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
  pieces.clear();
  forEachPiece(text, ch, [&pieces](std::string_view piece) { pieces.push_back(piece); });
}

std::size_t countChar(std::string_view text, char ch) {
  // Sixteen characters at a time (GCC and Clang vector extensions: vector
  // instructions where the machine has them); a comparison gives a lane of
  // all ones where it holds, and each half of the lanes is summed by one
  // multiplication. The rest one by one.
  using Bytes = unsigned char __attribute__((vector_size(16)));
  constexpr std::size_t kBlock = sizeof(Bytes);
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  const auto c = static_cast<unsigned char>(ch);
  std::size_t count = 0;
  std::size_t i = 0;
  for (; i + kBlock <= text.size(); i += kBlock) {
    Bytes block;
    std::memcpy(&block, text.data() + i, kBlock);
    const Bytes equal = reinterpret_cast<Bytes>(block == c) & 1;
    std::uint64_t half[2];
    std::memcpy(half, &equal, kBlock);
    count += ((half[0] * kOnes) >> 56) + ((half[1] * kOnes) >> 56);
  }
  for (; i < text.size(); ++i) count += text[i] == ch ? 1 : 0;
  return count;
}

std::size_t countPieces(std::string_view text, char ch) {
  if (text.empty()) return 0;
  return countChar(text, ch) + (text.back() == ch ? 0 : 1);
}

void removeAll(std::string& s, char ch) { s.erase(std::remove(s.begin(), s.end(), ch), s.end()); }

}  // namespace choice
