// The local weights of one node of a hierarchy and its consistency.
//
// A node's judgments become one ratio per pair of its children, as the
// standard run aggregates ratio statements: the ratios of one ordered pair
// multiply, and the pair's two orders meet as the difference of their
// base-2 logarithms. Judges are first combined by the geometric mean, per
// judge and then over the judges who compared the pair, as choice-import
// combines them (a matrix file is one judge). With the children as vertices
// and one arc b -> a of flow log2(ratio) per pair "a is worth ratio times
// b", the node is one component, and its local weights are the standard
// run's: the least-squares potential X (mean zero) and w_i = 2^X_i / sum.
//
// The eigenvector method instead takes the principal eigenvector of the
// node's reciprocal matrix (a_ab = ratio, a_ba = 1 / ratio), completed where
// pairs are missing by the completion that minimises lambda_max
// (solve/ahp_completion.h).
#pragma once

#include <vector>

#include <Eigen/Dense>

#include "model/component_view.h"
#include "tree/hierarchy.h"

namespace choice {

enum class TreeMethod { kLeastSquares, kEigenvector };

// One compared pair of a node after aggregation: child a is worth `ratio`
// times child b.
struct NodePair {
  int a = 0;
  int b = 0;
  double ratio = 1.0;
  double log2Ratio = 0.0;
  int judgments = 0;  // judgments combined (compare, matrix) or judges (judges)
};

// The node's pairs, in the order their first judgment was given; each pair
// oriented as its first judgment was.
std::vector<NodePair> aggregateJudgments(const TreeNode& node);

// The node as a component: vertex k is child k, one arc per pair.
ComponentView nodeView(const Hierarchy& h, int node, const std::vector<NodePair>& pairs);

// The node's reciprocal matrix; missing pairs are 0.
Eigen::MatrixXd reciprocalMatrix(int children, const std::vector<NodePair>& pairs);

struct NodeResult {
  int node = 0;
  std::vector<double> local;  // per child, summing to 1
  // Least squares (nodes with judgments): the potential of every child in
  // log2 units, mean zero. Empty for values, weights and a single child.
  std::vector<double> potential;
  std::vector<NodePair> pairs;
  bool complete = false;    // every pair of children compared
  double index = 0.0;       // inconsistency index in degrees; NaN without judgments
  double quantile05 = 0.0;  // the tabulated quantiles of the index (n > 3), else NaN
  double quantile10 = 0.0;
  double saatyRatio = 0.0;    // complete nodes of 3 to 10 children, else NaN
  double gci = 0.0;           // complete nodes of 3 or more children, else NaN
  double gciThreshold = 0.0;  // the threshold of the GCI for the node's size, NaN with gci
  double lambdaMax = 0.0;     // eigenvector method: of the (completed) matrix, else NaN
  long long cycles = 0;       // independent cycles of the comparisons
  double sigma = 0.0;         // noise of one judgment in log2 units; NaN without cycles
};

// Whether the node's potentials are drawn: it has judgments with cycles.
bool drawsNode(const NodeResult& result);

// Local weights, consistency and noise of node.
NodeResult solveNode(const Hierarchy& h, int node, TreeMethod method);

// The local weights of node from the given pairs (for a node with
// judgments; the pairs may differ from the node's own in their ratios).
// start: for the eigenvector method, a completion of a nearby matrix to
// begin the completion from (nullptr: the least-squares one).
std::vector<double> weightsFromPairs(const Hierarchy& h, int node,
                                     const std::vector<NodePair>& pairs, TreeMethod method,
                                     const Eigen::MatrixXd* start = nullptr);

// w_i = 2^x_i / sum_j 2^x_j.
std::vector<double> weightsOfPotential(const Eigen::VectorXd& x);

}  // namespace choice
