// Text utilities of the project reader.
#include "input/text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "base/stop.h"
#include "base/text_pieces.h"

namespace choice {

namespace {

// White space of the "C" locale, the one the program runs in: blank, \t,
// \n, \v, \f, \r. Written out, because it is asked for every character of a
// project file.
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

quorvelS::quorvelS(std::string text) : text_(std::move(text)) {}

void quorvelS::print() const { libraryOut() << text_ << '\n'; }

int quorvelS::countSubstring(const std::string& sub) const {
  if (sub.empty()) return 0;
  int count = 0;
  for (std::size_t p = text_.find(sub); p != std::string::npos; p = text_.find(sub, p + sub.size()))
    ++count;
  return count;
}

void quorvelS::checkParentheses() const {
  const int open = countSubstring("{");
  const int close = countSubstring("}");
  if (open != close) throw " Parentheses '{}' are not balanced";
  if (open == 0) throw " Parentheses '{}' should be present";
}

quorvelS quorvelS::removeChar(char ch) {
  text_.erase(std::remove(text_.begin(), text_.end(), ch), text_.end());
  return quorvelS(text_);
}

std::vector<std::string> quorvelS::split(char ch) {
  std::vector<std::string_view> views;
  views.reserve(countPieces(text_, ch));
  splitViews(text_, ch, views);
  std::vector<std::string> pieces(views.begin(), views.end());
  text_.clear();
  return pieces;
}

std::pair<std::string, std::string> quorvelS::keyvalue_pair() const { return keyValuePair(text_); }

std::pair<std::string, std::string> keyValuePair(const std::string& text) {
  std::pair<std::string, std::string> keyvalue;
  keyValuePair(text, keyvalue);
  return keyvalue;
}

void keyValuePair(const std::string& text, std::pair<std::string, std::string>& keyvalue) {
  // The key is what precedes the first ':', the value what follows it;
  // both without white space, the value without braces too.
  const std::size_t p = text.find(':');
  const std::size_t keyEnd = (p == std::string::npos) ? text.size() : p;
  const std::size_t valueStart = (p == std::string::npos) ? 0 : p + 1;
  // Each side is copied whole and the characters it drops removed in place:
  // one pass, rather than a push_back per character.
  const auto keep = [&text](std::size_t from, std::size_t to, std::string& out, auto dropped) {
    out.assign(text, from, to - from);
    out.erase(std::remove_if(out.begin(), out.end(), dropped), out.end());
  };
  auto& [key, value] = keyvalue;
  keep(0, keyEnd, key, [](char c) { return isSpace(c); });
  if (key == "flowname") {
    value.assign(text, valueStart);
    reduce_space(value);
    remove_char(value, '{');
    remove_char(value, '}');
  } else {
    keep(valueStart, text.size(), value, [](char c) { return isSpace(c) || c == '{' || c == '}'; });
  }
}

std::tuple<std::string, std::string, double> quorvelS::makearc() const {
  auto fail = [this]() {
    libraryOut() << "  invalid arc: " << text_ << "\n"
                 << "      should be: (A,B):3.5\n";
    choice::stopRun();
  };
  std::vector<std::string> sides = quorvelS(text_).split(':');
  if (sides.size() < 2) fail();
  std::vector<std::string> names = quorvelS(sides[0]).split(',');
  if (names.size() < 2) fail();
  double value = 0.0;
  if (parseNumber(sides[1], value) != NumberStatus::kOk) fail();
  remove_char(names[0], '(');
  remove_char(names[1], ')');
  return {names[0], names[1], value};
}

void remove_char(std::string& s, const unsigned char& ch) { removeAll(s, static_cast<char>(ch)); }

void remove_chars(std::string& s, std::string chars) {
  for (char c : chars) remove_char(s, static_cast<unsigned char>(c));
}

void remove_space(std::string& s) { s.erase(std::remove_if(s.begin(), s.end(), isSpace), s.end()); }

void reduce_space(std::string& s) {
  // Written as one pass rather than with regular expressions: the result is
  // that of replacing "[\t\v\n]" by " ", then "[ ]+" by " ", then trimming
  // blanks, but a regex engine recurses per repeated character and a long
  // run of blanks in a project file must not exhaust the stack.
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == '\t' || c == '\v' || c == '\n') c = ' ';
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(c);
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  s = std::move(out);
}

void remove_first_char(std::string& s, char& ch) {
  const std::size_t p = s.find_first_not_of(ch);
  s.erase(0, p == std::string::npos ? s.size() : p);
}

void remove_last_char(std::string& s, char& ch) {
  const std::size_t p = s.find_last_not_of(ch);
  s.erase(p == std::string::npos ? 0 : p + 1);
}

void remove_first_chars(std::string& s, std::string chars) { ltrim(s, chars); }

void remove_last_chars(std::string& s, std::string chars) { rtrim(s, chars); }

bool testCharInString(std::string s, char ch) { return s.find(ch) != std::string::npos; }

std::string& ltrim(std::string& s, const std::string& chars) {
  const std::size_t p = s.find_first_not_of(chars);
  s.erase(0, p == std::string::npos ? s.size() : p);
  return s;
}

std::string& rtrim(std::string& s, const std::string& chars) {
  const std::size_t p = s.find_last_not_of(chars);
  s.erase(p == std::string::npos ? 0 : p + 1);
  return s;
}

std::string& trim(std::string& s, const std::string& chars) {
  return ltrim(rtrim(s, chars), chars);
}

std::pair<int, int> splitPosition(std::string s) {
  if (s.find('.') == std::string::npos) return {0, 0};
  const std::vector<std::string> pieces = quorvelS(s).split('.');
  int first = 0;
  int second = 0;
  if (pieces.size() < 2 || !parseInt(pieces[0], first) || !parseInt(pieces[1], second))
    return {0, 0};
  return {first, second};
}

std::pair<double, double> string2range(std::string s) {
  auto fail = [&s]() {
    libraryOut() << "  invalid range: " << s << "\n"
                 << "      should be: 2,5 or 2-5\n";
    choice::stopRun();
  };
  int separators = 0;
  char separator = 0;
  for (char c : s) {
    if (!std::isalnum(static_cast<unsigned char>(c))) {
      ++separators;
      separator = c;
    }
  }
  if (separators != 1) fail();
  const std::vector<std::string> pieces = quorvelS(s).split(separator);
  if (pieces.size() != 2) fail();
  // The pieces hold letters and digits only; a piece that is empty or starts
  // with a letter has no number.
  double first = 0.0;
  double second = 0.0;
  if (parseNumber(pieces[0], first) != NumberStatus::kOk ||
      parseNumber(pieces[1], second) != NumberStatus::kOk)
    fail();
  return {first, second};
}

std::vector<std::string> getKeyValues(std::multimap<std::string, std::string> m, std::string key) {
  std::vector<std::string> values;
  const auto range = m.equal_range(key);
  for (auto it = range.first; it != range.second; ++it) values.push_back(it->second);
  return values;
}

}  // namespace choice
