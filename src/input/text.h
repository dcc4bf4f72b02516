// Text utilities of the project reader: quorvelS wraps one string and offers
// splitting, key/value and arc parsing and a brace check; the free functions
// edit strings in place or parse small notations.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

class quorvelS {
 public:
  explicit quorvelS(std::string text);

  std::string tostring() const { return text_; }
  void print() const;
  // Non-overlapping occurrences of sub; 0 for an empty sub.
  int countSubstring(const std::string& sub) const;
  // Throws a const char* message when '{' and '}' counts differ or no '{'.
  void checkParentheses() const;
  // Removes every ch in place and returns a copy of the edited text.
  quorvelS removeChar(char ch);
  // Cuts the text at every ch and leaves it empty: "a;;b" -> a, "", b;
  // "a;b;" -> a, b; "" -> nothing.
  std::vector<std::string> split(char ch);
  // "key : {value}" -> (key, value) without white space and braces; the value
  // of "flowname" keeps single inner blanks.
  std::pair<std::string, std::string> keyvalue_pair() const;
  // "(A,B):3.5" -> (A, B, 3.5).
  std::tuple<std::string, std::string, double> makearc() const;

 private:
  std::string text_;
};

void remove_char(std::string& s, const unsigned char& ch);
void remove_chars(std::string& s, std::string chars);
void remove_space(std::string& s);
// Tabs, vertical tabs and line feeds become blanks, runs of blanks one blank,
// leading and trailing blanks go.
void reduce_space(std::string& s);
void remove_first_char(std::string& s, char& ch);
void remove_last_char(std::string& s, char& ch);
void remove_first_chars(std::string& s, std::string chars);
void remove_last_chars(std::string& s, std::string chars);
bool testCharInString(std::string s, char ch);
std::string& ltrim(std::string& s, const std::string& chars);
std::string& rtrim(std::string& s, const std::string& chars);
std::string& trim(std::string& s, const std::string& chars);
// "3.12" -> (3, 12); no '.' -> (0, 0).
std::pair<int, int> splitPosition(std::string s);
// "2,5" or "2-5" -> (2, 5); anything else ends the run with a message.
std::pair<double, double> string2range(std::string s);
std::vector<std::string> getKeyValues(std::multimap<std::string, std::string> m,
                                      std::string key);
