// Cell numbers: the grammar is checked by hand, the conversion is
// std::from_chars, which does not depend on the locale.
#include "import/cell_number.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace choice {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether all of s is one number of the grammar of parseCellNumber.
bool isDecimal(std::string_view s, bool decimalComma) {
  // Takes an optional sign, digits with at most one separator, and an optional exponent. Digits
  // are counted on both sides of the separator together, so "5." and ".5" pass and "." does not.
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  if (i < s.size() && (s[i] == '.' || (decimalComma && s[i] == ','))) {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exponent = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++exponent;
    // An exponent mark needs at least one digit after it: "1e" and "1e+" are refused.
    if (exponent == 0) return false;
  }
  // Anything left over refuses the cell, such as the second separator of "1,234.5" or a blank
  // inside the number.
  return i == s.size();
}

// A decimal that isDecimal accepted.
CellNumber::Kind convert(std::string_view s, double& value) {
  // Works on a copy because from_chars reads only a point as the separator. The text has at least
  // one digit, so reading its first character below is valid.
  std::string text(s);
  for (char& c : text)
    if (c == ',') c = '.';
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  if (*begin == '+') ++begin;  // from_chars takes no plus sign
  double v = 0.0;
  const std::from_chars_result result = std::from_chars(begin, end, v);
  if (result.ec == std::errc::result_out_of_range) return CellNumber::Kind::kOutOfRange;
  if (result.ec != std::errc() || result.ptr != end) return CellNumber::Kind::kNotANumber;
  const double size = std::fabs(v);
  // Numbers below DBL_MIN in size count as out of range even where from_chars can read them. A
  // true zero is let through, to be reported as not positive.
  if (!std::isfinite(v) || size > DBL_MAX || (size != 0.0 && size < DBL_MIN))
    return CellNumber::Kind::kOutOfRange;
  if (!(v > 0.0)) return CellNumber::Kind::kNotPositive;
  // The value is written on success only; on every other return the caller's number stays as it
  // was.
  value = v;
  return CellNumber::Kind::kNumber;
}

bool isNA(std::string_view s) {
  return s.size() == 2 && (s[0] == 'N' || s[0] == 'n') && (s[1] == 'A' || s[1] == 'a');
}

}  // namespace

// The result is a view into cell, so it lasts no longer than the text behind cell.
std::string_view trimBlanks(std::string_view cell) {
  const std::size_t first = cell.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = cell.find_last_not_of(" \t");
  return cell.substr(first, last - first + 1);
}

// Splits the cell at its first slash and checks both parts before converting either: "1/3" gives 1
// and 3, and "0.25" gives 0.25 over 1. The quotient is not taken here.
CellNumber parseCellNumber(std::string_view cell, bool decimalComma) {
  CellNumber out;
  const std::string_view text = trimBlanks(cell);
  if (text.empty() || isNA(text)) return out;

  const std::size_t slash = text.find('/');
  // Without a slash the position is npos, and substr then takes the whole text. In "1/2/3" the
  // lower part is "2/3", which isDecimal refuses; in "/3" the upper part is empty and refused too.
  const std::string_view top = trimBlanks(text.substr(0, slash));
  const std::string_view bottom =
      slash == std::string_view::npos ? std::string_view("1") : trimBlanks(text.substr(slash + 1));
  if (!isDecimal(top, decimalComma) || !isDecimal(bottom, decimalComma)) {
    out.kind = CellNumber::Kind::kNotANumber;
    return out;
  }
  // Out of range before not positive: "-1e999" is no number one could use
  // either way, but "1e-999" is not zero.
  const CellNumber::Kind first = convert(top, out.numerator);
  const CellNumber::Kind second = convert(bottom, out.denominator);
  // Each kind is looked for in both parts before the next, so "0/1e-999" is out of range although
  // its numerator alone is not positive.
  for (CellNumber::Kind kind : {CellNumber::Kind::kOutOfRange, CellNumber::Kind::kNotPositive}) {
    if (first == kind || second == kind) {
      out.kind = kind;
      // One part may have converted already, as the 3 of "3/0", so both are reset and no half-read
      // ratio is left.
      out.numerator = out.denominator = 1.0;
      return out;
    }
  }
  out.kind = CellNumber::Kind::kNumber;
  return out;
}

// Turns the failures of parseCellNumber into an ImportError that names the place and quotes the
// trimmed cell. A blank cell is no failure and is returned like a number, so callers must look at
// its kind.
CellNumber readCellNumber(std::string_view cell, bool decimalComma, const CellPlace& place) {
  const CellNumber number = parseCellNumber(cell, decimalComma);
  const std::string text = quoteText(trimBlanks(cell));
  switch (number.kind) {
    case CellNumber::Kind::kBlank:
    case CellNumber::Kind::kNumber:
      return number;
    case CellNumber::Kind::kNotANumber: {
      std::string detail = text +
                           " is not a number (a ratio is a decimal such as 0.25 or a fraction "
                           "such as 1/3; blank or NA stands for a pair not compared)";
      // A comma where the point is expected, as in "0,25", suggests a file written with the
      // decimal comma, so the message adds how such files separate their fields.
      if (!decimalComma && cell.find(',') != std::string_view::npos)
        detail += "; a file with the decimal comma separates its fields with ';'";
      throw ImportError(place, detail);
    }
    case CellNumber::Kind::kNotPositive:
      throw ImportError(place, text +
                                   " is not a positive number (a ratio says how many "
                                   "times one alternative is worth the other)");
    case CellNumber::Kind::kOutOfRange:
      break;
  }
  // Reached for kOutOfRange, whose case leaves the switch instead of throwing inside it.
  throw ImportError(place, text +
                               " is out of range (the project reader takes numbers from "
                               "about 2.2e-308 to 1.8e308)");
}

}  // namespace choice
