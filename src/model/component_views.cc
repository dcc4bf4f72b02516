// The components of a flow as ComponentView values.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "base/ordered_lookup.h"
#include "model/flow.h"

namespace choice {

void Flow::setComponentViews() {
  // Components are disjoint, so one vertex -> component table sorts every arc
  // into the one component that holds both its ends, in ascending arc order.
  views_.clear();
  int top = -1;
  for (const auto& comp : components_) {
    if (!comp.second.empty()) top = std::max(top, *comp.second.rbegin());
  }
  std::vector<int> owner(static_cast<std::size_t>(top + 1), 0);
  std::vector<bool> owned(owner.size(), false);
  std::vector<int> local(owner.size(), -1);
  auto name = nodename_.begin();
  for (const auto& comp : components_) {
    ComponentView& view = views_[comp.first];
    view.component = comp.first;
    view.vertices.reserve(comp.second.size());
    view.names.reserve(comp.second.size());
    int k = 0;
    for (int v : comp.second) {
      if (v < 0) continue;
      owner[v] = comp.first;
      owned[v] = true;
      local[v] = k++;
      view.vertices.push_back(v);
      name = seekOrInsert(nodename_, name, v);
      view.names.push_back(name->second);
    }
  }
  const std::size_t arcs = std::min<std::size_t>(enum_, std::min(idxin_.size(), idxout_.size()));
  auto view = views_.end();
  for (std::size_t i = 0; i < arcs; ++i) {
    const int h = idxin_[i];
    const int t = idxout_[i];
    if (h < 0 || t < 0 || h > top || t > top) continue;
    if (!owned[h] || !owned[t] || owner[h] != owner[t]) continue;
    if (view == views_.end() || view->first != owner[h]) view = views_.find(owner[h]);
    view->second.arcs.push_back({local[t], local[h], df_[i], static_cast<int>(i)});
  }
  views_set_ = true;
}

const ComponentView& Flow::componentView(int c) {
  if (!views_set_) setComponentViews();
  static const ComponentView kNone;
  const auto found = views_.find(c);
  return found == views_.end() ? kNone : found->second;
}

}  // namespace choice
