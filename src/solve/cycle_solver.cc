// Spanning-tree solver: corrects the flow on the basic cycles by least
// squares, then integrates the now consistent flow along the spanning tree.
//
// With the signed cycle vectors c_i (one per chord, +1 along the cycle, -1
// against it) the correction is df += sum_i y_i c_i with
//
//   min |y|  subject to  c_j . (df + sum_i y_i c_i) = 0 for every cycle j,
//
// which is the Gram system A y = -g with A_ji = c_j . c_i and g_j = c_j . df,
// the circulation of cycle j.
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <Eigen/Dense>

#include "model/flow.h"
#include "solve/values.h"

namespace choice {

namespace {

// The least-squares correction of df on the basic cycles of the chords
// (every basic cycle of the flow is a row of the system, ascending chord;
// gains[i] is the circulation of row i).
void correctOnBasicCycles(const std::map<int, std::vector<std::pair<int, bool>>>& pathcycles,
                          const std::vector<double>& gains, std::vector<int> chords,
                          std::vector<double>& df) {
  std::sort(chords.begin(), chords.end());
  std::vector<int> row_chord;
  std::vector<std::vector<std::pair<int, bool>>> cycles;
  std::vector<std::vector<int>> cycle_arcs;
  std::map<int, int> row_of;
  for (const auto& entry : pathcycles) {
    std::vector<std::pair<int, bool>> sorted = entry.second;
    sort_cycle(sorted);
    std::vector<int> arcs;
    arcs.reserve(sorted.size());
    for (const auto& step : sorted) arcs.push_back(step.first);
    row_of[entry.first] = static_cast<int>(row_chord.size());
    row_chord.push_back(entry.first);
    cycles.push_back(std::move(sorted));
    cycle_arcs.push_back(std::move(arcs));
  }

  const int m = static_cast<int>(row_chord.size());
  Eigen::MatrixXd a = Eigen::MatrixXd::Zero(m, m);
  Eigen::VectorXd g = Eigen::VectorXd::Zero(m);
  auto orientation = [](const std::vector<std::pair<int, bool>>& cycle, int e) {
    for (const auto& step : cycle)
      if (step.first == e) return step.second;
    return false;
  };
  for (int i = 0; i < m; ++i) {
    g(i) = gains[static_cast<std::size_t>(i)];
    a(i, i) = static_cast<double>(cycles[i].size());
    for (int j = i + 1; j < m; ++j) {
      double t = 0.0;
      for (int e : intersection_sets(cycle_arcs[i], cycle_arcs[j]))
        t += orientation(cycles[i], e) == orientation(cycles[j], e) ? 1.0 : -1.0;
      a(i, j) = t;
      a(j, i) = t;
    }
  }
  // Independent basic cycles make A positive definite; should Eigen report
  // otherwise, a least-squares solve still gives the smallest correction.
  const Eigen::LDLT<Eigen::MatrixXd> ldlt(a);
  Eigen::VectorXd y = ldlt.solve(-g);
  if (ldlt.info() != Eigen::Success) y = a.completeOrthogonalDecomposition().solve(-g);

  for (int ch : chords) {
    const auto row = row_of.find(ch);
    const auto cycle = pathcycles.find(ch);
    if (row == row_of.end() || cycle == pathcycles.end()) continue;
    const double yc = y(row->second);
    for (const auto& step : cycle->second) df[step.first] += step.second ? yc : -yc;
  }
}

// The now consistent flow f integrated along the tree from its smallest
// vertex and shifted to mean zero, in the view's local order (0 for a
// vertex the tree does not reach).
Eigen::VectorXd treePotentials(Tree& t, const std::vector<double>& f, const ComponentView& view) {
  const int r = t.vertices_.empty() ? 0 : *t.vertices_.begin();
  std::map<int, double> x{{r, 0.0}};
  std::map<int, bool> visited;
  for (int v : t.vertices_) visited.emplace_hint(visited.end(), v, false);
  t.makeX(r, f, x, visited);
  double sum = 0.0;
  for (const auto& entry : x) sum += entry.second;
  const double mean = sum / static_cast<double>(x.size());
  for (auto& entry : x) entry.second -= mean;
  Eigen::VectorXd potentials = Eigen::VectorXd::Zero(view.vertexCount());
  for (int k = 0; k < view.vertexCount(); ++k) {
    const auto found = x.find(view.vertices[static_cast<std::size_t>(k)]);
    if (found != x.end()) potentials(k) = found->second;
  }
  return potentials;
}

}  // namespace

void Flow::solve_cycle(int c) {
  ensureBasicCycles();
  std::vector<double> gains;
  gains.reserve(pathcycles_.size());
  for (const auto& entry : pathcycles_)
    gains.push_back(flowGainAlongCycle(entry.first, 0.0, false));
  const auto chords = chords_.find(c);
  correctOnBasicCycles(pathcycles_, gains,
                       chords == chords_.end() ? std::vector<int>{} : chords->second, df_);
  fillTrees();
  const auto tree = trees_.find(c);
  if (tree == trees_.end() || !tree->second) return;
  const ComponentView& view = componentView(c);
  const auto index = inc_idx_.find(c);
  storeResult(resultOfPotentials(view, treePotentials(*tree->second, df_, view),
                                 index == inc_idx_.end() ? -1.0 : index->second,
                                 SolveMethod::kSpanningTree, logbase_));
}

}  // namespace choice
