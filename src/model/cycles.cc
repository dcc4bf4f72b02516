// Basic cycles: every chord closes one cycle with the tree path between its
// ends. A cycle is kept as a vertex walk and as (arc, orientation) entries.
#include <algorithm>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "model/display.h"
#include "model/flow.h"

void Flow::setBasicCycles() {
  for (const auto& [n, tree] : trees_) {
    const auto chords = chords_.find(n);
    if (chords == chords_.end()) continue;
    for (int ch : chords->second) setBasicCycle(ch);
  }
}

void Flow::setBasicCycle(int ch) {
  const auto comp = chordcomp_.find(ch);
  if (comp == chordcomp_.end()) return;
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
  const auto comp = chordcomp_.find(ch);
  const auto walk = cycles_.find(ch);
  if (comp != chordcomp_.end() && walk != cycles_.end()) {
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
  std::cout << "# showing cycles: (chord -> cycle) --------\n";
  std::cout << "(chord -> cycle ... node(edge)node )\n";
  for (int n = 1; n <= ncomp_; ++n) {
    const auto found = chords_.find(n);
    if (found == chords_.end()) continue;
    std::vector<int> chords = found->second;
    std::sort(chords.begin(), chords.end());
    for (int ch : chords) {
      std::cout << "   " << ch << " -> [" << sjoin(cycles_[ch], ',') << "] ... "
                << cycle2string(ch) << "\n";
    }
  }
  std::cout << "# end showing cycles ----------------------\n\n";
}

std::vector<int> Flow::pathFrom(int a, int b, std::map<int, int>& parent) {
  std::cout << std::setw(3) << "Label_from:" << ":" << "\n";
  for (const auto& [key, value] : parent) {
    std::cout << std::setw(8) << key << " -> " << value << "\n";
  }
  std::vector<int> path;
  int cur = b;
  for (const auto& [key, value] : parent) {
    if (key != cur) continue;
    path.push_back(cur);
    cur = value;
    const auto next = parent.find(cur);
    if (next != parent.end()) {
      path.push_back(cur);
      cur = next->second;
    }
  }
  path.push_back(a);
  std::reverse(path.begin(), path.end());
  return path;
}
