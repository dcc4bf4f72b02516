// Weight and potential reports: one block per component with its vertex
// lines and inconsistency lines, and the vertex listing.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

#include "model/flow.h"
#include "report/map_print.h"

namespace {

// Reads a signed decimal int the way the position notation does: leading
// white space skipped, trailing characters ignored. False when the text does
// not start with a number or the number does not fit an int.
bool readInt(const std::string& text, long& value) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  value = std::strtol(begin, &end, 10);
  return end != begin && errno == 0 && value >= INT32_MIN && value <= INT32_MAX;
}

// The weight report's label: a name written as a position p.q (two integers
// joined by a point, the first two pieces of the name split at '.') gets
// "(q-1)" appended, so 3.2 reads 3.2(1) and 2.5 reads 2.5(4). A name without
// a point, the position 0.0, and a name whose pieces are not two integers
// (A.x, 5., .5) keep the name itself.
std::string weightLabel(const std::string& name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) return name;
  const std::size_t next = name.find('.', dot + 1);
  const std::string first = name.substr(0, dot);
  const std::string second =
      name.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1);
  long p = 0;
  long q = 0;
  if (!readInt(first, p) || !readInt(second, q)) return name;
  if (p == 0 && q == 0) return name;
  return name + "(" + std::to_string(static_cast<std::int64_t>(q) - 1) + ")";
}

}  // namespace

void Flow::printWeight(std::string title, bool sort, bool /*flag*/, int a, int b) {
  if (!title.empty()) std::cout << title << '\n';
  // Two names with one label: the first in name order stays.
  std::map<int, std::map<std::string, double>> labelled;
  for (const auto& comp : comp_weight_) {
    std::map<std::string, double>& labels = labelled[comp.first];
    for (const auto& entry : comp.second) labels.emplace(weightLabel(entry.first), entry.second);
  }
  for (const auto& comp : labelled) {
    const std::string heading = "Comp_" + std::to_string(comp.first) + " (node -> W)";
    if (sort)
      showSortedMap(comp.second, heading, a, b);
    else
      showMap(comp.second, heading, b, 8);
    printInconsistency(comp.first, b - 2);
  }
  std::cout << "\n";
}

void Flow::printPotential(std::string title, bool sort, bool /*flag*/, int a, int b) {
  if (!title.empty()) std::cout << title << '\n';
  std::map<int, std::map<std::string, double>> labelled;
  for (const auto& comp : comp_potential_) {
    std::map<std::string, double>& labels = labelled[comp.first];
    for (const auto& entry : comp.second) {
      const std::string label = entry.first + "(" + std::to_string(nodeidx_[entry.first]) + ")";
      labels.emplace(label, entry.second);
    }
  }
  for (auto& comp : labelled) {
    const std::string heading = "Comp_" + std::to_string(comp.first) + " (node -> X)";
    // Differs also when either end is not a number.
    if (xrange_.first != xrange_.second) affineMapTransform(comp.second, xrange_);
    if (sort)
      showSortedMap(comp.second, heading, a, b);
    else
      showMap(comp.second, heading, a, b);
    printInconsistency(comp.first, b - 2);
  }
  std::cout << '\n';
}

void Flow::printVertices() {
  for (const std::string& name : nodes_) std::cout << nodeidx_[name] << "." << name << ", ";
  std::cout << '\n';
}
