// Solves of a shifted weighted Laplacian, each route against a dense solve
// of the same matrix built in the test.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <Eigen/Dense>

#include "solve/shifted_laplace.h"

namespace {

using choice::ShiftedLaplace;
using choice::WeightedEdge;

struct Shape {
  const char* name;
  int n;
  int chords;    // edges beyond the path 0-1-2-...-(n-1)
  bool shifted;  // a positive shift on every vertex; otherwise none
};

// 0-1-2-...-(n-1) plus random chords, weights in [0.1, 2.1]; repeated edges
// add up.
std::vector<WeightedEdge> edgesOf(const Shape& shape, std::mt19937& random) {
  std::uniform_real_distribution<double> weight(0.1, 2.1);
  std::uniform_int_distribution<int> vertex(0, shape.n - 1);
  std::vector<WeightedEdge> edges;
  for (int i = 0; i + 1 < shape.n; ++i) edges.push_back({i, i + 1, weight(random)});
  for (int k = 0; k < shape.chords; ++k) {
    const int u = vertex(random), v = vertex(random);
    if (u != v) edges.push_back({u, v, weight(random)});
  }
  return edges;
}

TEST(ShiftedLaplace, EveryRouteSolvesTheSystem) {
  const Shape shapes[] = {
      {"dense, shifted", 60, 200, true},    {"dense, no shift", 60, 200, false},
      {"chords, shifted", 900, 9000, true}, {"chords, no shift", 900, 9000, false},
      {"path, shifted", 900, 0, true},      {"path, no shift", 900, 0, false},
  };
  for (const Shape& shape : shapes) {
    std::mt19937 random(7);
    const std::vector<WeightedEdge> edges = edgesOf(shape, random);
    Eigen::VectorXd shift = Eigen::VectorXd::Zero(shape.n);
    if (shape.shifted) shift = 0.05 * (Eigen::VectorXd::Random(shape.n).array() + 1.5);
    Eigen::MatrixXd a = Eigen::MatrixXd::Zero(shape.n, shape.n);
    for (const WeightedEdge& e : edges) {
      a(e.u, e.u) += e.w;
      a(e.v, e.v) += e.w;
      a(e.u, e.v) -= e.w;
      a(e.v, e.u) -= e.w;
    }
    a.diagonal() += shift;
    Eigen::VectorXd b = Eigen::VectorXd::Random(shape.n);
    if (!shape.shifted) b.array() -= b.mean();

    ShiftedLaplace solver(shape.n, edges, shift);
    const Eigen::VectorXd x = solver.solve(b);
    EXPECT_TRUE(solver.ok()) << shape.name;
    EXPECT_EQ(solver.grounded(), !shape.shifted) << shape.name;
    EXPECT_LT((a * x - b).norm(), 1e-9 * b.norm()) << shape.name;
    if (!shape.shifted) {
      EXPECT_NEAR(x.mean(), 0.0, 1e-12) << shape.name;
      // The pseudo-inverse solution: (A + J/n)^-1 b for b of mean zero.
      const Eigen::MatrixXd j = Eigen::MatrixXd::Constant(shape.n, shape.n, 1.0 / shape.n);
      const Eigen::VectorXd expected = (a + j).ldlt().solve(b);
      // A path of 900 vertices is badly conditioned (about n^2): relative.
      EXPECT_LT((x - expected).cwiseAbs().maxCoeff(), 1e-10 * expected.cwiseAbs().maxCoeff())
          << shape.name;
    } else {
      EXPECT_LT((x - a.ldlt().solve(b)).cwiseAbs().maxCoeff(), 1e-8) << shape.name;
    }
    // A second solve with the kept factorisation or preconditioner.
    const Eigen::VectorXd again = solver.solve(2.0 * b);
    EXPECT_LT((again - 2.0 * x).cwiseAbs().maxCoeff(), 1e-8) << shape.name;
  }
}

}  // namespace

namespace {

TEST(ShiftedLaplace, UpdateMatchesAFreshSolver) {
  const Shape shapes[] = {
      {"dense", 60, 200, true},
      {"chords", 900, 9000, true},
      {"path", 900, 0, true},
      {"chords, no shift", 900, 9000, false},
      {"path, no shift", 900, 0, false},
  };
  for (const Shape& shape : shapes) {
    std::mt19937 random(11);
    std::vector<WeightedEdge> edges = edgesOf(shape, random);
    Eigen::VectorXd shift = Eigen::VectorXd::Zero(shape.n);
    if (shape.shifted) shift.setConstant(0.2);
    Eigen::VectorXd b = Eigen::VectorXd::Random(shape.n);
    b.array() -= b.mean();
    ShiftedLaplace reused(shape.n, edges, shift);
    reused.solve(b);  // builds the factorisation or preconditioner
    // New weights (one of them zero when shifted) and a new shift.
    std::uniform_real_distribution<double> weight(0.0, 3.0);
    for (WeightedEdge& e : edges) e.w = weight(random);
    // A zero weight cuts a path; only the shift keeps the system definite.
    if (shape.shifted) edges[edges.size() / 2].w = 0.0;
    if (shape.shifted) shift = 0.05 * (Eigen::VectorXd::Random(shape.n).array() + 1.5);
    reused.update(edges, shift);
    ShiftedLaplace fresh(shape.n, edges, shift);
    const Eigen::VectorXd x = reused.solve(b);
    const Eigen::VectorXd y = fresh.solve(b);
    EXPECT_TRUE(reused.ok()) << shape.name;
    EXPECT_LT((x - y).cwiseAbs().maxCoeff(), 1e-9 * (1 + y.cwiseAbs().maxCoeff())) << shape.name;
  }
}

}  // namespace
