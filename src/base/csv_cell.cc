// CSV cells with RFC 4180 quoting and the formula guard.
#include "base/csv_cell.h"

namespace choice {

namespace {

// Decides how one CSV cell is written. Both cell functions send text that needs quotes through
// quoted(); csvTextCell looks at the first character and lets isPlainNumber() overrule it.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string quoted(std::string_view prefix, std::string_view text) {
  std::string field = "\"";
  field += prefix;
  for (char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  field += '"';
  return field;
}

}  // namespace

std::string csvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  return quoted("", text);
}

std::string csvTextCell(std::string_view text) {
  const bool formula_like =
      !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
  if (!formula_like || isPlainNumber(text)) return csvField(text);
  return quoted("'", text);
}

bool isPlainNumber(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) ++digits;
  if (i < text.size() && text[i] == '.')
    for (++i; i < text.size() && isDigit(text[i]); ++i) ++digits;
  // One count covers both sides of the point, so "5." and ".5" pass while "-" and "." fail.
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  // Leftover characters mean it is no number: "-3 dB" stops at index 2 of 5, so csvTextCell guards
  // it.
  return i == text.size();
}

}  // namespace choice
