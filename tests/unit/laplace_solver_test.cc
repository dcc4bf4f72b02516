// The reusable Laplace solver: one factorisation serves several right-hand
// sides, and its solutions agree with an independent dense solve of the
// grounded normal equations on random components of 50 to 3,000 vertices.
#include "solve/laplace_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <Eigen/Dense>
#include <Eigen/SparseCore>

#include "model/component_view.h"
#include "solve/component_solve.h"
#include "solve/dense_limit.h"

using namespace choice;

namespace {

// A connected component of n vertices: a random spanning tree (vertex k
// joined to one of 0..k-1) plus `extra` random chords, random flows.
ComponentView randomView(int n, int extra, std::mt19937_64& rng) {
  ComponentView view;
  view.component = 1;
  for (int k = 0; k < n; ++k) {
    view.vertices.push_back(k);
    view.names.push_back("v" + std::to_string(k));
  }
  std::uniform_real_distribution<double> flow(-3.0, 3.0);
  auto add = [&](int t, int h) { view.arcs.push_back({t, h, flow(rng), view.arcCount()}); };
  for (int k = 1; k < n; ++k) add(static_cast<int>(rng() % k), k);
  for (int c = 0; c < extra; ++c) {
    const int t = static_cast<int>(rng() % n);
    int h = static_cast<int>(rng() % n);
    if (h == t) h = (h + 1) % n;
    add(t, h);
  }
  return view;
}

// Mean-zero solutions of L x = b from the dense Cholesky factorisation of L
// with vertex 0 grounded: an independent route to the same answer.
class GroundedDenseSolve {
 public:
  explicit GroundedDenseSolve(const ComponentView& view)
      : n_(view.vertexCount()),
        llt_(Eigen::MatrixXd(denseLaplacian(view).bottomRightCorner(n_ - 1, n_ - 1))) {}

  Eigen::VectorXd operator()(const Eigen::VectorXd& b) const {
    Eigen::VectorXd x(n_);
    x(0) = 0.0;
    x.tail(n_ - 1) = llt_.solve(b.tail(n_ - 1));
    return x.array() - x.mean();
  }

 private:
  int n_;
  Eigen::LLT<Eigen::MatrixXd> llt_;
};

// Right-hand sides a caller passes: the divergence, a contrast e_u - e_v,
// and a random vector shifted to sum zero.
std::vector<Eigen::VectorXd> rightHandSides(const ComponentView& view, std::mt19937_64& rng) {
  const int n = view.vertexCount();
  std::vector<Eigen::VectorXd> out{divergenceOf(view)};
  Eigen::VectorXd contrast = Eigen::VectorXd::Zero(n);
  contrast(n - 1) = 1.0;
  contrast(n / 2) -= 1.0;
  out.push_back(contrast);
  std::normal_distribution<double> normal;
  Eigen::VectorXd random(n);
  for (int i = 0; i < n; ++i) random(i) = normal(rng);
  out.push_back(random.array() - random.mean());
  return out;
}

TEST(LaplaceSolver, AgreesWithADenseSolveForSeveralRightHandSides) {
  struct Case {
    int n;
    int extra;  // chords beyond the spanning tree
  };
  // Dense up to 200 vertices; above, tree-like components take the sparse
  // factorisation and well-connected ones conjugate gradients.
  std::vector<Case> cases = {{50, 60},    {200, 20},   {400, 30},
                             {400, 4000}, {1500, 100}, {1500, 15000}};
#ifdef NDEBUG  // the dense reference takes too long without optimisation
  cases.push_back({3000, 200});
  cases.push_back({3000, 30000});
#endif
  std::mt19937_64 rng(20261216);
  for (const Case& c : cases) {
    const ComponentView view = randomView(c.n, c.extra, rng);
    const std::string input =
        std::to_string(c.n) + " vertices, " + std::to_string(view.arcCount()) + " arcs";
    LaplaceSolver solver(view);
    const GroundedDenseSolve dense_solve(view);
    int builds = -1;
    for (const Eigen::VectorXd& b : rightHandSides(view, rng)) {
      const Eigen::VectorXd x = solver.solve(b);
      const Eigen::VectorXd expected = dense_solve(b);
      EXPECT_TRUE(solver.ok()) << input;
      EXPECT_LT(solver.residual(), 1e-10) << input;
      EXPECT_NEAR(x.sum(), 0.0, 1e-9 * c.n) << input;
      EXPECT_LT((x - expected).norm(), 1e-8 * (1.0 + expected.norm())) << input;
      // The first solve builds what it needs; later ones reuse it.
      if (builds < 0) builds = solver.builds();
      EXPECT_EQ(solver.builds(), builds) << input;
    }
    EXPECT_EQ(builds, 1) << input;
    const bool dense = c.n <= denseLaplaceLimit();
    EXPECT_EQ(solver.method() == LaplaceMethod::kDense, dense) << input;
  }
}

TEST(LaplaceSolver, ReproducesAConsistentFlowOnAChain) {
  // 0 - 1 - 2 - ... - 999, flows from potentials: the solve reproduces the
  // potentials up to their mean.
  const int n = 1000;
  ComponentView view;
  Eigen::VectorXd potential(n);
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> step(-2.0, 2.0);
  potential(0) = 0.0;
  for (int k = 1; k < n; ++k) potential(k) = potential(k - 1) + step(rng);
  for (int k = 0; k < n; ++k) view.vertices.push_back(k);
  view.names.resize(n);
  for (int k = 1; k < n; ++k)
    view.arcs.push_back({k - 1, k, potential(k) - potential(k - 1), k - 1});
  LaplaceSolver solver(view);
  const Eigen::VectorXd x = solver.solve(divergenceOf(view));
  const Eigen::VectorXd expected = potential.array() - potential.mean();
  EXPECT_EQ(solver.method(), LaplaceMethod::kDirect);
  EXPECT_LT((x - expected).cwiseAbs().maxCoeff(), 1e-9);
}

}  // namespace

namespace {

// The Laplacian summed from its entries by Eigen: -1 at (tail, head) and
// (head, tail) per arc, the degree at (v, v).
Eigen::SparseMatrix<double> laplacianFromTriplets(const ComponentView& view) {
  const int n = view.vertexCount();
  std::vector<Eigen::Triplet<double>> entries;
  std::vector<double> degree(n, 0.0);
  for (const ComponentArc& arc : view.arcs) {
    entries.emplace_back(arc.tail, arc.head, -1.0);
    entries.emplace_back(arc.head, arc.tail, -1.0);
    degree[arc.tail] += 1.0;
    degree[arc.head] += 1.0;
  }
  for (int i = 0; i < n; ++i) entries.emplace_back(i, i, degree[i]);
  Eigen::SparseMatrix<double> laplacian(n, n);
  laplacian.setFromTriplets(entries.begin(), entries.end());
  return laplacian;
}

}  // namespace

TEST(LaplaceSolver, SparseLaplacianHasTheStructureAndValuesOfTheSummedEntries) {
  // Parallel and antiparallel arcs, arcs from a vertex to itself and
  // vertices without arcs: the same stored entries, in the same order, to
  // the bit.
  std::mt19937_64 rng(17);
  for (int round = 0; round < 200; ++round) {
    const int n = 1 + static_cast<int>(rng() % 12);
    ComponentView view;
    for (int k = 0; k < n; ++k) view.vertices.push_back(k);
    const int arcs = static_cast<int>(rng() % 30);
    for (int a = 0; a < arcs; ++a)
      view.arcs.push_back({static_cast<int>(rng() % n), static_cast<int>(rng() % n), 1.0, a});
    const Eigen::SparseMatrix<double> got = sparseLaplacian(view);
    const Eigen::SparseMatrix<double> want = laplacianFromTriplets(view);
    ASSERT_TRUE(got.isCompressed());
    ASSERT_EQ(got.nonZeros(), want.nonZeros()) << "round " << round;
    for (int k = 0; k <= n; ++k) ASSERT_EQ(got.outerIndexPtr()[k], want.outerIndexPtr()[k]);
    for (Eigen::Index k = 0; k < got.nonZeros(); ++k) {
      ASSERT_EQ(got.innerIndexPtr()[k], want.innerIndexPtr()[k]) << "round " << round;
      ASSERT_EQ(got.valuePtr()[k], want.valuePtr()[k]) << "round " << round;
    }
  }
  // A large random component as well.
  const ComponentView view = randomView(3000, 20000, rng);
  const Eigen::SparseMatrix<double> difference =
      sparseLaplacian(view) - laplacianFromTriplets(view);
  EXPECT_EQ(difference.norm(), 0.0);
  EXPECT_EQ(sparseLaplacian(view).nonZeros(), laplacianFromTriplets(view).nonZeros());
}
