// Component solve driver: visits the components in order, reports one-vertex
// components, hands the others to a solver and derives the weights.
#include <algorithm>
#include <iostream>
#include <set>
#include <vector>

#include "model/display.h"
#include "model/flow.h"
#include "model/stop.h"
#include "solve/ordered_lookup.h"

void Flow::solve(bool laplace) {
  if (!flowloaded_["topology"]) {
    std::cout << "No topology ... \n";
    choice::stopRun();
  }
  setComponentArcs();
  for (int c = 1; c <= ncomp_; ++c) {
    const std::set<int>& vertices = components_[c];
    if (vertices.size() == 1) {
      std::cout << " Component_" << c << " is isolated: "
                << "{" << sjoin(vertices, ',') << "}\n";
    } else if (isComplete(c)) {
      solve_complete(c);
    } else if (laplace) {
      solve_laplace(c);
    } else {
      solve_cycle(c);
    }
  }
  for (const auto& comp : comp_potential_) storeByVertexIndex(comp.second, nodeidx_, potential_);
  makeWeight();
}

void Flow::setComponentArcs() {
  // Components are disjoint, so one vertex -> component table sorts every arc
  // into the one component that holds both its ends, in ascending arc order.
  comp_arcs_.clear();
  int top = -1;
  for (const auto& comp : components_) {
    comp_arcs_[comp.first];
    if (!comp.second.empty()) top = std::max(top, *comp.second.rbegin());
  }
  std::vector<int> owner(static_cast<std::size_t>(top + 1), 0);
  std::vector<bool> owned(owner.size(), false);
  comp_pos_.assign(owner.size(), -1);
  for (const auto& comp : components_) {
    int k = 0;
    for (int v : comp.second) {
      if (v < 0) continue;
      owner[v] = comp.first;
      owned[v] = true;
      comp_pos_[v] = k++;
    }
  }
  const std::size_t arcs = std::min<std::size_t>(
      enum_, std::min(idxin_.size(), idxout_.size()));
  for (std::size_t i = 0; i < arcs; ++i) {
    const int h = idxin_[i];
    const int t = idxout_[i];
    if (h < 0 || t < 0 || h > top || t > top) continue;
    if (owned[h] && owned[t] && owner[h] == owner[t])
      comp_arcs_[owner[h]].push_back(static_cast<int>(i));
  }
  comp_arcs_set_ = true;
}
