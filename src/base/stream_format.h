// Writing numbers in bulk as a stream in its default format writes them.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace choice {

// Whether out writes numbers in its untouched default format: decimal
// integers, doubles in general notation with 6 significant digits, no
// field width, blanks to fill, the classic locale. Only then do the forms
// below give the stream's own text.
bool defaultFormat(const std::ostream& out);

// The longest text putGeneral writes.
constexpr std::size_t kLongestGeneral = 64;

// Writes x at p as such a stream writes a double (printf's "%.6g": 0.63093,
// 1e+06, -nan, inf) and returns the end; p has room for kLongestGeneral
// characters.
char* putGeneral(double x, char* p);

// Appends text right-aligned in `width` columns, as `out << std::setw(width)
// << text` writes it when out has its default format.
void appendPadded(std::string& line, std::string_view text, int width);
// Appends x as putGeneral writes it.
void appendGeneral(std::string& line, double x);

// Lines "key -> value", the key right-aligned in `width` columns, as
// `out << std::setw(width) << key << " -> " << value << '\n'` writes them
// when out has its default format, gathered and written in large pieces.
class ValueLines {
 public:
  ValueLines(std::ostream& out, int width) : out_(out), width_(width) {}
  ~ValueLines() { flush(); }
  ValueLines(const ValueLines&) = delete;
  ValueLines& operator=(const ValueLines&) = delete;

  void add(std::string_view key, double value);
  // Writes what is gathered (also done when the lines are destroyed).
  void flush();

 private:
  std::ostream& out_;
  int width_;
  std::string text_;
};

}  // namespace choice
