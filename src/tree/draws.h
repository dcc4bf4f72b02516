// How sure the global weights are: draws of every node's potentials from
// their estimated distribution, and the global weights of each draw.
//
// A node whose judgments form cycles has the noise estimate sigma of its
// least-squares fit (explain/fit.h) and the covariance sigma^2 L+ of its
// potentials, L the Laplacian of its comparison graph; its potentials are
// drawn from N(X^, sigma^2 L+) (tree/potential_sampler.h: one sparse
// factorisation per node, one triangular solve per draw). Nodes without
// cycles (trees of judgments, values, given weights, single children) have
// no noise estimate and keep their weights.
//
// Every node draws from a random stream of its own (seeded from the seed and
// the node's number), so the draws do not depend on the order in which the
// nodes are visited or on how many draws are made at a time.
#pragma once

#include <cstdint>
#include <vector>

#include <Eigen/Dense>

#include "tree/global_weights.h"
#include "tree/hierarchy.h"
#include "tree/node_weights.h"

namespace choice {

// Ranks whose probabilities are kept: 1 to this.
inline constexpr int kRankedPlaces = 20;

struct DrawOptions {
  int draws = 2000;
  std::uint64_t seed = 1;
};

struct Uncertainty {
  int draws = 0;                // 0: nothing was drawn (the vectors are empty)
  std::vector<int> drawnNodes;  // nodes whose potentials were drawn
  std::vector<int> fixedNodes;  // nodes with judgments but no cycles
  std::vector<double> low;      // per alternative: the 2.5% percentile of its global weight
  std::vector<double> high;     // the 97.5% percentile
  // [alternative][k]: the share of draws in which the alternative has rank
  // k + 1, for k < min(kRankedPlaces, alternatives).
  std::vector<std::vector<double>> rankProbability;
};

// The draws of the nodes' potentials and what they give. locals are the
// nodes' local weights as used for the global weights (those of the drawn
// nodes are replaced in every draw).
Uncertainty drawGlobalWeights(const Hierarchy& h, const std::vector<NodeResult>& nodes, bool ideal,
                              const DrawOptions& options);

// count draws of the potentials of one node (drawsNode(result) true), from
// the same stream as drawGlobalWeights uses for the node.
std::vector<Eigen::VectorXd> drawNodePotentials(const Hierarchy& h, const NodeResult& result,
                                                std::uint64_t seed, int count);

// The p-quantile of sorted values, interpolated between neighbours:
// position p (n - 1) from 0.
double percentile(const std::vector<double>& sorted, double p);

}  // namespace choice
