// Global weights: the local weights of a hierarchy combined into one weight
// per alternative.
//
// The share of a node in the goal is the product of the local weights along
// its path (the goal's share is 1). Distributive mode sums, over the leaf
// criteria, the leaf's share times the leaf's local weights of the
// alternatives; the result sums to 1. Ideal mode first divides each leaf's
// local weights by their largest (the best alternative under a criterion
// gets the criterion's whole share), then sums and normalises the result.
//
// The unnormalised sum is a linear function of every leaf's transformed
// weights; the analyses work with it, since the normalisation of ideal mode
// does not change which alternative is ahead.
#pragma once

#include <vector>

#include "tree/hierarchy.h"

namespace choice {

// locals[i][k]: the local weight of the k-th child of node i.
using LocalWeights = std::vector<std::vector<double>>;

struct GlobalWeights {
  std::vector<double> share;         // per node: its share of the goal
  std::vector<double> raw;           // per alternative: the unnormalised sum
  std::vector<double> alternatives;  // per alternative: the global weight
};

GlobalWeights globalWeights(const Hierarchy& h, const LocalWeights& locals, bool ideal);

// Per node j and alternative: what j's subtree gives the alternative per
// unit share of j (leaves: their transformed local weights; other nodes:
// the sum over their children c of w_c times c's vector). The goal's vector
// is the raw sum.
std::vector<std::vector<double>> subtreeVectors(const Hierarchy& h, const LocalWeights& locals,
                                                bool ideal);

// A leaf's weights as the sum takes them: w itself, or w / max(w) (ideal).
std::vector<double> leafTerms(const std::vector<double>& w, bool ideal);

// Alternatives by global weight, largest first; equal weights in the order
// of the file.
std::vector<int> rankAlternatives(const std::vector<double>& global);

// The local weights with node's weight set to x and its siblings scaled to
// keep their proportions (they share 1 - x).
LocalWeights withWeight(const Hierarchy& h, LocalWeights locals, int node, double x);

}  // namespace choice
