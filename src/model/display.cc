// Printed forms of an edge list and of sequences.
#include "model/display.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <locale>
#include <memory>
#include <string>
#include <vector>

#include "model/edgelist.h"

namespace choice {

namespace {

// Whether the stream writes numbers in its untouched default format:
// decimal integers, doubles in general notation with 6 significant digits,
// no field width, the classic locale. Only then is the bulk form below the
// same text.
bool defaultFormat(const std::ostream& out) {
  return out.flags() == (std::ios_base::skipws | std::ios_base::dec) &&
         out.precision() == 6 && out.width() == 0 && out.getloc() == std::locale::classic();
}

// Writes the elements of c with sep after every one but the last, each
// formatted by put into a buffer that goes to standard output in large
// pieces. put(x, p) writes x at p and returns the end.
template <typename T, typename Put>
void bulkPrint(const std::vector<T>& c, const char* sep, Put put) {
  constexpr std::size_t kChunk = 1 << 16;
  constexpr std::size_t kLongest = 64;  // an int or a double in general form
  const std::size_t seplen = std::strlen(sep);
  // Room for the whole list when it is short, for one chunk otherwise; not
  // filled beforehand, as every byte sent is written first.
  const std::size_t room =
      std::min(kChunk, c.size() * (kLongest + seplen)) + kLongest + seplen;
  const std::unique_ptr<char[]> buffer(new char[room]);
  char* const begin = buffer.get();
  char* p = begin;
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (i > 0) {
      std::memcpy(p, sep, seplen);
      p += seplen;
    }
    p = put(c[i], p);
    if (static_cast<std::size_t>(p - begin) >= kChunk) {
      std::cout.write(begin, p - begin);
      p = begin;
    }
  }
  std::cout.write(begin, p - begin);
}

}  // namespace

void cprint(const std::vector<int>& c, const char* sep) {
  if (!defaultFormat(std::cout)) return cprint<std::vector<int>>(c, sep);
  std::cout << "{";
  bulkPrint(c, sep, [](int x, char* p) { return std::to_chars(p, p + 16, x).ptr; });
  std::cout << "}";
}

void cprint(const std::vector<double>& c, const char* sep) {
  if (!defaultFormat(std::cout)) return cprint<std::vector<double>>(c, sep);
  std::cout << "{";
  // The general form with 6 significant digits is printf's "%.6g", which is
  // what the stream writes: 0.63093, 1e+06, -nan, inf.
  bulkPrint(c, sep, [](double x, char* p) {
    return std::to_chars(p, p + 64, x, std::chars_format::general, 6).ptr;
  });
  std::cout << "}";
}

std::string sjoin(const std::vector<std::string>& c, char sep) {
  std::size_t size = c.empty() ? 0 : c.size() - 1;
  for (const std::string& s : c) size += s.size();
  std::string out;
  out.reserve(size);
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (i > 0) out += sep;
    out += c[i];
  }
  return out;
}

std::ostream& operator<<(std::ostream& out, const std::vector<double>& v) {
  return out << "[" << sjoin(v, ',') << "]\n";
}

std::ostream& operator<<(std::ostream& out, const std::vector<std::string>& v) {
  return out << "[" << sjoin(v, ',') << "]\n";
}

namespace {

// The heads with their count, the tails and the flows, one labelled line
// each; no line end after the flows.
void printArcArrays(const std::vector<int>& heads, const std::vector<int>& tails,
                    const std::vector<double>& flows, int w) {
  std::cout << std::setw(w) << "    idxin: ";
  cprint(heads, ",");
  std::cout << " (size: " << heads.size() << ")\n";
  std::cout << std::setw(w) << "   idxout: ";
  cprint(tails, ",");
  std::cout << "\n" << std::setw(w) << "       df: ";
  cprint(flows, ",");
}

}  // namespace

void Edgelist::showEdgelist(bool source, int w) {
  makePositive();
  const std::vector<double>& values = source ? df_source_ : df_;
  std::cout << std::setw(w + 6) << "  Showing edgelist: (" << name_ << "): \n";
  if (!nodes_.empty()) {
    std::cout << std::setw(w) << "    names: " << "{" << sjoin(nodes_, ',') << "}"
              << " (size: " << nodes_.size() << ")\n";
  }
  if (nnum_ != 0) {
    printArcArrays(idxin_, idxout_, values, w);
  } else {
    std::cout << std::setw(w) << "    edges: {}";
  }
  std::cout << "\n\n";
}

void Edgelist::showEdges(bool source, int w) {
  const std::vector<double> values = source ? df_source_ : df_;
  std::cout << std::setw(w + 6) << "  Showing edges: (" << name_ << ")\n";
  printArcArrays(idxin_, idxout_, values, w);
  std::cout << "\n";
}

}  // namespace choice
