// Values of many components stored by vertex index, and the potentials
// entered on first use.
#include <algorithm>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/ordered_lookup.h"
#include "model/flow.h"

namespace choice {

namespace {

// Components up to this size are matched against their views; a larger one
// is walked in name order, which steps through nodeidx_ forward.
constexpr int kMatchedUpTo = 64;

}  // namespace

std::vector<std::pair<int, double>> Flow::valuesByVertexIndex(
    const std::map<int, std::map<std::string, double>>& byComponent) {
  // nodeidx_[name] for every name of a component is, where the name is its
  // vertex's own (the vertex the name leads back to), that vertex; a search
  // of nodeidx_ per name costs the most where many small components
  // interleave. A vertex owns its name when nodeidx_ leads from
  // nodename_[v] to v: found in one walk over each map.
  std::vector<const std::string*> nameOf;
  for (const auto& [v, name] : nodename_) {
    if (v < 0) continue;
    if (static_cast<std::size_t>(v) >= nameOf.size()) nameOf.resize(static_cast<std::size_t>(v) + 1);
    nameOf[static_cast<std::size_t>(v)] = &name;
  }
  std::vector<char> owns(nameOf.size(), 0);
  for (const auto& [name, v] : nodeidx_) {
    if (v >= 0 && static_cast<std::size_t>(v) < nameOf.size() && nameOf[v] != nullptr &&
        *nameOf[v] == name)
      owns[static_cast<std::size_t>(v)] = 1;
  }

  // (index, value) in the order of the assignments byIndex[index] = value.
  std::vector<std::pair<int, double>> assigned;
  std::size_t values = 0;
  for (const auto& entry : byComponent) values += entry.second.size();
  assigned.reserve(values);
  for (const auto& [c, byName] : byComponent) {
    // A small component whose view holds exactly its names, each owned by
    // its vertex: every name's index is its vertex. The indexes are all
    // different, so their order within the component does not matter.
    const ComponentView& view = componentView(c);
    bool matched = view.vertexCount() <= kMatchedUpTo &&
                   byName.size() == static_cast<std::size_t>(view.vertexCount());
    const std::size_t first = assigned.size();
    for (int k = 0; matched && k < view.vertexCount(); ++k) {
      const int v = view.vertices[static_cast<std::size_t>(k)];
      const auto value = byName.find(view.names[static_cast<std::size_t>(k)]);
      matched = value != byName.end() && static_cast<std::size_t>(v) < owns.size() &&
                owns[static_cast<std::size_t>(v)] != 0;
      if (matched) assigned.emplace_back(v, value->second);
    }
    if (matched) continue;
    // Otherwise name by name (a name not in nodeidx_ is entered there with
    // index 0, as nodeidx_[name] would).
    assigned.resize(first);
    auto index = nodeidx_.begin();
    for (const auto& [name, value] : byName) {
      index = seekOrInsert(nodeidx_, index, name);
      assigned.emplace_back(index->second, value);
    }
  }
  keepLastAssignments(assigned);
  return assigned;
}

void Flow::fillPotential() const {
  const std::lock_guard<std::mutex> lock(potential_fill_.mutex);
  if (pending_potential_.empty()) return;
  keepLastAssignments(pending_potential_);
  assignAscending(potential_, pending_potential_);
  pending_potential_ = {};
}

}  // namespace choice
