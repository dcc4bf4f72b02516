// Criterion weight ranges and the judgment nearest to a change of winner.
#include "tree/sensitivity.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include <Eigen/Dense>

#include "model/component_view.h"
#include "solve/ahp_completion.h"
#include "solve/laplace_solver.h"

namespace choice {

namespace {

// Crossings closer than this (relative to 1) count as one point.
constexpr double kSamePoint = 1e-12;

// Gives list.size() when the value is absent. The caller looks up a child among its own parent's
// children, so it uses the result as an index unchecked.
std::size_t positionIn(const std::vector<int>& list, int value) {
  return static_cast<std::size_t>(std::find(list.begin(), list.end(), value) - list.begin());
}

}  // namespace

// The global weights and subtree vectors are computed once. Each criterion then needs only one
// slope per alternative, and its range follows from line crossings without solving any node again.
std::vector<SensitivityRange> sensitivityRanges(const Hierarchy& h, const LocalWeights& locals,
                                                bool ideal, int chartPoints) {
  std::vector<SensitivityRange> out;
  const std::size_t n = h.alternatives.size();
  if (n == 0) return out;
  const GlobalWeights g = globalWeights(h, locals, ideal);
  const std::vector<std::vector<double>> r = subtreeVectors(h, locals, ideal);
  const int top = rankAlternatives(g.alternatives).front();
  for (int c = 1; c < static_cast<int>(h.nodes.size()); ++c) {
    const int p = h.nodes[c].parent;
    const std::vector<int>& siblings = h.nodes[p].children;
    // An only child has no siblings to take up the weight it gives away, and rest would be 0 in
    // the division below.
    if (siblings.size() < 2) continue;
    const std::size_t at = positionIn(siblings, c);
    const double w = locals[p][at];
    double rest = 0.0;
    for (std::size_t k = 0; k < siblings.size(); ++k)
      if (k != at) rest += locals[p][k];
    std::vector<double> slope(n, 0.0);
    for (std::size_t k = 0; k < siblings.size(); ++k) {
      if (k == at) continue;
      // The siblings keep their proportions, so each loses its part of what c gains: siblings of
      // 0.3 and 0.2 give up 0.6 and 0.4 of it.
      for (std::size_t a = 0; a < n; ++a) slope[a] -= locals[p][k] / rest * r[siblings[k]][a];
    }
    // The gain from c is added to the siblings' loss, and the parent's share carries the result up
    // to the goal. With share 0.5, 0.8 under c and a sibling mix of 0.2, the slope is 0.5 * (0.8 -
    // 0.2) = 0.3.
    for (std::size_t a = 0; a < n; ++a) slope[a] = g.share[p] * (slope[a] + r[c][a]);

    SensitivityRange range;
    range.node = c;
    range.weight = w;
    // Lines crossing the top one: below w where the other line is steeper
    // downwards... that is, where top rises faster (beta > 0), above w where
    // it falls faster.
    double belowSlope = 0.0, aboveSlope = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
      if (static_cast<int>(k) == top) continue;
      const double gap = g.raw[top] - g.raw[k];
      const double beta = slope[top] - slope[k];
      if (beta > 0.0) {
        // With w = 0.4, a gap of 0.06 and beta = 0.3 the lines meet at 0.4 - 0.2 = 0.2. Parallel
        // lines (beta 0) enter neither branch, as they never cross.
        const double x = w - gap / beta;
        // The largest crossing below w is the first one met on the way down. Among equal ones the
        // larger beta wins, because that line is furthest ahead just past the point. Crossings at
        // or below 0 leave staysFrom at 0 and belowWinner at -1.
        if (x > 0.0 && (x > range.staysFrom + kSamePoint ||
                        (std::fabs(x - range.staysFrom) <= kSamePoint && beta > belowSlope))) {
          range.staysFrom = x;
          range.belowWinner = static_cast<int>(k);
          belowSlope = beta;
        }
      } else if (beta < 0.0) {
        // The mirror case, where the smallest crossing counts: w = 0.4, a gap of 0.06 and beta =
        // -0.2 meet at 0.7.
        const double x = w + gap / -beta;
        if (x < 1.0 && (x < range.staysTo - kSamePoint ||
                        (std::fabs(x - range.staysTo) <= kSamePoint && -beta > aboveSlope))) {
          range.staysTo = x;
          range.aboveWinner = static_cast<int>(k);
          aboveSlope = -beta;
        }
      }
    }
    // Fewer than two points leave the chart empty, which also keeps chartPoints - 1 from being 0
    // in the step.
    if (chartPoints >= 2) {
      range.chartGlobal.assign(n, std::vector<double>(chartPoints));
      for (int i = 0; i < chartPoints; ++i) {
        const double x = static_cast<double>(i) / (chartPoints - 1);
        range.chartWeights.push_back(x);
        double sum = 0.0;
        for (std::size_t a = 0; a < n; ++a)
          sum += range.chartGlobal[a][i] = g.raw[a] + (x - w) * slope[a];
        // Dividing each point by its own sum makes the alternatives add up to 1 there. The curves
        // are then no longer straight, but they cross at the same x because the divisor is common
        // to all.
        if (ideal)
          for (std::size_t a = 0; a < n; ++a) range.chartGlobal[a][i] /= sum;
      }
    }
    out.push_back(std::move(range));
  }
  return out;
}

namespace {

// A pair whose change might close the gap: node indexes the results, pair that node's pairs, and
// estimate is the signed first-order change in log2 units.
struct Candidate {
  int node;
  int pair;
  double estimate;
};

// Evaluates the exact gap between two alternatives after one pair is changed. It keeps references
// to the hierarchy and the results, so both must outlive it; element i of nodes must belong to
// node i, since both are indexed by node number.
class GapFunction {
 public:
  GapFunction(const Hierarchy& h, const std::vector<NodeResult>& nodes, bool ideal,
              TreeMethod method, int first, int second)
      : h_(h), nodes_(nodes), ideal_(ideal), method_(method), first_(first), second_(second) {
    for (const NodeResult& r : nodes) locals_.push_back(r.local);
  }

  // raw(first) - raw(second) with the pair's log2 ratio moved by delta.
  double operator()(int node, int pair, double delta) const {
    std::vector<NodePair> pairs = nodes_[node].pairs;
    // Both forms have to move together, as least squares reads log2Ratio and the eigenvector
    // method reads ratio. A delta of 1 doubles the ratio. The pairs are a copy, so the stored
    // results stay as they were.
    pairs[pair].log2Ratio += delta;
    pairs[pair].ratio = std::exp2(pairs[pair].log2Ratio);
    LocalWeights locals = locals_;
    locals[node] = weightsFromPairs(h_, node, pairs, method_, start(node));
    const GlobalWeights g = globalWeights(h_, locals, ideal_);
    return g.raw[first_] - g.raw[second_];
  }

 private:
  const Hierarchy& h_;
  const std::vector<NodeResult>& nodes_;
  // The eigenvector method completes the changed matrix from the node's own
  // completion, which is near: a few steps instead of a start from afar.
  const Eigen::MatrixXd* start(int node) const {
    if (method_ != TreeMethod::kEigenvector || nodes_[node].complete) return nullptr;
    auto found = starts_.find(node);
    if (found == starts_.end()) {
      const int n = static_cast<int>(h_.nodes[node].children.size());
      found =
          starts_
              .emplace(node, completeForLambdaMax(reciprocalMatrix(n, nodes_[node].pairs)).matrix)
              .first;
    }
    // The completion is computed once per node and reused for later deltas. The pointer stays
    // valid when other nodes are added, because std::map does not move its elements.
    return &found->second;
  }

  bool ideal_;
  TreeMethod method_;
  int first_, second_;
  LocalWeights locals_;
  mutable std::map<int, Eigen::MatrixXd> starts_;
};

// The change delta (same sign as estimate) at which gap(delta) reaches 0,
// or NaN when no change up to 64 (a factor 2^64) closes the gap.
double closeGap(const GapFunction& gap, const Candidate& c, double gap0) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double kLargest = 64.0;
  double lo = 0.0, flo = gap0;  // gap > 0 at lo
  double hi = c.estimate;
  double fhi = gap(c.node, c.pair, hi);
  // From an estimate of 1.5 the search tries 3, 6, 12, 24, 48 and then 64, and gives up if the gap
  // is still open there. Each failed point becomes the new lo, so the zero ends up between lo and
  // hi.
  while (fhi > 0.0) {  // not yet closed: go further in the same direction
    if (std::fabs(hi) >= kLargest) return nan;
    lo = hi;
    flo = fhi;
    hi = std::clamp(hi * 2.0, -kLargest, kLargest);
    fhi = gap(c.node, c.pair, hi);
  }
  // Regula falsi with the Illinois step between lo (gap > 0) and hi (<= 0).
  int side = 0;
  for (int k = 0; k < 100 && std::fabs(hi - lo) > 1e-12 * (1.0 + std::fabs(hi)); ++k) {
    // The zero of the chord through both ends: lo = 0 with 0.06 and hi = 2 with -0.02 give 0.12 /
    // 0.08 = 1.5.
    const double mid = (flo * hi - fhi * lo) / (flo - fhi);
    const double fmid = gap(c.node, c.pair, mid);
    if (fmid > 0.0) {
      lo = mid;
      flo = fmid;
      // When the same end moves twice in a row, the value kept for the other end is halved. This
      // pulls the next chord towards that end, which could otherwise stay put and slow the
      // convergence; the signs of the bracket are unchanged.
      if (side == -1) fhi *= 0.5;
      side = -1;
    } else {
      hi = mid;
      fhi = fmid;
      if (side == 1) flo *= 0.5;
      side = 1;
      if (fmid == 0.0) break;
    }
  }
  // hi is the end where the gap is 0 or negative, so the second alternative has caught up at the
  // returned change and is not just short of it.
  return hi;
}

}  // namespace

FlipJudgment findFlip(const Hierarchy& h, const std::vector<NodeResult>& nodes, bool ideal,
                      TreeMethod method) {
  FlipJudgment flip;
  if (h.alternatives.size() < 2) return flip;
  LocalWeights locals;
  for (const NodeResult& r : nodes) locals.push_back(r.local);
  const GlobalWeights g = globalWeights(h, locals, ideal);
  const std::vector<int> order = rankAlternatives(g.alternatives);
  const int first = order[0], second = order[1];
  flip.first = first;
  flip.second = second;
  const double gap0 = g.raw[first] - g.raw[second];
  const std::vector<std::vector<double>> r = subtreeVectors(h, locals, ideal);

  std::vector<Candidate> candidates;
  for (const NodeResult& result : nodes) {
    if (result.pairs.empty()) continue;
    const int p = result.node;
    const TreeNode& node = h.nodes[p];
    const int size = static_cast<int>(node.children.size());
    const std::vector<double>& w = result.local;
    // The gradient of the gap with respect to the node's local weights.
    Eigen::VectorXd grad(size);
    if (!node.leaf) {
      // In an inner node the gap is linear in the weights, so the derivative is the node's share
      // times the difference of the two alternatives in the child's subtree vector.
      for (int k = 0; k < size; ++k)
        grad(k) = g.share[p] * (r[node.children[k]][first] - r[node.children[k]][second]);
    } else {
      Eigen::VectorXd gv = Eigen::VectorXd::Zero(size);
      for (int k = 0; k < size; ++k) {
        if (node.children[k] == first) gv(k) += g.share[p];
        if (node.children[k] == second) gv(k) -= g.share[p];
      }
      grad = gv;
      if (ideal) {
        // In ideal mode the weights are divided by the largest, w[m], so the quotient rule
        // applies. For w = (0.6, 0.4), share 1 and gv = (1, -1), grad starts as (1.667, -1.667),
        // and 0.2 / 0.36 = 0.556 off the first entry leaves (1.111, -1.667).
        const int m = static_cast<int>(std::max_element(w.begin(), w.end()) - w.begin());
        double through = 0.0;
        for (int k = 0; k < size; ++k) through += gv(k) * w[k];
        grad /= w[m];
        grad(m) -= through / (w[m] * w[m]);
      }
    }
    double mean = 0.0;
    for (int k = 0; k < size; ++k) mean += grad(k) * w[k];
    Eigen::VectorXd hvec(size);
    // Applies J without forming the matrix. Subtracting the weighted mean makes the entries sum to
    // zero, which a singular Laplacian system needs in order to have a solution.
    for (int k = 0; k < size; ++k) hvec(k) = std::log(2.0) * w[k] * (grad(k) - mean);
    const ComponentView view = nodeView(h, p, result.pairs);
    LaplaceSolver solver(view);
    const Eigen::VectorXd y = solver.solve(hvec);
    for (std::size_t e = 0; e < result.pairs.size(); ++e) {
      const double slope = y(result.pairs[e].a) - y(result.pairs[e].b);
      // Written as a negated comparison so that a NaN slope is dropped along with one too small to
      // divide by.
      if (!(std::fabs(slope) > 1e-300)) continue;
      // A gap of 0.06 and a slope of -0.03 give 2, a ratio four times as large.
      const double estimate = -gap0 / slope;
      if (std::isfinite(estimate)) candidates.push_back({p, static_cast<int>(e), estimate});
    }
  }
  // The smallest estimates, confirmed by solving again (fewer in the
  // eigenvector method, whose every solve of an incomplete node is a
  // completion).
  const std::size_t kConfirmed = method == TreeMethod::kEigenvector ? 3 : 8;
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
    return std::fabs(x.estimate) < std::fabs(y.estimate);
  });
  if (candidates.size() > kConfirmed) candidates.resize(kConfirmed);
  const GapFunction gap(h, nodes, ideal, method, first, second);
  for (const Candidate& c : candidates) {
    // With no gap left the two are already level and the change is 0; closeGap needs a positive
    // gap to start from.
    const double delta = gap0 > 0.0 ? closeGap(gap, c, gap0) : 0.0;
    if (!std::isfinite(delta)) continue;
    // The refined change decides, since the exact order can differ from that of the estimates. On
    // a tie the earlier candidate stays.
    if (flip.found && std::fabs(delta) >= std::fabs(flip.changeLog2)) continue;
    const NodePair& pair = nodes[c.node].pairs[c.pair];
    flip.found = true;
    flip.node = c.node;
    flip.pair = c.pair;
    flip.a = pair.a;
    flip.b = pair.b;
    flip.stated = pair.ratio;
    flip.changeLog2 = delta;
    flip.to = std::exp2(pair.log2Ratio + delta);
    flip.linearLog2 = c.estimate;
  }
  return flip;
}

}  // namespace choice
