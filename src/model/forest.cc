// Spanning forest: one spanning tree per connected component, grown over the
// arcs not yet placed, scanning that list from its end towards its start.
//
// The defining process rescans the list of unplaced arcs backwards again and
// again until a scan places nothing. Arc by arc that is quadratic; the
// result only depends on when each arc is first looked at with one of its
// ends already in the tree, so it is simulated exactly with a queue of scan
// times ordered as the rescans would meet them:
//   - give the arcs of the list the "time" (pass, position), ordered by pass
//     ascending and, within a pass, by position descending (the scan runs
//     backwards);
//   - the root joins before pass 1, so its arcs are looked at in pass 1;
//   - a vertex that joins while the arc at position i is processed in pass p
//     makes each of its unplaced arcs at position q processable at (p, q)
//     when q < i (the scan has yet to reach it) and at (p + 1, q) otherwise
//     (the next pass, which happens since pass p placed an arc);
//   - popping the queue in time order, an arc is placed when first popped:
//     as a chord when both ends are in the tree, otherwise as a tree arc
//     whose other end joins; arcs popped again are skipped;
//   - the tree is finished when the queue is empty, which is when a whole
//     scan would place nothing.
// Times of one pass differ only in their position, and a pass only adds to
// itself positions below the one being processed, so the queue is kept as
// two sets of positions, this pass and the next, each drained from the top.
// Example, arcs 0: 0->1, 1: 1->2, 2: 3->0: the root is 3 (tail of arc 2);
// arc 2 is popped at (1, 2) and vertex 0 joins, making arc 0 processable at
// (1, 0); arc 0 joins vertex 1, whose arc 1 lies behind position 0 and so
// waits for pass 2: the tree arcs are 2, 0, 1, as the rescans give.
#include <algorithm>
#include <cstddef>
#include <iostream>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/position_set.h"
#include "base/stop.h"
#include "model/display.h"
#include "model/flow.h"

namespace choice {

namespace {

// The arcs of a list of unplaced arcs, by position, with the incidence of
// every vertex. Vertices are renumbered densely (slot) for the bookkeeping;
// the tree itself records the flow's vertex indices.
class ScanList {
 public:
  // General form: any list of arc indices, in any order, repeats allowed (a
  // repeated arc is one arc: placing it removes every copy).
  ScanList(const std::vector<int>& list, const std::vector<int>& heads,
           const std::vector<int>& tails) {
    std::unordered_map<int, int> slot_of_vertex;
    std::unordered_map<int, int> id_of_arc;
    auto slot = [&](int v) {
      const auto ins = slot_of_vertex.emplace(v, static_cast<int>(vertex_.size()));
      if (ins.second) vertex_.push_back(v);
      return ins.first->second;
    };
    const int m = static_cast<int>(list.size());
    arc_.resize(m);
    arc_id_.resize(m);
    head_.resize(m);
    tail_.resize(m);
    for (int q = 0; q < m; ++q) {
      const int e = list[q];
      arc_[q] = e;
      arc_id_[q] = id_of_arc.emplace(e, static_cast<int>(id_of_arc.size())).first->second;
      head_[q] = slot(heads[e]);
      tail_[q] = slot(tails[e]);
    }
    placed_.assign(id_of_arc.size(), 0);
    finish();
  }

  // Fast form for the whole arc list 0 .. heads.size() - 1 over the vertices
  // 0 .. nvertices - 1: positions, arc ids and arc indices coincide (and
  // arc_id_ stays empty).
  ScanList(std::vector<int> heads, std::vector<int> tails, int nvertices) {
    const int m = static_cast<int>(heads.size());
    arc_.resize(m);
    for (int q = 0; q < m; ++q) arc_[q] = q;
    head_ = std::move(heads);
    tail_ = std::move(tails);
    vertex_.resize(nvertices);
    for (int v = 0; v < nvertices; ++v) vertex_[v] = v;
    placed_.assign(m, 0);
    finish();
  }

  // Grows one tree from the tail of the last unplaced arc, as the repeated
  // backward scans do: sets its root (a vertex index), appends its steps in
  // joining order to steps and its chords to chords. Returns false (and
  // grows nothing) when no arc is left.
  bool growTree(int& treeRoot, std::vector<Tree::Step>& steps, std::vector<int>& chords) {
    while (last_ >= 0 && isPlaced(last_)) --last_;
    if (last_ < 0) return false;
    const int root = tail_[last_];
    treeRoot = vertex_[root];
    in_tree_[root] = 1;

    // Arcs to look at in the current pass and in the next one. Within a pass
    // the scan moves down the list, and an arc that becomes processable
    // during a pass lies either below the scan position (this pass) or not
    // (the next pass), so each pass pops its set from the top down.
    PositionSet& current = current_;
    PositionSet& next = next_;
    bool nextEmpty = true;
    for (int k = first_[root]; k < first_[root + 1]; ++k) {
      if (!isPlaced(incident_[k])) current.insert(incident_[k]);
    }
    const long top = static_cast<long>(arc_.size()) - 1;
    long cursor = top;
    for (;;) {
      const long found = current.findAtOrBelow(cursor);
      if (found < 0) {
        if (nextEmpty) break;
        std::swap(current, next);
        nextEmpty = true;
        cursor = top;
        continue;
      }
      const int q = static_cast<int>(found);
      current.erase(q);
      cursor = found - 1;
      if (isPlaced(q)) continue;
      place(q);
      const int h = head_[q];
      const int t = tail_[q];
      if (in_tree_[h] && in_tree_[t]) {
        chords.push_back(arc_[q]);
        continue;
      }
      const int joining = in_tree_[h] ? t : h;
      const int from = in_tree_[h] ? h : t;
      in_tree_[joining] = 1;
      steps.push_back({vertex_[joining], vertex_[from], arc_[q], vertex_[h], vertex_[t]});
      for (int k = first_[joining]; k < first_[joining + 1]; ++k) {
        const int r = incident_[k];
        if (isPlaced(r)) continue;
        if (r < q) {
          current.insert(r);
        } else {
          next.insert(r);
          nextEmpty = false;
        }
      }
    }
    return true;
  }

  // Whether some arc is still unplaced.
  bool remaining() {
    while (last_ >= 0 && isPlaced(last_)) --last_;
    return last_ >= 0;
  }

  // The unplaced arcs, in list order.
  std::vector<int> unplaced() const {
    std::vector<int> out;
    for (std::size_t q = 0; q < arc_.size(); ++q)
      if (!isPlaced(q)) out.push_back(arc_[q]);
    return out;
  }

 private:
  bool isPlaced(int q) const { return placed_[arc_id_.empty() ? q : arc_id_[q]] != 0; }
  void place(int q) { placed_[arc_id_.empty() ? q : arc_id_[q]] = 1; }

  // Incidence lists in one array: the positions of the arcs at slot s are
  // incident_[first_[s] .. first_[s + 1]).
  void finish() {
    const int nslots = static_cast<int>(vertex_.size());
    first_.assign(nslots + 1, 0);
    for (std::size_t q = 0; q < arc_.size(); ++q) {
      ++first_[head_[q] + 1];
      ++first_[tail_[q] + 1];
    }
    for (int s = 0; s < nslots; ++s) first_[s + 1] += first_[s];
    incident_.resize(2 * arc_.size());
    std::vector<int> fill(first_.begin(), first_.end() - 1);
    for (std::size_t q = 0; q < arc_.size(); ++q) {
      incident_[fill[head_[q]]++] = static_cast<int>(q);
      incident_[fill[tail_[q]]++] = static_cast<int>(q);
    }
    in_tree_.assign(nslots, 0);
    last_ = static_cast<int>(arc_.size()) - 1;
    current_ = PositionSet(arc_.size());
    next_ = PositionSet(arc_.size());
  }

  std::vector<int> arc_;     // position -> arc index
  std::vector<int> arc_id_;  // position -> distinct arc number (empty: the position)
  std::vector<int> head_;    // position -> slot of the head
  std::vector<int> tail_;    // position -> slot of the tail
  std::vector<int> vertex_;  // slot -> vertex index
  std::vector<int> first_;
  std::vector<int> incident_;
  std::vector<char> placed_;   // distinct arc number -> placed
  std::vector<char> in_tree_;  // slot -> in some tree grown so far
  int last_ = -1;              // no unplaced arc after this position
  PositionSet current_{0};     // positions to look at in this pass (empty between trees)
  PositionSet next_{0};        // and in the next pass
};

}  // namespace

void Flow::setSpanningForest() {
  if (!flowloaded_["topology"]) {
    libraryOut() << "\n    Input Error! Flow topology is missing ...\n\n";
    choice::stopRun();
  }
  // Every tree takes its arcs from the list 0, 1, ..., enum_ - 1 in turn.
  // Vertices of earlier trees never meet later ones (all their arcs are
  // placed), so one scan list serves the whole forest.
  const std::size_t m = std::min<std::size_t>({enum_, idxin_.size(), idxout_.size()});
  std::vector<int> heads(idxin_.begin(), idxin_.begin() + m);
  std::vector<int> tails(idxout_.begin(), idxout_.begin() + m);
  int nvertices = static_cast<int>(nnum_);
  for (std::size_t e = 0; e < m; ++e) nvertices = std::max({nvertices, heads[e] + 1, tails[e] + 1});
  ScanList scan(std::move(heads), std::move(tails), nvertices);
  // With no arc at all no tree is grown; ncomp_ keeps its number but has no
  // tree, and the later stages skip it (testInput then stops the run).
  // Each tree is kept as its steps and built when first read.
  std::vector<int> chords;
  // Per arc: the number of the tree it is a chord of, if it is one.
  std::vector<int> chord_tree(m, kNoChord);
  int root = 0;
  std::size_t first = pending_steps_.size();
  pending_steps_.reserve(first + static_cast<std::size_t>(nvertices));  // a step per joining vertex
  while (scan.growTree(root, pending_steps_, chords)) {
    trees_.erase(ncomp_);  // a tree of an earlier call is replaced
    pending_trees_.push_back({ncomp_, static_cast<int>(nnum_), root, first, pending_steps_.size()});
    first = pending_steps_.size();
    for (int ch : chords) chord_tree[ch] = ncomp_;
    chords_[ncomp_] = std::move(chords);
    chords.clear();
    if (!scan.remaining()) break;
    ++ncomp_;
  }
  // Entered into chordcomp_ when it is read; the chords of an earlier call
  // go in first.
  fillChordcomp();
  chord_tree_ = std::move(chord_tree);
}

void Flow::fillChordcomp() const {
  // Every arc is placed once, so the chords are distinct: recording them in
  // ascending order appends to chordcomp_ instead of searching it.
  const std::lock_guard<std::mutex> lock(chord_fill_.mutex);
  for (std::size_t e = 0; e < chord_tree_.size(); ++e) {
    if (chord_tree_[e] != kNoChord)
      chordcomp_.insert_or_assign(chordcomp_.end(), static_cast<int>(e), chord_tree_[e]);
  }
  chord_tree_ = {};
}

void Flow::fillTrees() const {
  const std::lock_guard<std::mutex> lock(tree_fill_.mutex);
  std::vector<Tree::Step> steps;
  for (const PendingTree& p : pending_trees_) {
    auto tree = std::make_shared<Tree>(p.nnum, p.root);
    steps.assign(pending_steps_.begin() + static_cast<std::ptrdiff_t>(p.first),
                 pending_steps_.begin() + static_cast<std::ptrdiff_t>(p.last));
    tree->assign(steps);
    trees_[p.number] = std::move(tree);
  }
  pending_trees_ = {};
  pending_steps_ = {};
}

bool Flow::setSpanningTree(const int& n, std::vector<int>& L) {
  ScanList scan(L, idxin_, idxout_);
  int root = 0;
  std::vector<Tree::Step> steps;
  std::vector<int> chords;
  if (scan.growTree(root, steps, chords)) {
    fillTrees();
    auto tree = std::make_shared<Tree>(static_cast<int>(nnum_), root);
    tree->assign(steps);
    trees_[n] = std::move(tree);
    fillChordcomp();
    for (int ch : chords) chordcomp_[ch] = n;
    chords_[n] = std::move(chords);
  }
  L = scan.unplaced();
  return !L.empty();
}

std::map<int, std::set<int>> Flow::getSTneighbors(const std::vector<int>& edges) {
  std::map<int, std::set<int>> neighbours;
  for (int e : edges) {
    neighbours[idxout_[e]].insert(idxin_[e]);
    neighbours[idxin_[e]].insert(idxout_[e]);
  }
  return neighbours;
}

void Flow::showSpanningForest() {
  fillTrees();
  libraryOut() << "# showing spanning forest: ---------------\n";
  for (const auto& [n, tree] : trees_) {
    libraryOut() << "  Component: " << n << " (Spanning tree)\n";
    libraryOut() << "    chords: [" << sjoin(chords_[n], ',') << "]\n";
    libraryOut() << "    Nodes:  {" << sjoin(tree->vertices_, ',') << "}\n";
    libraryOut() << "    Edges:  tail --(edge)--> head\n";
    for (int e : tree->edges_) {
      libraryOut() << "      " << tree->edgetail_[e] << " --(" << e << ")--> " << tree->edgehead_[e]
                   << "\n";
    }
  }
  libraryOut() << "# end of spanning forest -----------------\n\n";
}

}  // namespace choice
