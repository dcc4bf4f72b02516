// Basic cycles: every chord closes one cycle with the tree path between its
// ends. A cycle is kept as a vertex walk and as (arc, orientation) entries.
#include <algorithm>
#include <iomanip>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>
#include <vector>

#include "base/stop.h"
#include "model/display.h"
#include "model/flow.h"

namespace choice {

namespace {

constexpr int kNoTree = std::numeric_limits<int>::min();

// The parent links of the whole forest in arrays indexed by vertex, so that
// a tree path costs a few array reads per step instead of map lookups.
struct ForestLinks {
  std::vector<int> parent;  // -1 for a root or a vertex in no tree
  std::vector<int> depth;
  std::vector<int> arc;        // the tree arc to the parent
  std::vector<char> arc_down;  // that arc runs from the parent to the vertex
  std::vector<int> tree;       // the number of the vertex's tree, kNoTree for none
};

// Fills the links from the trees; false when some vertex lies in two trees
// (only possible for forests assembled by hand), where they cannot hold.
bool linkForest(const std::map<int, std::shared_ptr<Tree>>& trees, ForestLinks& links) {
  int nvertices = 0;
  for (const auto& [n, tree] : trees)
    if (!tree->vertices_.empty()) nvertices = std::max(nvertices, *tree->vertices_.rbegin() + 1);
  links.parent.assign(nvertices, -1);
  links.depth.assign(nvertices, 0);
  links.arc.assign(nvertices, -1);
  links.arc_down.assign(nvertices, 0);
  links.tree.assign(nvertices, kNoTree);
  for (const auto& [n, tree] : trees) {
    for (int v : tree->vertices_) {
      if (v < 0 || links.tree[v] != kNoTree) return false;
      links.tree[v] = n;
    }
    for (const auto& [v, p] : tree->parent_) {
      const auto arc = tree->edgemap_.find({v, p});
      const auto depth = tree->depth_.find(v);
      if (arc == tree->edgemap_.end() || depth == tree->depth_.end()) return false;
      links.parent[v] = p;
      links.depth[v] = depth->second;
      links.arc[v] = arc->second.first;
      links.arc_down[v] = arc->second.second;  // key (v, p) is true when v is the head
    }
  }
  return true;
}

}  // namespace

void Flow::setBasicCycles() {
  // The same cycles as setBasicCycle gives chord by chord, found through the
  // forest's parent links held in arrays.
  ForestLinks links;
  fillTrees();
  if (!linkForest(trees_, links)) {
    for (const auto& [n, tree] : trees_) {
      const auto chords = chords_.find(n);
      if (chords == chords_.end()) continue;
      for (int ch : chords->second) setBasicCycle(ch);
    }
    return;
  }
  const int nvertices = static_cast<int>(links.parent.size());
  auto inTree = [&](int v, int n) { return v >= 0 && v < nvertices && links.tree[v] == n; };
  // The tree of every chord as setBasicCycle looks it up.
  std::vector<int> chord_tree(idxin_.size(), kNoTree);
  fillChordcomp();
  for (const auto& [ch, n] : chordcomp_)
    if (ch >= 0 && static_cast<std::size_t>(ch) < chord_tree.size()) chord_tree[ch] = n;
  std::vector<int> up;    // from the chord's head up to the common ancestor
  std::vector<int> down;  // from the chord's tail up to it, ancestor excluded
  // Cycles are stored in ascending chord order, which inserts at the end of
  // the maps instead of searching them for every chord.
  struct Cycle {
    int chord;
    std::vector<int> walk;
    std::vector<std::pair<int, bool>> entries;
  };
  std::vector<Cycle> found;
  auto store = [&] {
    std::stable_sort(found.begin(), found.end(),
                     [](const Cycle& a, const Cycle& b) { return a.chord < b.chord; });
    for (Cycle& c : found) {
      cycles_.insert_or_assign(cycles_.end(), c.chord, std::move(c.walk));
      pathcycles_.insert_or_assign(pathcycles_.end(), c.chord, std::move(c.entries));
    }
    found.clear();
  };
  for (const auto& [n, tree] : trees_) {
    const auto chords = chords_.find(n);
    if (chords == chords_.end()) continue;
    for (int ch : chords->second) {
      if (ch < 0 || static_cast<std::size_t>(ch) >= chord_tree.size() || chord_tree[ch] != n ||
          !inTree(idxout_[ch], n) || !inTree(idxin_[ch], n)) {
        store();  // keep the order of the writes
        setBasicCycle(ch);
        continue;
      }
      const int t = idxout_[ch];
      const int h = idxin_[ch];
      up.assign(1, h);
      down.assign(1, t);
      int a = h;
      int b = t;
      while (links.depth[a] > links.depth[b]) up.push_back(a = links.parent[a]);
      while (links.depth[b] > links.depth[a]) down.push_back(b = links.parent[b]);
      while (a != b) {
        up.push_back(a = links.parent[a]);
        down.push_back(b = links.parent[b]);
      }
      down.pop_back();
      // Walk t, h, ..., ancestor, ..., t; entries: the chord, then one tree
      // arc per step, true when the step runs from the arc's tail to its head.
      std::vector<int> walk;
      walk.reserve(1 + up.size() + down.size());
      walk.push_back(t);
      walk.insert(walk.end(), up.begin(), up.end());
      walk.insert(walk.end(), down.rbegin(), down.rend());
      std::vector<std::pair<int, bool>> entries;
      entries.reserve(walk.size() - 1);
      entries.emplace_back(ch, true);
      for (std::size_t i = 1; i + 1 < up.size() + 1; ++i) {
        const int child = walk[i];  // climbing: the arc to the parent
        entries.emplace_back(links.arc[child], !links.arc_down[child]);
      }
      for (std::size_t i = up.size(); i + 1 < walk.size(); ++i) {
        const int child = walk[i + 1];  // descending: the arc to the child
        entries.emplace_back(links.arc[child], links.arc_down[child]);
      }
      found.push_back({ch, std::move(walk), std::move(entries)});
    }
  }
  store();
}

void Flow::setBasicCycle(int ch) {
  fillChordcomp();
  const auto comp = chordcomp_.find(ch);
  if (comp == chordcomp_.end()) return;
  fillTrees();
  const auto tree = trees_.find(comp->second);
  if (tree == trees_.end()) return;
  // Walk: the chord's tail, then the tree path from its head back to the
  // tail. Arc 0 -> 2 closing the tree path 2 - 1 - 0 gives 0, 2, 1, 0.
  const int t = idxout_[ch];
  const int h = idxin_[ch];
  std::vector<int> walk{t};
  const std::vector<int> back = tree->second->path(h, t);
  walk.insert(walk.end(), back.begin(), back.end());
  cycles_[ch] = std::move(walk);
  setUniquePathNotation(ch);
}

void Flow::setUniquePathNotation(int ch) {
  std::vector<std::pair<int, bool>> entries{{ch, true}};
  fillChordcomp();
  const auto comp = chordcomp_.find(ch);
  const auto walk = cycles_.find(ch);
  if (comp != chordcomp_.end() && walk != cycles_.end()) {
    fillTrees();
    const auto tree = trees_.find(comp->second);
    if (tree != trees_.end()) {
      const Tree& T = *tree->second;
      const std::vector<int>& w = walk->second;
      // The step from a to b is the tree arc stored under (b, a): true when b
      // is its head, that is, when the walk runs along the arc.
      for (std::size_t i = 1; i + 1 < w.size(); ++i) {
        const auto arc = T.edgemap_.find({w[i + 1], w[i]});
        if (arc != T.edgemap_.end() && T.edgehead_.count(arc->second.first)) {
          entries.push_back(arc->second);
        }
      }
    }
  }
  pathcycles_[ch] = std::move(entries);
}

double Flow::flowGainAlongCycle(int ch, double d, bool useflow) {
  ensureBasicCycles();
  const auto cycle = pathcycles_.find(ch);
  if (cycle == pathcycles_.end()) return 0.0;
  // With d != 0 and useflow false every arc counts as 0, so the gain is
  // d times the number of entries.
  const bool flows = d == 0.0 || useflow;
  double gain = 0.0;
  for (const auto& [e, along] : cycle->second) {
    const double value = flows ? df_[e] : 0.0;
    gain += along ? value : -value;
    gain += d;
  }
  return gain;
}

std::string Flow::cycle2string(int ch) {
  ensureBasicCycles();
  const auto walk = cycles_.find(ch);
  const auto cycle = pathcycles_.find(ch);
  if (walk == cycles_.end() || cycle == pathcycles_.end() || walk->second.empty()) return "";
  std::ostringstream out;
  out << walk->second[0];
  for (std::size_t i = 0; i < cycle->second.size(); ++i) {
    const auto& [e, along] = cycle->second[i];
    out << "(" << (along ? "" : "-") << e << ")";
    if (i + 1 < walk->second.size()) out << walk->second[i + 1];
  }
  return out.str();
}

void Flow::showCycles() {
  ensureBasicCycles();
  libraryOut() << "# showing cycles: (chord -> cycle) --------\n";
  libraryOut() << "(chord -> cycle ... node(edge)node )\n";
  for (int n = 1; n <= ncomp_; ++n) {
    const auto found = chords_.find(n);
    if (found == chords_.end()) continue;
    std::vector<int> chords = found->second;
    std::sort(chords.begin(), chords.end());
    for (int ch : chords) {
      libraryOut() << "   " << ch << " -> [" << sjoin(cycles_[ch], ',') << "] ... "
                   << cycle2string(ch) << "\n";
    }
  }
  libraryOut() << "# end showing cycles ----------------------\n\n";
}

std::vector<int> Flow::pathFrom(int a, int b, std::map<int, int>& parent) {
  libraryOut() << std::setw(3) << "Label_from:"
               << ":\n";
  for (const auto& [key, value] : parent) {
    libraryOut() << std::setw(8) << key << " -> " << value << "\n";
  }
  // Follow the parent links from b until a (or a vertex without a parent).
  // At most one step per entry, so a parent map with a loop cannot hang.
  std::vector<int> path;
  int cur = b;
  for (std::size_t steps = 0; steps < parent.size() && cur != a; ++steps) {
    const auto up = parent.find(cur);
    if (up == parent.end()) break;
    path.push_back(cur);
    cur = up->second;
  }
  path.push_back(a);
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace choice
