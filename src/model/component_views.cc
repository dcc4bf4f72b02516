// The components of a flow as ComponentView values.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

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
  // Per vertex: its component as the position of its view in views (the
  // views of a map stay where they are), -1 for none, and its local index.
  std::vector<ComponentView*> views;
  views.reserve(components_.size());
  std::vector<int> owner(static_cast<std::size_t>(top + 1), -1);
  std::vector<int> local(owner.size(), -1);
  // The name of every vertex up to top, read in one walk over nodename_;
  // a vertex without one gets the empty name, entered as nodename_[v] would.
  std::vector<const std::string*> nameOf(owner.size(), nullptr);
  for (auto at = nodename_.begin(); at != nodename_.end() && at->first <= top; ++at)
    if (at->first >= 0) nameOf[static_cast<std::size_t>(at->first)] = &at->second;
  for (const auto& comp : components_) {
    ComponentView& view = views_[comp.first];
    view.component = comp.first;
    view.vertices.reserve(comp.second.size());
    view.names.reserve(comp.second.size());
    int k = 0;
    for (int v : comp.second) {
      if (v < 0) continue;
      owner[v] = static_cast<int>(views.size());
      local[v] = k++;
      view.vertices.push_back(v);
      if (nameOf[v] == nullptr) nameOf[v] = &nodename_[v];
      view.names.push_back(*nameOf[v]);
    }
    views.push_back(&view);
  }
  // The position of the view an arc belongs to, -1 for none.
  const std::size_t arcs = std::min<std::size_t>(enum_, std::min(idxin_.size(), idxout_.size()));
  const auto viewOf = [&](std::size_t i) {
    const int h = idxin_[i];
    const int t = idxout_[i];
    if (h < 0 || t < 0 || h > top || t > top || owner[h] != owner[t]) return -1;
    return owner[h];
  };
  // The arcs of every view counted first, so that each is allocated once.
  std::vector<std::size_t> count(views.size(), 0);
  for (std::size_t i = 0; i < arcs; ++i) {
    const int c = viewOf(i);
    if (c >= 0) ++count[static_cast<std::size_t>(c)];
  }
  for (std::size_t c = 0; c < views.size(); ++c) views[c]->arcs.reserve(count[c]);
  for (std::size_t i = 0; i < arcs; ++i) {
    const int c = viewOf(i);
    if (c < 0) continue;
    views[static_cast<std::size_t>(c)]->arcs.push_back(
        {local[idxout_[i]], local[idxin_[i]], df_[i], static_cast<int>(i)});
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
