// Draws of the nodes' potentials: their distribution against N(X, s^2 L+)
// with L+ from an eigen-decomposition, reproducibility with a seed, nodes
// kept fixed, and the summaries.
#include "tree/draws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include <Eigen/Dense>

#include "tree/potential_sampler.h"
#include "tree/tree_analysis.h"
#include "unit/tree_fixtures.h"

using namespace choice;
using tree_testing::parseIn;
using tree_testing::Scratch;

namespace {

//   a --- b
//   | \   |      five pairs on four alternatives: two cycles
//   d --- c
constexpr const char* kSquare = R"(goal: g
alternatives: [a, b, c, d]
compare: [a:b = 2:1, b:c = 3:1, c:d = 1:1, d:a = 1:4, a:c = 3:1]
)";

TEST(TreeDraws, PotentialsHaveTheCovarianceOfTheFit) {
  Scratch scratch;
  const Hierarchy h = parseIn(scratch, kSquare);
  const NodeResult r = solveNode(h, 0, TreeMethod::kLeastSquares);
  ASSERT_TRUE(drawsNode(r));
  Eigen::MatrixXd laplacian = Eigen::MatrixXd::Zero(4, 4);
  for (const NodePair& p : r.pairs) {
    laplacian(p.a, p.a) += 1;
    laplacian(p.b, p.b) += 1;
    laplacian(p.a, p.b) -= 1;
    laplacian(p.b, p.a) -= 1;
  }
  const Eigen::MatrixXd expected = r.sigma * r.sigma * tree_testing::pseudoInverse(laplacian);

  const int count = 40000;
  const std::vector<Eigen::VectorXd> draws = drawNodePotentials(h, r, 3, count);
  Eigen::VectorXd mean = Eigen::VectorXd::Zero(4);
  for (const Eigen::VectorXd& x : draws) mean += x;
  mean /= count;
  Eigen::MatrixXd covariance = Eigen::MatrixXd::Zero(4, 4);
  for (const Eigen::VectorXd& x : draws) covariance += (x - mean) * (x - mean).transpose();
  covariance /= count - 1;
  // Standard errors: of a mean about sqrt(var / count), of a covariance
  // entry about var * sqrt(2 / count) (< 1% here); 4% is far outside both.
  const double scale = expected.diagonal().maxCoeff();
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(mean(i), r.potential[i], 0.04 * std::sqrt(scale));
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(covariance(i, j), expected(i, j), 0.04 * scale) << i << "," << j;
  }
  // Every draw has mean zero, as the potentials do.
  for (int d = 0; d < 10; ++d) EXPECT_NEAR(draws[d].sum(), 0.0, 1e-12);
}

// The blocked substitution against Eigen's triangular solve, on a node of
// 300 children whose factor has fill (a path and random chords).
TEST(TreeDraws, BlockedSubstitutionAsEigensSolve) {
  std::mt19937_64 rng(2);
  std::uniform_int_distribution<int> pick(0, 299);
  ComponentView view;
  for (int k = 0; k < 300; ++k) view.vertices.push_back(k);
  view.names.resize(300);
  for (int k = 0; k + 1 < 300; ++k) view.arcs.push_back({k, k + 1, 0.0, k});
  for (int e = 0; e < 600; ++e) {
    const int a = pick(rng), b = pick(rng);
    if (a != b) view.arcs.push_back({a, b, 0.0, 0});
  }
  const PotentialSampler sampler(view, Eigen::VectorXd::Zero(300), 1.0, 1);
  const Eigen::MatrixXd u = Eigen::MatrixXd::Random(299, 7);
  const Eigen::MatrixXd fast = sampler.solveBlock(u), slow = sampler.solveBlockByEigen(u);
  EXPECT_LT((fast - slow).cwiseAbs().maxCoeff(), 1e-12 * slow.cwiseAbs().maxCoeff());
}

// Draws do not depend on how many are made at a time.
TEST(TreeDraws, BlocksDrawTheSameNumbers) {
  Scratch scratch;
  const Hierarchy h = parseIn(scratch, kSquare);
  const NodeResult r = solveNode(h, 0, TreeMethod::kLeastSquares);
  const ComponentView view = nodeView(h, 0, r.pairs);
  const Eigen::VectorXd mean = Eigen::Map<const Eigen::VectorXd>(r.potential.data(), 4);
  PotentialSampler whole(view, mean, r.sigma, 5), parts(view, mean, r.sigma, 5);
  const Eigen::MatrixXd all = whole.draw(10);
  Eigen::MatrixXd pieces(4, 10);
  pieces << parts.draw(3), parts.draw(7);
  EXPECT_EQ(all, pieces);
}

TEST(TreeDraws, SeedGivesTheSameDraws) {
  Scratch scratch;
  const Hierarchy h = parseIn(scratch, R"(goal: g
alternatives: [a, b, c, d]
compare: [X:Y = 2:1]
criteria:
  - name: X
    compare: [a:b = 2:1, b:c = 3:1, c:d = 1:1, d:a = 1:4, a:c = 3:1]
  - name: Y
    compare: [a:b = 1:2, b:c = 1:1, c:a = 1:1, a:d = 5:1]
)");
  auto run = [&](std::uint64_t seed) {
    return analyseHierarchy(h, {TreeMethod::kLeastSquares, false, 300, seed, 2}).uncertainty;
  };
  const Uncertainty u1 = run(9), u2 = run(9), u3 = run(10);
  EXPECT_EQ(u1.low, u2.low);
  EXPECT_EQ(u1.high, u2.high);
  EXPECT_EQ(u1.rankProbability, u2.rankProbability);
  EXPECT_NE(u1.low, u3.low);
  EXPECT_EQ(u1.drawnNodes, (std::vector<int>{1, 2}));
  // The goal's one pair has no cycle: kept fixed.
  EXPECT_EQ(u1.fixedNodes, (std::vector<int>{0}));
  // Every rank is taken by exactly one alternative in every draw.
  for (int k = 0; k < 4; ++k) {
    double sum = 0.0;
    for (int a = 0; a < 4; ++a) sum += u1.rankProbability[a][k];
    EXPECT_NEAR(sum, 1.0, 1e-12);
  }
}

TEST(TreeDraws, NodesWithoutCyclesStayFixed) {
  Scratch scratch;
  const Hierarchy h = parseIn(scratch, R"(goal: g
alternatives: [a, b, c]
compare: [a:b = 2:1, b:c = 3:1]
)");
  const TreeAnalysis a = analyseHierarchy(h, {TreeMethod::kLeastSquares, false, 50, 1, 2});
  EXPECT_TRUE(a.uncertainty.drawnNodes.empty());
  EXPECT_EQ(a.uncertainty.fixedNodes, (std::vector<int>{0}));
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(a.uncertainty.low[k], a.global.alternatives[k]);
    EXPECT_EQ(a.uncertainty.high[k], a.global.alternatives[k]);
  }
  EXPECT_EQ(a.uncertainty.rankProbability[0][0], 1.0);
}

TEST(TreeDraws, PercentileInterpolatesBetweenNeighbours) {
  const std::vector<double> v = {1, 2, 4, 8, 16};  // positions 0..4
  EXPECT_EQ(percentile(v, 0.0), 1.0);
  EXPECT_EQ(percentile(v, 1.0), 16.0);
  EXPECT_DOUBLE_EQ(percentile(v, 0.5), 4.0);
  EXPECT_DOUBLE_EQ(percentile(v, 0.625), 6.0);  // position 2.5
  EXPECT_DOUBLE_EQ(percentile({3.0}, 0.975), 3.0);
}

TEST(TreeDraws, EigenvectorMethodMakesNoDraws) {
  Scratch scratch;
  const Hierarchy h = parseIn(scratch, kSquare);
  const TreeAnalysis a = analyseHierarchy(h, {TreeMethod::kEigenvector, false, 100, 1, 2});
  EXPECT_EQ(a.uncertainty.draws, 0);
  EXPECT_TRUE(a.uncertainty.low.empty());
}

}  // namespace
