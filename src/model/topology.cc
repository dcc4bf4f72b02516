// Flow topology: adjacency lists, vertex names, divergences, and the
// connected components read off the spanning forest.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/helper_thread.h"
#include "base/ordered_lookup.h"
#include "base/stop.h"
#include "base/two_core_thresholds.h"
#include "model/display.h"
#include "model/flow.h"

namespace choice {

void Flow::setTopology() {
  if (!flowloaded_["edges"]) {
    libraryOut() << "\n   Input Error! Edges are not loaded.\n";
    if (flowloaded_["join"]) {
      libraryOut() << "   May be you should reload edgelist after \"joinEdges()\".\n\n";
    }
    choice::stopRun();
  }
  // The adjacency lists are indexed by vertex, with one spare list at nnum_:
  // an arc naming a vertex beyond them (possible only for lists built by
  // hand) stops the run with the index check's message instead of writing
  // out of bounds.
  for (std::uint64_t e = 0; e < enum_; ++e) {
    const std::uint64_t h = static_cast<std::uint64_t>(static_cast<std::int64_t>(idxin_[e]));
    const std::uint64_t t = static_cast<std::uint64_t>(static_cast<std::int64_t>(idxout_[e]));
    if (h > nnum_ || t > nnum_) checkIdxs();
  }

  const std::size_t nlists = nnum_ + 1;
  adjout_.assign(nlists, {});
  adjin_.assign(nlists, {});
  adj_.assign(nlists, {});
  // Accumulate the divergences per vertex in arc order (the same additions,
  // in the same order, as adding into the map arc by arc), then store them.
  std::vector<double> div(nlists, 0.0);
  std::vector<char> has_arc(nlists, 0);
  for (const auto& [v, d] : divergence_) {
    if (v >= 0 && static_cast<std::size_t>(v) < nlists) {
      div[v] = d;
      has_arc[v] = 1;
    }
  }
  // Size every list first: one allocation per list instead of repeated growth.
  std::vector<int> nout(nlists, 0);
  std::vector<int> nin(nlists, 0);
  for (std::uint64_t e = 0; e < enum_; ++e) {
    ++nout[idxout_[e]];
    ++nin[idxin_[e]];
  }
  for (std::size_t v = 0; v < nlists; ++v) {
    adjout_[v].reserve(nout[v]);
    adjin_[v].reserve(nin[v]);
    adj_[v].reserve(nout[v] + nin[v]);
  }
  // The lists are sized, so filling them allocates nothing; on many arcs a
  // helper fills the undirected lists and those of arcs out while this
  // thread fills those of arcs in and the divergences, each list in arc
  // order either way.
  const auto fillOutAndUndirected = [this] {
    for (std::uint64_t e = 0; e < enum_; ++e) {
      const int h = idxin_[e];
      const int t = idxout_[e];
      adjout_[t].push_back(h);
      adj_[h].push_back(t);
      adj_[t].push_back(h);
    }
  };
  const auto fillInAndDivergences = [this, &div, &has_arc] {
    for (std::uint64_t e = 0; e < enum_; ++e) {
      const int h = idxin_[e];
      const int t = idxout_[e];
      adjin_[h].push_back(t);
      div[h] += df_[e];
      has_arc[h] = 1;
      div[t] -= df_[e];
      has_arc[t] = 1;
    }
  };
  constexpr std::uint64_t kTwoCoresFrom = kTwoCores.topology;
  if (enum_ < kTwoCoresFrom || !onTwoCores(fillOutAndUndirected, fillInAndDivergences)) {
    fillOutAndUndirected();
    fillInAndDivergences();
  }
  for (std::size_t v = 0; v < nlists; ++v) {
    if (has_arc[v]) divergence_.insert_or_assign(divergence_.end(), static_cast<int>(v), div[v]);
  }
  divergence_at_ = std::move(div);
  has_divergence_ = std::move(has_arc);

  for (int k : idxnodes_) {
    // Vertex indices come in ascending order: insert at the end.
    nodename_.insert_or_assign(nodename_.end(), k, nodes_[k]);
  }
  setNodeIndex();
  flowloaded_["topology"] = true;
}

void Flow::setNodeIndex() {
  // Each name gets the last of its vertices, as assigning them one by one
  // in vertex order gives. Into an empty map the names go in name order,
  // each at the end, instead of searched for from the root.
  if (!nodeidx_.empty()) {
    for (int k : idxnodes_) nodeidx_[nodes_[k]] = k;
    return;
  }
  std::vector<std::pair<std::string_view, int>> byName;
  byName.reserve(idxnodes_.size());
  for (int k : idxnodes_) byName.emplace_back(nodes_[k], k);
  keepLastAssignments(byName);
  for (const auto& [name, k] : byName) nodeidx_.emplace_hint(nodeidx_.end(), std::string(name), k);
}

void Flow::setConnectedComponents() {
  views_set_ = false;
  fillCompidx();
  std::vector<int> in_trees;
  // The trees not built yet give their vertices from their steps: the root
  // and every joining vertex. A number's last pending tree is its tree.
  std::vector<const PendingTree*> pending(static_cast<std::size_t>(std::max(ncomp_, 0)) + 1);
  for (const PendingTree& p : pending_trees_)
    if (p.number >= 0 && p.number <= ncomp_) pending[static_cast<std::size_t>(p.number)] = &p;
  std::vector<int> grown;
  for (int n = 1; n <= ncomp_; ++n) {
    const PendingTree* p = pending[static_cast<std::size_t>(n)];
    if (p != nullptr) {
      grown.assign(1, p->root);
      for (std::size_t k = p->first; k < p->last; ++k) grown.push_back(pending_steps_[k].vertex);
      std::sort(grown.begin(), grown.end());
      grown.erase(std::unique(grown.begin(), grown.end()), grown.end());
      components_[n] = std::set<int>(grown.begin(), grown.end());
    } else {
      const auto tree = trees_.find(n);
      if (tree == trees_.end()) continue;  // no arcs at all: no tree was built
      components_[n] = tree->second->vertices_;
    }
    const std::set<int>& vertices = components_[n];
    in_trees.insert(in_trees.end(), vertices.begin(), vertices.end());
    pending_compidx_.push_back(n);
    inc_idx_[n] = -1.0;
  }
  // The vertices in no tree, found on sorted lists: the set is built from
  // the result in linear time.
  std::sort(in_trees.begin(), in_trees.end());
  in_trees.erase(std::unique(in_trees.begin(), in_trees.end()), in_trees.end());
  std::vector<int> indices = idxnodes_;
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  std::vector<int> isolated;
  std::set_difference(indices.begin(), indices.end(), in_trees.begin(), in_trees.end(),
                      std::back_inserter(isolated));
  isolated_ = std::set<int>(isolated.begin(), isolated.end());
}

void Flow::fillCompidx() const {
  const std::lock_guard<std::mutex> lock(compidx_fill_.mutex);
  for (int n : pending_compidx_) {
    std::map<int, int>& position = compidx_[n];
    int k = 0;
    for (int v : components_.at(n)) position.emplace_hint(position.end(), v, k++);
  }
  pending_compidx_ = {};
}

bool Flow::hasCompidx(int c) const {
  return compidx_.count(c) != 0 ||
         std::binary_search(pending_compidx_.begin(), pending_compidx_.end(), c);
}

bool Flow::isComplete(int c) {
  if (aggmethod_ != "sum" && aggmethod_ != "average") return false;
  const auto comp = components_.find(c);
  const auto chords = chords_.find(c);
  const std::int64_t d = comp == components_.end() ? 0 : comp->second.size();
  const std::int64_t k = chords == chords_.end() ? 0 : chords->second.size();
  // As many arcs (d - 1 tree arcs and k chords) as unordered vertex pairs.
  // In 64 bits: d * (d - 1) overflows 32 bits from d = 46,341 on.
  return 2 * (d - 1 + k) == d * (d - 1);
}

void Flow::showComponents() {
  libraryOut() << "  Showing components:\n";
  for (int n = 1; n <= ncomp_; ++n) {
    const auto comp = components_.find(n);
    if (comp == components_.end()) continue;
    libraryOut() << "    " << n << " -> {" << sjoin(comp->second, ',') << "}\n";
  }
  libraryOut() << "    isolated_vertices: {" << sjoin(isolated_, ',') << "}\n\n";
}

}  // namespace choice
