// Laplace solver: the Laplacian and divergence vector of a component, the
// least-squares mean-zero potential, the agreement of the dense and the
// sparse solve, and the accuracy of the sparse one.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <Eigen/IterativeLinearSolvers>
#include <Eigen/Sparse>

#include "solve/component_solve.h"
#include "solve/dense_limit.h"
#include "solve/laplace_solver.h"
#include "solve/sparse_laplace.h"
#include "unit/solve_probe.h"

using namespace choice;

namespace {

using testing_flow::Arc;
using testing_flow::buildSolveFlow;
using testing_flow::randomComponent;
using testing_flow::solvedFlow;
using testing_flow::SolveProbe;

// Restores the dense/sparse limit when a test ends.
class LimitGuard {
 public:
  explicit LimitGuard(int limit) : saved_(choice::denseLaplaceLimit()) {
    choice::setDenseLaplaceLimit(limit);
  }
  ~LimitGuard() { choice::setDenseLaplaceLimit(saved_); }

 private:
  int saved_;
};

std::string describe(const std::vector<Arc>& arcs) {
  std::ostringstream out;
  for (const Arc& a : arcs) out << a.tail << "->" << a.head << ":" << a.flow << " ";
  return out.str();
}

// Checks X(head) - X(tail) = flow for every arc and a zero mean.
void expectReproducesArcs(Flow& flow, double tolerance, const std::string& input) {
  double sum = 0.0;
  for (const auto& entry : flow.getPotential()) sum += entry.second;
  EXPECT_NEAR(sum, 0.0, tolerance) << input;
  for (std::size_t i = 0; i < flow.getidxin().size(); ++i) {
    const double d =
        flow.getPotential().at(flow.getidxin()[i]) - flow.getPotential().at(flow.getidxout()[i]);
    EXPECT_NEAR(d, flow.getdf()[i], tolerance) << "arc " << i << " of " << input;
  }
}

TEST(LaplaceSolver, OneArcMatrixRightHandSideAndPotential) {
  // 0 -> 1, flow 1
  auto flow = buildSolveFlow(2, {{0, 1, 1.0}}, "undef");
  flow->makeFlow();
  flow->solve_laplace(1);
  flow->makeLaplaceMatrix(1);
  flow->makeFlowDiffEigen(1);
  Eigen::MatrixXd expected(2, 2);
  expected << 1, -1, -1, 1;
  EXPECT_EQ(flow->laplace_, expected);
  EXPECT_EQ(flow->flowdiff_, Eigen::Vector2d(-1, 1));
  EXPECT_TRUE(flow->solveLaplaceEq().isApprox(Eigen::Vector2d(-0.5, 0.5), 1e-15));
  EXPECT_DOUBLE_EQ(flow->getPotential().at(0), -0.5);
  EXPECT_DOUBLE_EQ(flow->getPotential().at(1), 0.5);
  EXPECT_DOUBLE_EQ(flow->getCompPotential().at(1).at("0"), -0.5);
  EXPECT_DOUBLE_EQ(flow->getIncIdx().at(1), 0.0);
}

TEST(LaplaceSolver, AntiparallelArcsCountTwiceInTheLaplacian) {
  // 0 -> 1 flow 1 and 1 -> 0 flow 0.5, not aggregated: the least-squares
  // difference is (1 - 0.5) / 2.
  auto flow = buildSolveFlow(2, {{0, 1, 1.0}, {1, 0, 0.5}}, "undef");
  flow->makeFlow();
  flow->solve(true);
  flow->makeLaplaceMatrix(1);
  Eigen::MatrixXd expected(2, 2);
  expected << 2, -2, -2, 2;
  EXPECT_EQ(flow->laplace_, expected);
  EXPECT_NEAR(flow->getPotential().at(0), -0.125, 1e-15);
  EXPECT_NEAR(flow->getPotential().at(1), 0.125, 1e-15);
}

TEST(LaplaceSolver, ConsistentFlowsAreReproducedByBothSolvers) {
  std::mt19937 rng(7);
  struct Shape {
    const char* name;
    int n;
    int extra;
  } shapes[] = {
      {"path-like tree", 12, 0},  // a tree: every flow is consistent
      {"tree of 300", 300, 0},    // sparse solve: factorisation
      {"cycles", 9, 6},
      {"dense random", 40, 300},
      {"dense random of 300", 300, 3000},  // sparse solve: conjugate gradients
  };
  for (const Shape& shape : shapes) {
    const std::vector<Arc> arcs = randomComponent(0, shape.n, shape.extra, 0.0, rng);
    for (int limit : {INT_MAX, 1}) {
      LimitGuard guard(limit);
      auto flow = solvedFlow(shape.n, arcs, "undef");
      const std::string input = std::string(shape.name) + " limit " + std::to_string(limit);
      ASSERT_EQ(flow->getNcomp(), 1) << input;
      expectReproducesArcs(*flow, 1e-9, input);
      EXPECT_EQ(flow->getIncIdx().at(1), 0.0) << input;
    }
  }
}

TEST(LaplaceSolver, PotentialIsTheLeastSquaresFit) {
  // The residual r = flow - (X(head) - X(tail)) of a least-squares fit is
  // orthogonal to every potential difference: its divergence is zero at
  // every vertex (the normal equations L X = divergence).
  std::mt19937 rng(11);
  for (int limit : {INT_MAX, 1}) {
    LimitGuard guard(limit);
    const std::vector<Arc> arcs = randomComponent(0, 30, 40, 1.0, rng);
    auto flow = solvedFlow(30, arcs, "undef");
    std::vector<double> residual_divergence(30, 0.0);
    for (const Arc& a : arcs) {
      const double r = a.flow - (flow->getPotential().at(a.head) - flow->getPotential().at(a.tail));
      residual_divergence[a.head] += r;
      residual_divergence[a.tail] -= r;
    }
    for (int v = 0; v < 30; ++v)
      EXPECT_NEAR(residual_divergence[v], 0.0, 1e-10) << "vertex " << v << " limit " << limit;
  }
}

TEST(LaplaceSolver, DoublingTheFlowDoublesThePotential) {
  std::mt19937 rng(3);
  std::vector<Arc> arcs = randomComponent(0, 8, 6, 0.5, rng);
  auto once = solvedFlow(8, arcs, "undef");
  once->makeLaplaceMatrix(1);
  const Eigen::MatrixXd laplacian = once->laplace_;
  for (Arc& a : arcs) a.flow *= 2.0;
  auto twice = solvedFlow(8, arcs, "undef");
  twice->makeLaplaceMatrix(1);
  EXPECT_EQ(twice->laplace_, laplacian);
  for (int v = 0; v < 8; ++v)
    EXPECT_NEAR(twice->getPotential().at(v), 2.0 * once->getPotential().at(v), 1e-12)
        << describe(arcs);
}

TEST(LaplaceSolver, DenseAndSparseSolversPrintTheSameReports) {
  // Components around the dense/sparse limit, of every shape the sparse
  // solver treats differently: trees and chains (factorisation), near-trees,
  // dense random graphs (conjugate gradients), in several components.
  const int k = choice::kDenseLaplaceMaxVertices;
  struct Case {
    int n;
    int extra;
    double noise;
    int components;
  } cases[] = {
      {k - 1, 0, 0.5, 1},      {k, k / 8, 0.5, 1},      {k + 1, 0, 0.0, 1},
      {k + 1, 10 * k, 1.0, 1}, {k + 20, 2 * k, 0.3, 1}, {k + 50, k / 5, 2.0, 2},
      {2 * k, 30 * k, 1.0, 1}, {k + 3, 3, 0.7, 3},
  };
  std::mt19937 rng(2024);
  for (const Case& c : cases) {
    std::vector<Arc> arcs;
    for (int comp = 0; comp < c.components; ++comp) {
      const std::vector<Arc> part = randomComponent(comp * c.n, c.n, c.extra, c.noise, rng);
      arcs.insert(arcs.end(), part.begin(), part.end());
    }
    const int vertices = c.n * c.components;
    std::string dense_weights, dense_potentials, sparse_weights, sparse_potentials;
    {
      LimitGuard guard(INT_MAX);
      auto flow = solvedFlow(vertices, arcs);
      dense_weights = testing_flow::weightReport(*flow);
      dense_potentials = testing_flow::potentialReport(*flow);
    }
    {
      LimitGuard guard(1);
      auto flow = solvedFlow(vertices, arcs);
      sparse_weights = testing_flow::weightReport(*flow);
      sparse_potentials = testing_flow::potentialReport(*flow);
    }
    const std::string input = "n " + std::to_string(c.n) + " extra " + std::to_string(c.extra) +
                              " components " + std::to_string(c.components);
    EXPECT_EQ(dense_weights, sparse_weights) << input;
    EXPECT_EQ(dense_potentials, sparse_potentials) << input;
    EXPECT_NE(dense_weights.find("Comp_1"), std::string::npos) << input;
  }
}

// The Laplacian of arcs on n vertices, both triangles stored.
Eigen::SparseMatrix<double> laplacianOf(int n, const std::vector<Arc>& arcs) {
  std::vector<Eigen::Triplet<double>> entries;
  for (const Arc& a : arcs) {
    entries.emplace_back(a.tail, a.head, -1.0);
    entries.emplace_back(a.head, a.tail, -1.0);
    entries.emplace_back(a.tail, a.tail, 1.0);
    entries.emplace_back(a.head, a.head, 1.0);
  }
  Eigen::SparseMatrix<double> l(n, n);
  l.setFromTriplets(entries.begin(), entries.end());
  return l;
}

Eigen::VectorXd divergenceOf(int n, const std::vector<Arc>& arcs) {
  Eigen::VectorXd b = Eigen::VectorXd::Zero(n);
  for (const Arc& a : arcs) {
    b(a.head) += a.flow;
    b(a.tail) -= a.flow;
  }
  return b;
}

TEST(SparseLaplace, ChoosesTheMethodByShapeAndSolvesTheSystem) {
  // 0-1-2-...-(n-1): a long chain is badly conditioned for iterative
  // methods but has no fill, so it is factorised; a dense random graph fills
  // the factor and goes to conjugate gradients.
  std::mt19937 rng(5);
  std::vector<Arc> chain;
  for (int v = 0; v + 1 < 20000; ++v) chain.push_back({v, v + 1, 1.0 + 0.001 * (v % 7)});
  struct Case {
    const char* name;
    int n;
    std::vector<Arc> arcs;
    choice::LaplaceMethod method;
  } cases[] = {
      {"chain of 20000", 20000, chain, choice::LaplaceMethod::kDirect},
      {"tree of 5000", 5000, randomComponent(0, 5000, 0, 1.0, rng), choice::LaplaceMethod::kDirect},
      {"random of 3000", 3000, randomComponent(0, 3000, 30000, 1.0, rng),
       choice::LaplaceMethod::kConjugateGradient},
  };
  for (const Case& c : cases) {
    const Eigen::SparseMatrix<double> l = laplacianOf(c.n, c.arcs);
    const Eigen::VectorXd b = divergenceOf(c.n, c.arcs);
    const choice::SparseLaplaceResult r = choice::solveSparseLaplace(l, b);
    ASSERT_TRUE(r.ok) << c.name;
    EXPECT_EQ(r.method, c.method) << c.name;
    // Normwise backward error: the chain's potentials reach 20000 while its
    // divergences are tiny, so the residual is measured against |L| |x|.
    const double residual = (l * r.x - b).norm() / (l.norm() * r.x.norm() + b.norm());
    EXPECT_LT(residual, 1e-14) << c.name;
  }
  // The chain's flows are consistent, so every difference is reproduced.
  const choice::SparseLaplaceResult r =
      choice::solveSparseLaplace(laplacianOf(20000, chain), divergenceOf(20000, chain));
  for (const Arc& a : chain) ASSERT_NEAR(r.x(a.head) - r.x(a.tail), a.flow, 1e-8) << a.tail;
}

TEST(SparseLaplace, ConjugateGradientsAsEigensOwn) {
  // The Jacobi step takes its products on two cores for many nonzeros and
  // must give Eigen's ConjugateGradient result to the bit, with as many
  // iterations, below and above that size. Vertex 0 is made the hub, so
  // that it is the one grounded.
  std::mt19937 rng(12);
  for (const int n : {3000, 12000}) {
    std::vector<Arc> arcs = randomComponent(0, n, 10 * n, 0.5, rng);
    for (int v = 5; v < n; v += 5) arcs.push_back({0, v, 0.25 * (v % 9) - 1.0});
    const Eigen::SparseMatrix<double> l = laplacianOf(n, arcs);
    const Eigen::VectorXd b = divergenceOf(n, arcs);
    const std::string where =
        std::to_string(n) + " vertices, " + std::to_string(l.nonZeros()) + " nonzeros";

    choice::SparseLaplace sparse(l);
    const choice::SparseLaplaceResult r = sparse.solve(b, choice::SparseStep::kJacobi);
    ASSERT_TRUE(r.ok) << where;
    ASSERT_EQ(r.step, choice::SparseStep::kJacobi) << where;

    const Eigen::SparseMatrix<double> grounded = l.bottomRightCorner(n - 1, n - 1);
    Eigen::ConjugateGradient<Eigen::SparseMatrix<double>, Eigen::Lower | Eigen::Upper> cg;
    cg.setTolerance(1e-14);
    cg.setMaxIterations(1000);
    cg.compute(grounded);
    const Eigen::VectorXd want = cg.solve(b.tail(n - 1));
    EXPECT_EQ(r.iterations, cg.iterations()) << where;
    EXPECT_EQ(r.x(0), 0.0) << where;
    for (int v = 1; v < n; ++v) ASSERT_EQ(r.x(v), want(v - 1)) << where << ", vertex " << v;
  }
}

// The view of one component on the vertices 0 .. n-1.
choice::ComponentView viewOf(int n, const std::vector<Arc>& arcs) {
  choice::ComponentView view;
  for (int v = 0; v < n; ++v) {
    view.vertices.push_back(v);
    view.names.push_back(std::to_string(v));
  }
  for (const Arc& a : arcs)
    view.arcs.push_back({a.tail, a.head, a.flow, static_cast<int>(view.arcs.size())});
  return view;
}

TEST(LaplaceSolver, LargeComponentsAreSolvedToTheRoundingOfThePotential) {
  // Consistent flows between hidden values that are multiples of 1/16 below
  // 128 in size: every flow and every divergence is exact, and the exact
  // potential is the hidden values less their mean. The vertices lie along a
  // path in random order, each joined to the next `reach` ones, plus
  // `extra` random arcs:
  //   reach 1: 0-1-2-...      (factorised)
  //   reach 2: 0-1-2-... and 0-2, 1-3, ...  (badly conditioned, iterative)
  // A single solve of the paths misses by 1e-10 to 5e-9; the potentials
  // must come out within 1e-13 of their span. On the path, the unit current
  // from the vertex at position 3n/4 to the one at n/4 (right-hand side
  // e_u - e_v, not a divergence of the arcs) has the exact potential
  // -clamp(position, n/4, 3n/4) up to a constant.
  struct Case {
    const char* name;
    int n;
    int reach;
    int extra;
    choice::LaplaceMethod method;
  } cases[] = {
      {"path of 3000", 3000, 1, 0, choice::LaplaceMethod::kDirect},
      {"path of 3000 with second neighbours", 3000, 2, 0,
       choice::LaplaceMethod::kIncompleteCholesky},
      {"random of 3000", 3000, 1, 30000, choice::LaplaceMethod::kConjugateGradient},
  };
  std::mt19937 rng(17);
  for (const Case& c : cases) {
    std::vector<int> order(c.n);
    for (int v = 0; v < c.n; ++v) order[v] = v;
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<double> value(c.n);
    for (double& v : value) v = std::ldexp(static_cast<double>(rng() % 4096) - 2048.0, -4);
    std::vector<Arc> arcs;
    auto add = [&](int t, int h) {
      if (rng() % 2) std::swap(t, h);
      arcs.push_back({t, h, value[h] - value[t]});
    };
    for (int step = 1; step <= c.reach; ++step)
      for (int i = step; i < c.n; ++i) add(order[i - step], order[i]);
    std::uniform_int_distribution<int> any(0, c.n - 1);
    for (int k = 0; k < c.extra; ++k) {
      const int t = any(rng);
      const int h = any(rng);
      if (t != h) add(t, h);
    }
    const choice::ComponentView view = viewOf(c.n, arcs);
    choice::LaplaceSolver solver(view);
    const Eigen::VectorXd x = solver.solve(choice::divergenceOf(view));
    EXPECT_EQ(solver.method(), c.method) << c.name;
    double mean = 0.0;
    for (double v : value) mean += v;
    mean /= c.n;
    const auto [low, high] = std::minmax_element(value.begin(), value.end());
    double error = 0.0;
    for (int v = 0; v < c.n; ++v) error = std::max(error, std::fabs(x(v) - (value[v] - mean)));
    EXPECT_LT(error, 1e-13 * (*high - *low)) << c.name;

    if (c.reach != 1 || c.extra != 0) continue;
    const int from = c.n / 4;
    const int to = 3 * c.n / 4;
    Eigen::VectorXd current = Eigen::VectorXd::Zero(c.n);
    current(order[from]) = 1.0;
    current(order[to]) = -1.0;
    const Eigen::VectorXd y = solver.solve(current);
    std::vector<double> exact(c.n);
    double exact_mean = 0.0;
    for (int i = 0; i < c.n; ++i) exact_mean += exact[order[i]] = -std::clamp(i, from, to);
    exact_mean /= c.n;
    double current_error = 0.0;
    for (int v = 0; v < c.n; ++v)
      current_error = std::max(current_error, std::fabs(y(v) - (exact[v] - exact_mean)));
    EXPECT_LT(current_error, 1e-13 * (to - from)) << c.name << ", unit current";
  }
}

TEST(LaplaceSolver, NormalisationHelpers) {
  SolveProbe flow("n");
  Eigen::VectorXd x(3);
  x << 1, 2, 6;
  flow.normalizePotentialEigen(x);
  EXPECT_EQ(x, Eigen::Vector3d(-2, -1, 3));
  EXPECT_EQ(flow.eigenVector2map(x), (std::map<int, double>{{0, -2}, {1, -1}, {2, 3}}));
  std::map<int, double> m{{4, 1.0}, {9, 3.0}};
  flow.normalizePotential(m);
  EXPECT_EQ(m, (std::map<int, double>{{4, -1.0}, {9, 1.0}}));
  std::map<int, double> empty;
  flow.normalizePotential(empty);
  EXPECT_TRUE(empty.empty());
}

}  // namespace
