#include "base/stream_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ios>
#include <locale>

namespace choice {

bool defaultFormat(const std::ostream& out) {
  return out.flags() == (std::ios_base::skipws | std::ios_base::dec) && out.precision() == 6 &&
         out.width() == 0 && out.fill() == ' ' && out.getloc() == std::locale::classic();
}

namespace {

// 10^-17 to 10^27 as the nearest doubles; exact from 10^0 to 10^22.
constexpr int kLeastPower = -17;
constexpr double kPowersOfTen[] = {1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9,
                                   1e-8,  1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,
                                   1e1,   1e2,   1e3,   1e4,   1e5,   1e6,   1e7,   1e8,   1e9,
                                   1e10,  1e11,  1e12,  1e13,  1e14,  1e15,  1e16,  1e17,  1e18,
                                   1e19,  1e20,  1e21,  1e22,  1e23,  1e24,  1e25,  1e26,  1e27};
double powerOfTen(int k) { return kPowersOfTen[k - kLeastPower]; }

constexpr char kTwoDigits[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546"
    "474849"
    "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596"
    "979899";

// printf's "%.6g" of a nonzero finite x, without the exact conversion: |x|
// times (or divided by) a power of ten that a double holds exactly, 10^0 to
// 10^22, is the exact product rounded once. Rounding is monotone and 1e5,
// 1e6 and every half between two integers below 1e6 are doubles, so the
// rounded product falls on the same side of each of them as the exact one,
// or on it: only where it falls on a half (a tie, or a hair from one) is it
// no guide to the six digits. Returns nullptr there and where |x| is out of
// the range of those powers, for the exact conversion to do.
char* putSixDigits(double x, char* p) {
  const double a = std::fabs(x);
  if (!(a >= 1e-17 && a < 1e27)) return nullptr;
  std::uint64_t bits = 0;
  std::memcpy(&bits, &a, sizeof bits);
  // a in [2^b, 2^(b + 1)): its decimal exponent is floor(b log10(2)) or one
  // more (78913 / 2^18 is log10(2) a little low; the shift rounds down, also
  // for a negative b, as GCC and Clang shift signed numbers).
  const int b = static_cast<int>(bits >> 52) - 1023;
  int e = (b * 78913) >> 18;
  e += a >= powerOfTen(e + 1) ? 1 : 0;
  double y = 0;  // a * 10^(5 - e), in [1e5, 1e6) once e is right
  for (int tries = 0;; ++tries) {
    const int k = 5 - e;
    if (k < -22 || k > 22 || tries == 2) return nullptr;
    y = k >= 0 ? a * powerOfTen(k) : a / powerOfTen(-k);
    if (y < 1e5) {  // e one off: the 10^(e + 1) it was checked against is rounded
      --e;
    } else if (y >= 1e6) {
      ++e;
    } else {
      break;
    }
  }
  const double whole = std::floor(y);
  const double fraction = y - whole;
  if (fraction == 0.5) return nullptr;
  auto n = static_cast<std::uint32_t>(whole) + (fraction > 0.5 ? 1 : 0);
  if (n == 1000000) {  // 999999.7 -> 1.00000 at the next exponent
    n = 100000;
    ++e;
  }
  // The six digits, less their trailing zeros; room to copy eight bytes
  // from any of them.
  char d[16] = {};
  std::memcpy(d, kTwoDigits + 2 * (n / 10000), 2);
  std::memcpy(d + 2, kTwoDigits + 2 * (n / 100 % 100), 2);
  std::memcpy(d + 4, kTwoDigits + 2 * (n % 100), 2);
  int digits = 6;
  while (d[digits - 1] == '0') --digits;

  // Each piece is copied eight bytes at a time: p has room for
  // kLongestGeneral bytes, and what is copied past a piece's end is
  // written over or left beyond the end returned.
  if (std::signbit(x)) *p++ = '-';
  if (e < -4 || e >= 6) {  // d.ddddde+XX
    *p++ = d[0];
    if (digits > 1) {
      *p++ = '.';
      std::memcpy(p, d + 1, 8);
      p += digits - 1;
    }
    *p++ = 'e';
    *p++ = e < 0 ? '-' : '+';
    std::memcpy(p, kTwoDigits + 2 * (e < 0 ? -e : e), 2);  // |e| < 28
    return p + 2;
  }
  if (e < 0) {  // 0.000ddd
    std::memcpy(p, "0.000000", 8);
    p += 1 - e;
    std::memcpy(p, d, 8);
    return p + digits;
  }
  // ddd.ddd: e + 1 digits before the point, zeros where the trailing ones
  // were taken off.
  std::memcpy(p, d, 8);
  if (digits <= e + 1) {
    std::memcpy(p + digits, "00000000", 8);
    return p + e + 1;
  }
  p += e + 1;
  *p++ = '.';
  std::memcpy(p, d + e + 1, 8);
  return p + digits - e - 1;
}

}  // namespace

char* putGeneral(double x, char* p) {
  if (x != 0 && std::isfinite(x)) {
    if (char* end = putSixDigits(x, p)) return end;
  }
  return std::to_chars(p, p + kLongestGeneral, x, std::chars_format::general, 6).ptr;
}

void appendPadded(std::string& line, std::string_view text, int width) {
  if (width > 0 && text.size() < static_cast<std::size_t>(width))
    line.append(static_cast<std::size_t>(width) - text.size(), ' ');
  line += text;
}

void appendGeneral(std::string& line, double x) {
  char number[kLongestGeneral];
  line.append(number, putGeneral(x, number));
}

void ValueLines::add(std::string_view key, double value) {
  appendPadded(text_, key, width_);
  text_ += " -> ";
  appendGeneral(text_, value);
  text_ += '\n';
  if (text_.size() >= (std::size_t{1} << 16)) flush();
}

void ValueLines::flush() {
  out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
  text_.clear();
}

}  // namespace choice
