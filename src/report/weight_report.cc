// Weight and potential reports: one block per component with its vertex
// lines and inconsistency lines, and the vertex listing.
#include <algorithm>
#include <cstddef>
#include <iomanip>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/flow.h"
#include "report/component_report.h"
#include "report/map_print.h"

namespace choice {

void Flow::printWeight(std::string title, bool sort, bool /*flag*/, int a, int b) {
  if (!title.empty()) std::cout << title << '\n';
  const BlockLayout layout{sort, sort ? a : b, sort ? b : 8, b - 2};
  // One component's (name, weight) pairs at a time, in name order.
  std::vector<std::pair<std::string_view, double>> weights;
  // Each component's labels are made just before its block is written, so
  // that the labels of one component at a time are held. Two names with one
  // label: the first in name order stays.
  std::map<std::string, double> labels;
  const auto writeBlock = [&](int c) {
    // Names without a '.' are their own labels: then the weights are
    // written as they are.
    const bool named = std::none_of(weights.begin(), weights.end(), [](const auto& entry) {
      return entry.first.find('.') != std::string_view::npos;
    });
    if (named) {
      writeComponentBlock(std::cout, c, "W", weights, inc_idx_[c], componentSize(c), layout,
                          inc_unit_);
      return;
    }
    labels.clear();
    for (const auto& [name, weight] : weights)
      labels.emplace(weightLabel(std::string(name)), weight);
    writeComponentBlock(std::cout, c, "W", labels, inc_idx_[c], componentSize(c), layout,
                        inc_unit_);
  };
  if (weights_pending_ && comp_weight_.empty()) {
    // Every component to write is one of comp_potential_, whose names the
    // pending weights follow.
    std::size_t k = 0;
    for (const auto& [c, potentials] : comp_potential_) {
      weights.clear();
      for (const auto& entry : potentials)
        weights.emplace_back(entry.first, pending_comp_weight_[k++]);
      writeBlock(c);
    }
  } else {
    fillWeights();
    for (const auto& [c, byName] : comp_weight_) {
      weights.assign(byName.begin(), byName.end());
      writeBlock(c);
    }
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
    // Differs also when either end is not a number.
    if (xrange_.first != xrange_.second) affineMapTransform(comp.second, xrange_);
    BlockLayout layout{sort, a, b, b - 2};
    writeComponentBlock(std::cout, comp.first, "X", comp.second, inc_idx_[comp.first],
                        componentSize(comp.first), layout, inc_unit_);
  }
  std::cout << '\n';
}

void Flow::printInconsistency(int c, int w) {
  writeInconsistency(std::cout, inc_idx_[c], componentSize(c), w, inc_unit_);
}

void Flow::showInconsistency() {
  std::cout << std::setw(8) << "inc:"
            << ":" << '\n';
  for (const auto& entry : inc_idx_)
    std::cout << std::setw(8) << entry.first << " -> " << entry.second << "\n";
}

void Flow::printVertices() {
  for (const std::string& name : nodes_) std::cout << nodeidx_[name] << "." << name << ", ";
  std::cout << '\n';
}

}  // namespace choice
