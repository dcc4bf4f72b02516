// Weight and potential reports: one block per component with its vertex
// lines and inconsistency lines, and the vertex listing.
#include <iomanip>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "base/stop.h"
#include "model/flow.h"
#include "report/component_report.h"
#include "report/map_print.h"

namespace choice {

namespace {

// Every component's potentials under the labels name(index), the index the
// name's in nodeidx (a name not there is entered with index 0).
std::map<int, std::map<std::string, double>> indexLabels(
    const std::map<int, std::map<std::string, double>>& byComponent,
    std::map<std::string, int>& nodeidx) {
  std::map<int, std::map<std::string, double>> labelled;
  for (const auto& [c, potentials] : byComponent) {
    std::map<std::string, double>& labels = labelled[c];
    for (const auto& [name, x] : potentials)
      labels.emplace(name + "(" + std::to_string(nodeidx[name]) + ")", x);
  }
  return labelled;
}

}  // namespace

void Flow::printWeight(std::string title, bool sort, bool /*flag*/, int a, int b) {
  printWeight(libraryOut(), title, sort, a, b);
}

void Flow::printWeight(std::ostream& out, const std::string& title, bool sort, int a, int b) {
  std::vector<const ComponentResult*> results;
  results.reserve(results_.size());
  for (const auto& entry : results_) results.push_back(&entry.second);
  writeWeightReport(out, results, title, sort, a, b);
}

void Flow::printPotential(std::string title, bool sort, bool /*flag*/, int a, int b) {
  printPotential(libraryOut(), title, sort, a, b);
}

void Flow::printPotential(std::ostream& out, const std::string& title, bool sort, int a, int b) {
  if (!title.empty()) out << title << '\n';
  fillResultMaps();
  for (auto& [c, labels] : indexLabels(comp_potential_, nodeidx_)) {
    // Differs also when either end is not a number.
    if (xrange_.first != xrange_.second) affineMapTransform(labels, xrange_);
    const BlockLayout layout{sort, a, b, b - 2};
    writeComponentBlock(out, c, "X", labels, inc_idx_[c], componentSize(c), layout, inc_unit_);
  }
  out << '\n';
}

void Flow::printInconsistency(int c, int w) { printInconsistency(libraryOut(), c, w); }

void Flow::printInconsistency(std::ostream& out, int c, int w) {
  writeInconsistency(out, inc_idx_[c], componentSize(c), w, inc_unit_);
}

void Flow::showInconsistency() { showInconsistency(libraryOut()); }

void Flow::showInconsistency(std::ostream& out) {
  out << std::setw(8) << "inc:"
      << ":" << '\n';
  for (const auto& entry : inc_idx_)
    out << std::setw(8) << entry.first << " -> " << entry.second << "\n";
}

void Flow::printVertices() { printVertices(libraryOut()); }

void Flow::printVertices(std::ostream& out) {
  for (const std::string& name : nodes_) out << nodeidx_[name] << "." << name << ", ";
  out << '\n';
}

}  // namespace choice
