// The stages of choice-tree, each a function of the one before.
#include "tree/tree_analysis.h"

#include "base/helper_thread.h"

namespace choice {

LocalWeights localWeights(const std::vector<NodeResult>& nodes) {
  LocalWeights locals;
  locals.reserve(nodes.size());
  for (const NodeResult& r : nodes) locals.push_back(r.local);
  return locals;
}

TreeAnalysis analyseHierarchy(const Hierarchy& h, const TreeOptions& options) {
  TreeAnalysis a;
  a.options = options;
  // The nodes are independent: every other one on a second core when there
  // is one (the eigenvector method's completions of large nodes take seconds).
  const int count = static_cast<int>(h.nodes.size());
  a.nodes.resize(count);
  auto solve = [&](int first, int step) {
    for (int i = first; i < count; i += step) a.nodes[i] = solveNode(h, i, options.method);
  };
  if (count < 2 || !onTwoCores([&] { solve(1, 2); }, [&] { solve(0, 2); })) solve(0, 1);
  const LocalWeights locals = localWeights(a.nodes);
  a.global = globalWeights(h, locals, options.ideal);
  a.ranking = rankAlternatives(a.global.alternatives);
  if (options.method == TreeMethod::kLeastSquares) {
    a.uncertainty = drawGlobalWeights(h, a.nodes, options.ideal, {options.draws, options.seed});
  }
  a.sensitivity = sensitivityRanges(h, locals, options.ideal, options.chartPoints);
  a.flip = findFlip(h, a.nodes, options.ideal, options.method);
  return a;
}

}  // namespace choice
