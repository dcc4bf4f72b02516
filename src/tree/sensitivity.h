// What the decision is sensitive to: the weight of each criterion, and the
// single judgment whose smallest change lets the second alternative overtake
// the first.
//
// Criterion weights. When criterion c (local weight w under its parent p)
// moves to x and its siblings keep their proportions (each scaled by
// (1 - x) / (1 - w)), every alternative's unnormalised global weight is
// linear in x:
//
//   G_k(x) = G_k(w) + P_p (x - w) (R_c,k - S_k / (1 - w)),
//
// with P_p the share of p, R_c the subtree vector of c and S = sum over the
// siblings j of w_j R_j (tree/global_weights.h). The top alternative t stays
// on top while every G_t(x) - G_k(x) stays non-negative: an interval around
// w bounded by the crossings of the lines, found exactly. At each end the
// alternative whose line crosses there takes over (of several crossing at
// one point, the one ahead just beyond it).
//
// Judgments. Changing the log2 ratio f_e of one pair e (arc t -> h) of node
// p by delta moves p's potentials by delta L+ b_e (b_e = e_h - e_t), and
// the gap between the first and the second alternative by, to first order,
//
//   d gap / d delta = g^T J L+ b_e = y_h - y_t,   y = L+ J^T g,
//
// with g the gradient of the gap with respect to p's local weights and J =
// ln 2 (diag(w) - w w^T) the derivative of the weights 2^X / sum with
// respect to the potentials. One solve per node gives y, hence the slope
// for every pair of the node at once; the linear estimate of the change
// that closes the gap is -gap / slope. The candidates with the smallest
// estimates are then re-solved with the changed ratio and the change is
// refined by the secant method on the exact gap until it closes.
#pragma once

#include <vector>

#include "tree/global_weights.h"
#include "tree/hierarchy.h"
#include "tree/node_weights.h"

namespace choice {

struct SensitivityRange {
  int node = 0;         // the criterion
  double weight = 0.0;  // its local weight now
  double staysFrom = 0.0;
  double staysTo = 1.0;
  int belowWinner = -1;  // the alternative on top below staysFrom, -1: none (staysFrom = 0)
  int aboveWinner = -1;  // on top above staysTo, -1: none (staysTo = 1)
  // The chart: global weights (normalised as reported) of every alternative
  // at the criterion weights chartWeights (0 to 1 in equal steps).
  std::vector<double> chartWeights;
  std::vector<std::vector<double>> chartGlobal;  // [alternative][point]
};

// One range per criterion below the goal that has siblings, in node order.
std::vector<SensitivityRange> sensitivityRanges(const Hierarchy& h, const LocalWeights& locals,
                                                bool ideal, int chartPoints = 21);

struct FlipJudgment {
  bool found = false;           // false: fewer than two alternatives, or no judgment moves the gap
  int node = -1;                // the node whose judgment it is
  int pair = -1;                // index into that node's pairs
  int a = -1, b = -1;           // child indices: the judgment says a is worth `stated` times b
  double stated = 0.0;          // the pair's ratio after aggregation
  double to = 0.0;              // the ratio at which the second alternative catches up
  double changeLog2 = 0.0;      // log2(to / stated)
  double linearLog2 = 0.0;      // the first-order estimate of changeLog2
  int first = -1, second = -1;  // the alternatives
};

FlipJudgment findFlip(const Hierarchy& h, const std::vector<NodeResult>& nodes, bool ideal,
                      TreeMethod method);

}  // namespace choice
