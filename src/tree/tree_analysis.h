// Everything choice-tree computes for a hierarchy, as one value: the nodes'
// local weights and consistency, the global weights and ranking, how sure
// they are, and what they are sensitive to.
#pragma once

#include <cstdint>
#include <vector>

#include "tree/draws.h"
#include "tree/global_weights.h"
#include "tree/hierarchy.h"
#include "tree/node_weights.h"
#include "tree/sensitivity.h"

namespace choice {

struct TreeOptions {
  TreeMethod method = TreeMethod::kLeastSquares;
  bool ideal = false;
  int draws = 2000;  // 0: none (and none in the eigenvector method)
  std::uint64_t seed = 1;
  int chartPoints = 21;
};

struct TreeAnalysis {
  TreeOptions options;
  std::vector<NodeResult> nodes;  // one per node, in node order
  GlobalWeights global;
  std::vector<int> ranking;  // alternatives, best first
  Uncertainty uncertainty;   // empty in the eigenvector method
  std::vector<SensitivityRange> sensitivity;
  FlipJudgment flip;
};

TreeAnalysis analyseHierarchy(const Hierarchy& h, const TreeOptions& options);

// The local weights of every node, in node order.
LocalWeights localWeights(const std::vector<NodeResult>& nodes);

}  // namespace choice
