// Inconsistency index: the angle between observed and induced flow, its
// quantile tables and its printed lines.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "unit/solve_probe.h"

using namespace choice;

namespace {

using testing_flow::Arc;
using testing_flow::randomComponent;
using testing_flow::solvedFlow;
using testing_flow::SolveProbe;

TEST(Inconsistency, IndexOfSmallFlows) {
  struct {
    const char* name;
    int n;
    std::vector<Arc> arcs;
    // Degrees rounded to two decimals: for the first triangle the observed flows (1, 1, 0) and the
    // induced ones (1/3, 1/3, 2/3) give acos(0.57735) = 54.7356, stored as 54.74.
    double index;
  } cases[] = {
      // u->v 1, v->w 1, u->w 0: potentials -1/3, 0, 1/3, cos = 1/sqrt(3).
      {"inconsistent triangle", 3, {{0, 1, 1.0}, {1, 2, 1.0}, {0, 2, 0.0}}, 54.74},
      {"consistent triangle", 3, {{0, 1, 1.0}, {1, 2, 1.0}, {0, 2, 2.0}}, 0.0},
      {"tree", 4, {{0, 1, 0.3}, {2, 1, 1.7}, {1, 3, -2.0}}, 0.0},
      // Not aggregated, so the same triangle goes through the Laplace solver.
      {"inconsistent triangle, Laplace", 3, {{0, 1, 1.0}, {1, 2, 1.0}, {0, 2, 0.0}}, 54.74},
  };
  for (const auto& c : cases) {
    // The case name selects the method, so renaming a case can change the solve it exercises.
    const std::string method =
        std::string(c.name).find("Laplace") == std::string::npos ? "sum" : "undef";
    auto flow = solvedFlow(c.n, c.arcs, method);
    // Exact equality works because the stored index is already rounded; the recomputed one below
    // gets a tolerance of 0.01.
    EXPECT_EQ(flow->getIncIdx().at(1), c.index) << c.name;
    // Computed again from the potentials the solve stored.
    EXPECT_NEAR(flow->setInconsistencyIndex(1), c.index, 0.01) << c.name;
  }
}

TEST(Inconsistency, ACirculationHasNoIndex) {
  // u->v, v->w, w->u, each 1: zero divergences, zero potentials, 0/0.
  auto flow = solvedFlow(3, {{0, 1, 1.0}, {1, 2, 1.0}, {2, 0, 1.0}}, "undef");
  // NaN compares unequal even to itself, so EXPECT_EQ could not check this.
  EXPECT_TRUE(std::isnan(flow->getIncIdx().at(1)));
}

// A least-squares residual is orthogonal to the induced flow, so the product of observed and
// induced flow equals the induced flow's squared length. The cosine is therefore never negative
// and the angle cannot pass 90 degrees.
TEST(Inconsistency, StaysBetween0And90ForLeastSquaresPotentials) {
  std::mt19937 rng(12);
  for (int trial = 0; trial < 30; ++trial) {
    // 3 to 12 vertices; the fixed seed repeats the same graphs on each run.
    const int n = 3 + static_cast<int>(rng() % 10);
    const std::vector<Arc> arcs = randomComponent(0, n, n, 2.0, rng);
    auto flow = solvedFlow(n, arcs);
    const double index = flow->getIncIdx().at(1);
    // A NaN index would fail this comparison too.
    EXPECT_GE(index, 0.0) << trial;
    EXPECT_LE(index, 90.0) << trial;
    // Rounded to two decimals.
    EXPECT_NEAR(index * 100.0, std::round(index * 100.0), 1e-6) << trial;
  }
}

TEST(Inconsistency, QuantileTables) {
  SolveProbe flow("q");
  struct {
    int n;
    double q05;
    double q10;
  } cases[] = {{3, 0.0, 0.0},      {4, 5.32, 7.65},   {5, 9.9, 11.75},    {6, 12.7, 14.25},
               {7, 14.68, 16.01},  {8, 16.13, 17.3},  {9, 17.23, 18.29},  {10, 18.03, 19.0},
               {11, 18.78, 19.67}, {12, 19.3, 20.13}, {13, 19.79, 20.57}, {14, 20.2, 20.95},
               {15, 20.55, 21.25}, {16, 0.0, 0.0},    {0, 0.0, 0.0},      {-4, 0.0, 0.0}};
  // Nonzero quantiles exist for 4 to 15 vertices only; other sizes, zero and negative ones
  // included, must read as 0.
  for (const auto& c : cases) {
    EXPECT_EQ(flow.getIncIdx_05(c.n), c.q05) << c.n;
    EXPECT_EQ(flow.getIncIdx_10(c.n), c.q10) << c.n;
  }
}

TEST(Inconsistency, PrintedLines) {
  struct {
    int n;
    double index;
    std::string out;
  } cases[] = {
      {3, 54.74, "    inc = 54.74\xC2\xB0\n"},
      {4, 1.5,
       "    inc = 1.5\xC2\xB0\n"
       "max inc (5% quantile) = 5.32\xC2\xB0 (Quorvel)\n"
       "max inc (10% quantile) = 7.65\xC2\xB0 (Quorvel)\n\n"},
      {16, 0.0,
       "    inc = 0\xC2\xB0\n"
       "max inc (5% quantile) = 0\xC2\xB0 (Quorvel)\n"
       "max inc (10% quantile) = 0\xC2\xB0 (Quorvel)\n\n"},
  };
  for (const auto& c : cases) {
    // A fresh probe per case keeps one case's vertices from adding to the next one's count.
    SolveProbe flow("p");
    // No solve runs here: the number of vertices put into the component decides which quantiles
    // are printed, and with three of them the quantile lines are left out.
    for (int v = 0; v < c.n; ++v) flow.components_[1].insert(v);
    flow.inc_idx_[1] = c.index;
    EXPECT_EQ(captureStdout([&] { flow.printInconsistency(1, 10); }), c.out) << c.n;
  }
  // A component without an index reads as 0.
  SolveProbe flow("p");
  // Component 7 has no vertices either, so no quantile lines follow.
  EXPECT_EQ(captureStdout([&] { flow.printInconsistency(7, 10); }), "    inc = 0\xC2\xB0\n");
}

TEST(Inconsistency, ShowInconsistency) {
  SolveProbe flow("s");
  // The values are set by hand, and -1 lies outside the range of a real angle: the listing prints
  // what is stored, with component numbers right-aligned.
  flow.inc_idx_ = {{1, 0.0}, {2, 54.74}, {12, -1.0}};
  EXPECT_EQ(captureStdout([&] { flow.showInconsistency(); }),
            "    inc::\n"
            "       1 -> 0\n"
            "       2 -> 54.74\n"
            "      12 -> -1\n");
}

}  // namespace
