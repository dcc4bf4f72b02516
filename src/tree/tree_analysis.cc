// The stages of choice-tree, each a function of the one before.
#include "tree/tree_analysis.h"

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
  for (int i = 0; i < static_cast<int>(h.nodes.size()); ++i)
    a.nodes.push_back(solveNode(h, i, options.method));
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
