// Criterion weight ranges against solving again at their ends, the charts
// against the global weights at their points, and the judgment nearest to a
// change of winner against solving again and a scan of every judgment.
#include "tree/sensitivity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tree/global_weights.h"
#include "tree/hierarchy_reader.h"
#include "tree/tree_analysis.h"

using namespace choice;

namespace {

const std::string kGarden = std::string(CHOICE_E2E_CASES) + "/../../../examples/garden.yaml";

int winnerAt(const Hierarchy& h, const LocalWeights& locals, int node, double x, bool ideal) {
  return rankAlternatives(globalWeights(h, withWeight(h, locals, node, x), ideal).alternatives)
      .front();
}

TEST(TreeSensitivity, RangesHoldUpToTheirEndsAndNotBeyond) {
  const Hierarchy h = readHierarchyFile(kGarden);
  for (bool ideal : {false, true}) {
    const TreeAnalysis a = analyseHierarchy(h, {TreeMethod::kLeastSquares, ideal, 0, 1, 11});
    const LocalWeights locals = localWeights(a.nodes);
    const int top = a.ranking[0];
    ASSERT_EQ(a.sensitivity.size(), 6u);
    int ends = 0;
    for (const SensitivityRange& s : a.sensitivity) {
      const double eps = 1e-7;
      EXPECT_LE(s.staysFrom, s.weight);
      EXPECT_GE(s.staysTo, s.weight);
      EXPECT_EQ(winnerAt(h, locals, s.node, s.weight, ideal), top);
      EXPECT_EQ(winnerAt(h, locals, s.node, s.staysFrom + eps, ideal), top) << s.node;
      EXPECT_EQ(winnerAt(h, locals, s.node, s.staysTo - eps, ideal), top) << s.node;
      if (s.belowWinner >= 0) {
        ++ends;
        EXPECT_EQ(winnerAt(h, locals, s.node, s.staysFrom - eps, ideal), s.belowWinner) << s.node;
      } else {
        EXPECT_EQ(s.staysFrom, 0.0);
        EXPECT_EQ(winnerAt(h, locals, s.node, 0.0, ideal), top) << s.node;
      }
      if (s.aboveWinner >= 0) {
        ++ends;
        EXPECT_EQ(winnerAt(h, locals, s.node, s.staysTo + eps, ideal), s.aboveWinner) << s.node;
      } else {
        EXPECT_EQ(s.staysTo, 1.0);
        EXPECT_EQ(winnerAt(h, locals, s.node, 1.0, ideal), top) << s.node;
      }
      // The chart's points are the global weights at those weights.
      ASSERT_EQ(s.chartWeights.size(), 11u);
      for (std::size_t i = 0; i < s.chartWeights.size(); ++i) {
        const std::vector<double> g =
            globalWeights(h, withWeight(h, locals, s.node, s.chartWeights[i]), ideal).alternatives;
        for (std::size_t k = 0; k < g.size(); ++k) EXPECT_NEAR(s.chartGlobal[k][i], g[k], 1e-14);
      }
    }
    EXPECT_GE(ends, 3);  // the example has criteria whose weight changes the winner
  }
}

// The gap between the first and the second with one pair's log2 ratio moved.
double gapWith(const Hierarchy& h, const TreeAnalysis& a, int node, int pair, double delta) {
  std::vector<NodePair> pairs = a.nodes[node].pairs;
  pairs[pair].log2Ratio += delta;
  pairs[pair].ratio = std::exp2(pairs[pair].log2Ratio);
  LocalWeights locals = localWeights(a.nodes);
  locals[node] = weightsFromPairs(h, node, pairs, a.options.method);
  const std::vector<double> g = globalWeights(h, locals, a.options.ideal).alternatives;
  return g[a.ranking[0]] - g[a.ranking[1]];
}

TEST(TreeSensitivity, FlipIsTheSmallestChangeThatClosesTheGap) {
  const Hierarchy h = readHierarchyFile(kGarden);
  for (TreeMethod method : {TreeMethod::kLeastSquares, TreeMethod::kEigenvector})
    for (bool ideal : {false, true}) {
      const TreeAnalysis a = analyseHierarchy(h, {method, ideal, 0, 1, 2});
      const FlipJudgment& f = a.flip;
      ASSERT_TRUE(f.found);
      EXPECT_EQ(f.first, a.ranking[0]);
      EXPECT_EQ(f.second, a.ranking[1]);
      const double d = f.changeLog2;
      EXPECT_GT(gapWith(h, a, f.node, f.pair, d * (1 - 1e-6)), 0.0);
      EXPECT_LT(gapWith(h, a, f.node, f.pair, d * (1 + 1e-6)), 0.0);
      EXPECT_NEAR(f.to, f.stated * std::exp2(d), 1e-12 * f.to);
      // No judgment anywhere closes the gap with a smaller change: a scan of
      // 200 steps each way up to just below |d|.
      for (const NodeResult& r : a.nodes)
        for (std::size_t e = 0; e < r.pairs.size(); ++e)
          for (int k = 1; k <= 200; ++k) {
            const double step = std::fabs(d) * (1 - 1e-4) * k / 200.0;
            EXPECT_GT(gapWith(h, a, r.node, static_cast<int>(e), step), 0.0);
            EXPECT_GT(gapWith(h, a, r.node, static_cast<int>(e), -step), 0.0);
          }
    }
}

}  // namespace
