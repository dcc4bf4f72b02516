// Text utilities of the project reader: quorvelS wraps one string and offers
// splitting, key/value and arc parsing and a brace check; the free functions
// edit strings in place or parse small notations.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "base/text_pieces.h"

namespace choice {

class quorvelS {
 public:
  explicit quorvelS(std::string text);

  std::string tostring() const { return text_; }
  // Writes the text and a newline to standard output.
  void print() const;
  // Non-overlapping occurrences of sub; 0 for an empty sub.
  int countSubstring(const std::string& sub) const;
  // Throws a const char* message when the counts of '{' and '}' differ or
  // there is no '{' at all. Only the counts matter: "}{" passes.
  void checkParentheses() const;
  // Removes every ch in place and returns a copy of the edited text.
  quorvelS removeChar(char ch);
  // Cuts the text at every ch and leaves it empty: "a;;b" -> a, "", b;
  // "a;b;" -> a, b; ";a" -> "", a; "" -> nothing. Pieces keep their blanks.
  std::vector<std::string> split(char ch);
  // "key : {value}" -> (key, value) with white space and braces removed; the
  // value of the key "flowname" keeps single inner blanks instead. Without a
  // ':' key and value are both the whole text. The text is unchanged.
  std::pair<std::string, std::string> keyvalue_pair() const;
  // "(A,B):3.5" -> (A, B, 3.5). A text without the two names or whose value
  // does not begin with a number prints a message and ends the run.
  std::tuple<std::string, std::string, double> makearc() const;

 private:
  std::string text_;
};

void remove_char(std::string& s, const unsigned char& ch);
// remove_char for each character of chars, in order.
void remove_chars(std::string& s, std::string chars);
// Removes every white-space character (blank, \t, \n, \v, \f, \r).
void remove_space(std::string& s);
// Tabs, vertical tabs and line feeds become blanks, runs of blanks one blank,
// leading and trailing blanks go. Carriage returns and form feeds stay.
void reduce_space(std::string& s);
// Remove leading / trailing occurrences of ch.
void remove_first_char(std::string& s, char& ch);
void remove_last_char(std::string& s, char& ch);
// Remove leading / trailing characters as long as they occur in chars.
void remove_first_chars(std::string& s, std::string chars);
void remove_last_chars(std::string& s, std::string chars);
bool testCharInString(std::string s, char ch);
std::string& ltrim(std::string& s, const std::string& chars);
std::string& rtrim(std::string& s, const std::string& chars);
std::string& trim(std::string& s, const std::string& chars);
// "3.12" -> (3, 12); no '.' -> (0, 0). A name whose two pieces around the
// first '.' do not both begin with an integer ("5.", "A.x", ".5") also gives
// (0, 0), so that callers labelling vertex names never fail on one.
std::pair<int, int> splitPosition(std::string s);
// "2,5" or "2-5" -> (2, 5): exactly one character that is neither letter nor
// digit separates two numbers. Anything else prints a message and ends the
// run.
std::pair<double, double> string2range(std::string s);
// The values stored under key, in the multimap's order; empty when absent.
std::vector<std::string> getKeyValues(std::multimap<std::string, std::string> m, std::string key);

// quorvelS(text).keyvalue_pair() without copying text.
std::pair<std::string, std::string> keyValuePair(const std::string& text);
// The same into keyvalue, whose strings keep their room from one call to
// the next: a loop over many statements allocates nothing after the first.
void keyValuePair(const std::string& text, std::pair<std::string, std::string>& keyvalue);

}  // namespace choice
