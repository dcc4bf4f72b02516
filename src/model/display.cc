// Printed forms of an edge list and of sequences.
#include "model/display.h"

#include <iomanip>
#include <iostream>

#include "model/edgelist.h"

std::ostream& operator<<(std::ostream& out, const std::vector<double>& v) {
  return out << "[" << sjoin(v, ',') << "]\n";
}

std::ostream& operator<<(std::ostream& out, const std::vector<std::string>& v) {
  return out << "[" << sjoin(v, ',') << "]\n";
}

void Edgelist::showEdgelist(bool source, int w) {
  makePositive();
  const std::vector<double> values = source ? df_source_ : df_;
  std::cout << std::setw(w + 6) << "  Showing edgelist: (" << name_ << "): \n";
  if (!nodes_.empty()) {
    std::cout << std::setw(w) << "    names: " << "{" << sjoin(nodes_, ',') << "}"
              << " (size: " << nodes_.size() << ")\n";
  }
  if (nnum_ != 0) {
    std::cout << std::setw(w) << "    idxin: ";
    cprint(idxin_, ",");
    std::cout << " (size: " << idxin_.size() << ")\n";
    std::cout << std::setw(w) << "   idxout: ";
    cprint(idxout_, ",");
    std::cout << "\n" << std::setw(w) << "       df: ";
    cprint(values, ",");
  } else {
    std::cout << std::setw(w) << "    edges: {}";
  }
  std::cout << "\n\n";
}

void Edgelist::showEdges(bool source, int w) {
  const std::vector<double> values = source ? df_source_ : df_;
  std::cout << std::setw(w + 6) << "  Showing edges: (" << name_ << ")\n";
  std::cout << std::setw(w) << "    idxin: ";
  cprint(idxin_, ",");
  std::cout << " (size: " << idxin_.size() << ")\n";
  std::cout << std::setw(w) << "   idxout: ";
  cprint(idxout_, ",");
  std::cout << "\n" << std::setw(w) << "       df: ";
  cprint(values, ",");
  std::cout << "\n";
}
