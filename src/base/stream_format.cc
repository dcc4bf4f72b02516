#include "base/stream_format.h"

#include <charconv>
#include <ios>
#include <locale>

namespace choice {

bool defaultFormat(const std::ostream& out) {
  return out.flags() == (std::ios_base::skipws | std::ios_base::dec) && out.precision() == 6 &&
         out.width() == 0 && out.fill() == ' ' && out.getloc() == std::locale::classic();
}

char* putGeneral(double x, char* p) {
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

void ValueLines::add(const std::string& key, double value) {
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
