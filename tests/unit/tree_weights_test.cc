// Local weights of hierarchy nodes against choice on each node's own project
// and against a dense least-squares fit; global weights against hand
// computations; the ideal mode on a rank reversal; the eigenvector method
// against Eigen's eigen-solver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <Eigen/Dense>
#include <Eigen/Eigenvalues>

#include "solve/ahp_completion.h"
#include "tree/global_weights.h"
#include "tree/node_weights.h"
#include "tree/tree_analysis.h"
#include "unit/project_read_back.h"
#include "unit/tree_fixtures.h"

using namespace choice;
using tree_testing::parseIn;
using tree_testing::Scratch;

namespace {

// The node's judgments as a project of choice (each judgment one ratio
// statement of two names, which choice aggregates as it aggregates a
// statement of more names: pair by pair).
std::string projectOf(const Hierarchy& h, int node) {
  std::string text = "#!\ninterface: {choice};\nname: {node};\nvertices: {";
  const TreeNode& n = h.nodes[node];
  for (std::size_t k = 0; k < n.children.size(); ++k)
    text += (k ? ", " : "") + h.childName(node, static_cast<int>(k));
  text += "};\n";
  char numbers[128];
  for (const TreeJudgment& j : n.judgments) {
    std::snprintf(numbers, sizeof numbers, "%.17g:%.17g", j.numerator, j.denominator);
    text += "ratio: {" + h.childName(node, j.first) + ":" + h.childName(node, j.second) + " = " +
            numbers + "};\n";
  }
  return text;
}

// A random two-level hierarchy: criteria c0..c(k-1) over alternatives
// a0..a(n-1), every node compared by random statements of two or three
// names (some pairs repeated, some reversed), connected by a path first.
std::string randomHierarchy(std::mt19937_64& rng, int criteria, int alternatives) {
  std::uniform_int_distribution<int> number(1, 9);
  auto statements = [&](const std::string& prefix, int n) {
    std::string text = "    compare:\n";
    std::uniform_int_distribution<int> pick(0, n - 1);
    for (int i = 0; i + 1 < n; ++i)
      text += "      - " + prefix + std::to_string(i) + ":" + prefix + std::to_string(i + 1) +
              " = " + std::to_string(number(rng)) + ":" + std::to_string(number(rng)) + "\n";
    for (int s = 0; s < n; ++s) {
      const int a = pick(rng), b = pick(rng), c = pick(rng);
      if (a == b) continue;
      if (c != a && c != b && s % 2 == 0)
        text += "      - " + prefix + std::to_string(a) + ":" + prefix + std::to_string(b) + ":" +
                prefix + std::to_string(c) + " = " + std::to_string(number(rng)) + ":" +
                std::to_string(number(rng)) + ":" + std::to_string(number(rng)) + "\n";
      else
        text += "      - [" + prefix + std::to_string(a) + ", " + prefix + std::to_string(b) +
                ", " + std::to_string(number(rng)) + "]\n";
    }
    return text;
  };
  std::string text = "goal: g\nalternatives: [";
  for (int i = 0; i < alternatives; ++i) text += (i ? ", a" : "a") + std::to_string(i);
  text += "]\n";
  std::string goal = statements("c", criteria);
  text += goal.substr(4);  // "compare:" at the top level
  for (std::size_t at = 0; (at = text.find("\n      - ", at)) != std::string::npos;)
    text.replace(at, 9, "\n  - ");
  text += "criteria:\n";
  for (int c = 0; c < criteria; ++c)
    text += "  - name: c" + std::to_string(c) + "\n" + statements("a", alternatives);
  return text;
}

TEST(TreeWeights, EachNodeAsChoiceOnItsOwnProject) {
  std::mt19937_64 rng(5);
  Scratch scratch;
  for (int round = 0; round < 6; ++round) {
    const std::string text = randomHierarchy(rng, 3 + round % 3, 3 + round);
    const Hierarchy h = parseIn(scratch, text);
    for (int i = 0; i < static_cast<int>(h.nodes.size()); ++i) {
      const NodeResult r = solveNode(h, i, TreeMethod::kLeastSquares);
      const std::map<std::string, double> expected = testing_import::choiceWeights(projectOf(h, i));
      ASSERT_EQ(expected.size(), r.local.size()) << projectOf(h, i);
      double sum = 0.0;
      for (std::size_t k = 0; k < r.local.size(); ++k) {
        EXPECT_NEAR(r.local[k], expected.at(h.childName(i, static_cast<int>(k))), 1e-12)
            << projectOf(h, i);
        sum += r.local[k];
      }
      EXPECT_NEAR(sum, 1.0, 1e-14);
    }
  }
}

// Quotients and products that leave the range of a double: choice goes on
// with sums of logarithms, and so must the node.
TEST(TreeWeights, RatiosBeyondTheRangeOfADoubleAsChoice) {
  Scratch scratch;
  const Hierarchy h = parseIn(scratch,
                              "goal: g\nalternatives: [a, b, c]\ncompare:\n"
                              "  - a:b = 1e300:1e-300\n  - b:a = 1e300:1e-300\n"
                              "  - [b, c, 1e200]\n  - [b, c, 1e200]\n  - [c, b, 1e199]\n"
                              "  - a:c = 1e-200:1e200\n  - c:a = 1e-200:1e200\n");
  const NodeResult r = solveNode(h, 0, TreeMethod::kLeastSquares);
  const std::map<std::string, double> expected = testing_import::choiceWeights(projectOf(h, 0));
  ASSERT_EQ(r.local.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    ASSERT_TRUE(std::isfinite(r.local[k])) << k;
    EXPECT_NEAR(r.local[k], expected.at(h.childName(0, static_cast<int>(k))), 1e-12) << k;
  }
  for (const NodePair& p : r.pairs)
    if (std::min(p.a, p.b) == 0 && std::max(p.a, p.b) == 1) {
      EXPECT_NEAR(p.log2Ratio, 0.0, 1e-9);  // a:b and b:a cancel
    }
}

// Given weights and values near the largest double are normalised, not
// summed to infinity.
TEST(TreeWeights, WeightsAndValuesNearTheLargestDouble) {
  Scratch scratch;
  const Hierarchy h =
      parseIn(scratch,
              "goal: g\nalternatives: [a, b, c]\ncompare: [x:y = 1:1]\n"
              "criteria:\n  - name: x\n    weights: {a: 1e308, b: 1e308, c: 5e307}\n"
              "  - name: y\n    values: {a: 1e-300, b: 1e-300, c: 2e-300}\n"
              "    better: lower\n");
  const std::vector<double> x = solveNode(h, 1, TreeMethod::kLeastSquares).local;
  const std::vector<double> y = solveNode(h, 2, TreeMethod::kLeastSquares).local;
  ASSERT_EQ(x.size(), 3u);
  ASSERT_EQ(y.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(x[k], (k < 2 ? 0.4 : 0.2), 1e-15) << k;
    EXPECT_NEAR(y[k], (k < 2 ? 0.4 : 0.2), 1e-15) << k;
  }
}

// Judges and matrix nodes: their combined ratios, written once per pair as
// choice-import writes them, give choice's weights.
TEST(TreeWeights, JudgesAndMatrixNodesAsChoiceOnTheCombinedRatios) {
  Scratch scratch;
  scratch.write("m.csv", ",a,b,c,d\na,1,3,,1/2\nb,1/3,1,2,\nc,,1/2,1,4\nd,2,,1/4,1\n");
  const Hierarchy h = parseIn(scratch, R"(goal: g
alternatives: [a, b, c, d]
compare: [J:M = 1:1]
criteria:
  - name: J
    judges:
      Ann: [a:b = 2:1, b:c = 3:1, c:d = 1:2, a:b = 4:1]
      Ben: [b:a = 1:3, c:a = 1:5, d:b = 2:1]
      Cy: [a:d = 3:1, b:c = 1:1]
  - name: M
    matrix: m.csv
)");
  for (int node : {1, 2}) {
    const NodeResult r = solveNode(h, node, TreeMethod::kLeastSquares);
    std::string text = "#!\ninterface: {choice};\nname: {node};\nvertices: {a, b, c, d};\n";
    char numbers[64];
    for (const NodePair& p : r.pairs) {
      std::snprintf(numbers, sizeof numbers, "%.17g:1", p.ratio);
      text += "ratio: {" + h.childName(node, p.a) + ":" + h.childName(node, p.b) + " = " + numbers +
              "};\n";
    }
    const std::map<std::string, double> expected = testing_import::choiceWeights(text);
    ASSERT_EQ(expected.size(), 4u) << text;
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(r.local[k], expected.at(h.childName(node, k)), 1e-12) << text;
  }
  // Ann's a:b is her mean of 2 and 4, Ben's 3: the pair's ratio is the
  // geometric mean of sqrt(8) and 3.
  const NodeResult judges = solveNode(h, 1, TreeMethod::kLeastSquares);
  EXPECT_NEAR(judges.pairs[0].ratio, std::sqrt(std::sqrt(8.0) * 3.0), 1e-12);
  EXPECT_EQ(judges.pairs[0].judgments, 2);
}

// The index is the angle between the pairs' flows and the fitted
// differences; the fit is checked against a dense least squares of its own.
TEST(TreeWeights, PotentialIndexAndNoiseAgainstDenseFit) {
  Scratch scratch;
  // a:b twice (multiplied: 2 * 3) and once reversed (b:a = 1:2, so 6 * 2),
  // a cycle a-b-c-d and a chord.
  const Hierarchy h = parseIn(scratch, R"(goal: g
alternatives: [a, b, c, d]
compare: [a:b = 2:1, a:b = 3:1, b:a = 1:2, b:c = 2:1, c:d = 1:3, d:a = 1:2, a:c = 5:1]
)");
  const NodeResult r = solveNode(h, 0, TreeMethod::kLeastSquares);
  ASSERT_EQ(r.pairs.size(), 5u);
  EXPECT_NEAR(r.pairs[0].ratio, 12.0, 1e-12);
  EXPECT_EQ(r.pairs[0].judgments, 3);
  std::vector<tree_testing::Arc> arcs;
  for (const NodePair& p : r.pairs) arcs.push_back({p.b, p.a, p.log2Ratio});
  const Eigen::VectorXd x = tree_testing::denseLeastSquares(4, arcs);
  const std::vector<double> w = tree_testing::powerWeights(x);
  Eigen::VectorXd f(arcs.size()), ax(arcs.size());
  for (std::size_t e = 0; e < arcs.size(); ++e) {
    f(e) = arcs[e].flow;
    ax(e) = x(arcs[e].head) - x(arcs[e].tail);
    EXPECT_NEAR(r.potential[arcs[e].head] - r.potential[arcs[e].tail], ax(e), 1e-12);
  }
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(r.local[k], w[k], 1e-12);
  const double angle = std::acos(f.dot(ax) / (f.norm() * ax.norm())) * 180.0 / M_PI;
  EXPECT_NEAR(r.index, angle, 0.005 + 1e-12);
  EXPECT_EQ(r.cycles, 2);
  EXPECT_NEAR(r.sigma, std::sqrt((f - ax).squaredNorm() / 2.0), 1e-12);
  EXPECT_FALSE(r.complete);
  EXPECT_TRUE(std::isnan(r.saatyRatio));
  EXPECT_DOUBLE_EQ(r.quantile05, 5.32);
}

TEST(TreeWeights, GlobalWeightsOfTwoLevelsByHand) {
  Scratch scratch;
  const Hierarchy h = parseIn(scratch, R"(goal: g
alternatives: [A, B]
weights: {C1: 1, C2: 3}
criteria:
  - name: C1
    values: {A: 1, B: 3}
  - name: C2
    compare: [A:B = 1:1]
)");
  const TreeAnalysis a = analyseHierarchy(h, {TreeMethod::kLeastSquares, false, 0, 1, 21});
  // A = 0.25 * 0.25 + 0.75 * 0.5, B = 0.25 * 0.75 + 0.75 * 0.5.
  EXPECT_NEAR(a.global.alternatives[0], 0.4375, 1e-15);
  EXPECT_NEAR(a.global.alternatives[1], 0.5625, 1e-15);
  EXPECT_NEAR(a.global.share[2], 0.75, 1e-15);
  EXPECT_EQ(a.ranking, (std::vector<int>{1, 0}));
}

TEST(TreeWeights, GlobalWeightsOfThreeLevelsByHand) {
  Scratch scratch;
  scratch.write("x1.csv", ",A,B\nA,1,4\nB,1/4,1\n");
  const Hierarchy h = parseIn(scratch, R"(goal: g
alternatives: [A, B]
compare: [X:Y = 3:1]
criteria:
  - name: X
    weights: {X1: 1, X2: 1}
    criteria:
      - name: X1
        matrix: x1.csv
      - name: X2
        judges:
          Ann: [A:B = 2:1, A:B = 8:1]   # her mean is 4
          Ben: [B:A = 1:1]              # 1: the judges' mean is 2
  - name: Y
    values: {A: 1, B: 3}
    better: lower
)");
  const TreeAnalysis a = analyseHierarchy(h, {TreeMethod::kLeastSquares, false, 0, 1, 21});
  // X 0.75, Y 0.25; X1 (0.8, 0.2), X2 (2/3, 1/3); Y (0.75, 0.25).
  const double gA = 0.75 * (0.5 * 0.8 + 0.5 * 2.0 / 3.0) + 0.25 * 0.75;
  EXPECT_NEAR(a.global.alternatives[0], gA, 1e-14);
  EXPECT_NEAR(a.global.alternatives[1], 1.0 - gA, 1e-14);
  EXPECT_NEAR(a.nodes[3].pairs[0].ratio, 2.0, 1e-14);
  EXPECT_EQ(a.nodes[3].pairs[0].judgments, 2);  // judges
  // Ideal: X1 (1, 0.25), X2 (1, 0.5), Y (1, 1/3), then normalised.
  const TreeAnalysis ideal = analyseHierarchy(h, {TreeMethod::kLeastSquares, true, 0, 1, 21});
  const double rawA = 0.75 * (0.5 + 0.5) + 0.25;
  const double rawB = 0.75 * (0.5 * 0.25 + 0.5 * 0.5) + 0.25 / 3.0;
  EXPECT_NEAR(ideal.global.alternatives[0], rawA / (rawA + rawB), 1e-14);
}

// Adding a copy of B reverses A and B in the distributive mode (the copy
// takes half of B's share where B is strong), not in the ideal mode.
TEST(TreeWeights, IdealModeKeepsTheOrderWhenACopyIsAdded) {
  Scratch scratch;
  auto hierarchy = [&](bool copy) {
    const std::string extra = copy ? ", B2: " : "";
    auto values = [&](int a, int b) {
      return "{A: " + std::to_string(a) + ", B: " + std::to_string(b) +
             (copy ? extra + std::to_string(b) : "") + "}";
    };
    return parseIn(scratch, std::string("goal: g\nalternatives: [A, B") + (copy ? ", B2" : "") +
                                "]\nweights: {C1: 1, C2: 1, C3: 1}\ncriteria:\n" +
                                "  - name: C1\n    values: " + values(1, 1) + "\n" +
                                "  - name: C2\n    values: " + values(1, 4) + "\n" +
                                "  - name: C3\n    values: " + values(3, 1) + "\n");
  };
  const Hierarchy two = hierarchy(false), three = hierarchy(true);
  auto global = [](const Hierarchy& h, bool ideal) {
    return analyseHierarchy(h, {TreeMethod::kLeastSquares, ideal, 0, 1, 21}).global.alternatives;
  };
  // Distributive: B ahead of A (0.5167 : 0.4833), with the copy A ahead (0.3481 : 0.3259).
  EXPECT_GT(global(two, false)[1], global(two, false)[0]);
  EXPECT_GT(global(three, false)[0], global(three, false)[1]);
  EXPECT_NEAR(global(three, false)[0], 47.0 / 135.0, 1e-14);
  // Ideal: B ahead in both.
  EXPECT_GT(global(two, true)[1], global(two, true)[0]);
  EXPECT_GT(global(three, true)[1], global(three, true)[0]);
}

// The principal eigenvector from Eigen's general eigen-solver.
std::vector<double> eigenSolverWeights(const Eigen::MatrixXd& a) {
  Eigen::EigenSolver<Eigen::MatrixXd> solver(a);
  Eigen::Index best = 0;
  for (Eigen::Index k = 1; k < a.rows(); ++k)
    if (solver.eigenvalues()(k).real() > solver.eigenvalues()(best).real()) best = k;
  Eigen::VectorXd v = solver.eigenvectors().col(best).real();
  v /= v.sum();
  return std::vector<double>(v.data(), v.data() + v.size());
}

TEST(TreeWeights, EigenvectorMethodOnCompleteNodes) {
  std::mt19937_64 rng(11);
  std::uniform_int_distribution<int> number(1, 9);
  Scratch scratch;
  for (int n = 3; n <= 7; ++n) {
    std::string text = "goal: g\nalternatives: [";
    for (int i = 0; i < n; ++i) text += (i ? ", a" : "a") + std::to_string(i);
    text += "]\ncompare:\n";
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j)
        text += "  - a" + std::to_string(i) + ":a" + std::to_string(j) + " = " +
                std::to_string(number(rng)) + ":" + std::to_string(number(rng)) + "\n";
    const Hierarchy h = parseIn(scratch, text);
    const NodeResult r = solveNode(h, 0, TreeMethod::kEigenvector);
    const std::vector<double> expected = eigenSolverWeights(reciprocalMatrix(n, r.pairs));
    for (int k = 0; k < n; ++k) EXPECT_NEAR(r.local[k], expected[k], 1e-10) << text;
    ASSERT_TRUE(r.complete);
    EXPECT_FALSE(std::isnan(r.lambdaMax));
    // The index, sigma and GCI stay those of the least squares.
    const NodeResult lls = solveNode(h, 0, TreeMethod::kLeastSquares);
    EXPECT_EQ(r.index, lls.index);
    EXPECT_EQ(r.sigma, lls.sigma);
    EXPECT_EQ(r.gci, lls.gci);
  }
}

// An incomplete node: the eigenvector of its completion (by coordinate
// descent here, the slow twin), from Eigen's eigen-solver.
TEST(TreeWeights, EigenvectorMethodOnAnIncompleteNode) {
  Scratch scratch;
  const Hierarchy h = parseIn(scratch, R"(goal: g
alternatives: [a, b, c, d, e]
compare: [a:b = 3:1, b:c = 2:1, c:d = 1:2, d:e = 4:1, a:d = 2:1, e:b = 1:3]
)");
  const NodeResult r = solveNode(h, 0, TreeMethod::kEigenvector);
  ASSERT_FALSE(r.complete);
  const Eigen::MatrixXd completed =
      completeByCoordinateDescent(reciprocalMatrix(5, r.pairs)).matrix;
  const std::vector<double> expected = eigenSolverWeights(completed);
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(r.local[k], expected[k], 1e-8);
  // Not the least-squares weights: the two methods differ on inconsistent judgments.
  const NodeResult lls = solveNode(h, 0, TreeMethod::kLeastSquares);
  EXPECT_GT(std::fabs(r.local[0] - lls.local[0]), 1e-4);
  EXPECT_TRUE(std::isnan(r.saatyRatio));
}

}  // namespace
