// One-line printed forms of sequences: "{a,b}" (cprint), "a,b" (sjoin) and
// "[a,b]\n" (the stream operators).
#pragma once

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/stop.h"

namespace choice {

// Writes "{", the elements separated by sep, "}" to standard output.
template <typename Container>
void cprint(const Container& c, const char* sep) {
  libraryOut() << "{";
  bool first = true;
  for (const auto& x : c) {
    if (!first) libraryOut() << sep;
    libraryOut() << x;
    first = false;
  }
  libraryOut() << "}";
}

// The elements in iteration order with sep between neighbours.
template <typename Container>
std::string sjoin(const Container& c, char sep) {
  std::ostringstream out;
  bool first = true;
  for (const auto& x : c) {
    if (!first) out << sep;
    out << x;
    first = false;
  }
  return out.str();
}

// The forms above for the long lists of an edge list, written in bulk rather
// than element by element through the stream; same text.
void cprint(const std::vector<int>& c, const char* sep);
void cprint(const std::vector<double>& c, const char* sep);
std::string sjoin(const std::vector<std::string>& c, char sep);

std::ostream& operator<<(std::ostream& out, const std::vector<double>& v);
std::ostream& operator<<(std::ostream& out, const std::vector<std::string>& v);

}  // namespace choice
