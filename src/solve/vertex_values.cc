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
  std::vector<double> values;
  std::vector<std::pair<int, double>> byIndex;
  for (const auto& [index, k] : positionsByVertexIndex(byComponent, &values))
    byIndex.emplace_back(index, values[k]);
  return byIndex;
}

std::vector<std::pair<int, std::size_t>> Flow::positionsByVertexIndex(
    const std::map<int, std::map<std::string, double>>& byComponent, std::vector<double>* values) {
  // nodeidx_[name] for every name of a component is, where the name is its
  // vertex's own (the vertex the name leads back to), that vertex; a search
  // of nodeidx_ per name costs the most where many small components
  // interleave. A vertex owns its name when nodeidx_ leads from
  // nodename_[v] to v: found in one walk over each map.
  std::vector<const std::string*> nameOf;
  for (const auto& [v, name] : nodename_) {
    if (v < 0) continue;
    if (static_cast<std::size_t>(v) >= nameOf.size())
      nameOf.resize(static_cast<std::size_t>(v) + 1);
    nameOf[static_cast<std::size_t>(v)] = &name;
  }
  std::vector<char> owns(nameOf.size(), 0);
  for (const auto& [name, v] : nodeidx_) {
    if (v >= 0 && static_cast<std::size_t>(v) < nameOf.size() && nameOf[v] != nullptr &&
        *nameOf[v] == name)
      owns[static_cast<std::size_t>(v)] = 1;
  }

  // (index, position) in the order of the assignments byIndex[index] = value.
  std::vector<std::pair<int, std::size_t>> assigned;
  std::size_t entries = 0;
  for (const auto& entry : byComponent) entries += entry.second.size();
  assigned.reserve(entries);
  if (values != nullptr) values->reserve(values->size() + entries);
  std::size_t position = 0;
  std::vector<int> inNameOrder;
  for (const auto& [c, byName] : byComponent) {
    // A small component whose view holds exactly its names, each owned by
    // its vertex: every name's index is its vertex. The view's names in
    // name order meet the component's names one for one.
    const ComponentView& view = componentView(c);
    bool matched = view.vertexCount() <= kMatchedUpTo &&
                   byName.size() == static_cast<std::size_t>(view.vertexCount());
    const std::size_t first = assigned.size();
    if (matched) {
      inNameOrder.resize(byName.size());
      for (std::size_t k = 0; k < inNameOrder.size(); ++k) inNameOrder[k] = static_cast<int>(k);
      std::sort(inNameOrder.begin(), inNameOrder.end(),
                [&](int a, int b) { return view.names[a] < view.names[b]; });
      std::size_t i = 0;
      for (const auto& entry : byName) {
        const int k = inNameOrder[i];
        const int v = view.vertices[static_cast<std::size_t>(k)];
        matched = view.names[static_cast<std::size_t>(k)] == entry.first &&
                  static_cast<std::size_t>(v) < owns.size() &&
                  owns[static_cast<std::size_t>(v)] != 0;
        if (!matched) break;
        assigned.emplace_back(v, position + i++);
      }
    }
    if (!matched) {
      // Name by name (a name not in nodeidx_ is entered there with index 0,
      // as nodeidx_[name] would).
      assigned.resize(first);
      auto index = nodeidx_.begin();
      std::size_t i = 0;
      for (const auto& entry : byName) {
        index = seekOrInsert(nodeidx_, index, entry.first);
        assigned.emplace_back(index->second, position + i++);
      }
    }
    position += byName.size();
    if (values != nullptr)
      for (const auto& entry : byName) values->push_back(entry.second);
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
