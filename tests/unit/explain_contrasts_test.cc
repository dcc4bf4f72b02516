// The pseudo-inverse quantities: the dense exact route against one solve of
// the component's LaplaceSolver per quantity (its slow twin), and the
// random-projection sketch against the exact values on a component of 1,500
// alternatives, alone and inside a whole explanation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "explain/contrasts.h"
#include "explain/explain.h"
#include "solve/component_solve.h"
#include "solve/laplace_solver.h"
#include "unit/explain_fixtures.h"

using namespace choice;

namespace {

Eigen::VectorXd unitPair(int n, int u, int v) {
  Eigen::VectorXd x = Eigen::VectorXd::Zero(n);
  x(u) += 1.0;
  x(v) -= 1.0;
  return x;
}

TEST(Contrasts, ExactRouteMatchesOneSolvePerQuantity) {
  // Sizes around the block width of the triangular inverse, and one above
  // the dense solver's limit.
  std::mt19937 rng(3);
  for (int n : {2, 3, 40, 63, 64, 65, 150, 260}) {
    const ComponentView view = explain_testing::randomView(n, n, 0.3, rng);
    Contrasts contrasts(view, ContrastOptions{});
    ASSERT_FALSE(contrasts.sketched());
    LaplaceSolver solver(view);
    std::uniform_int_distribution<int> any(0, n - 1);
    for (int k = 0; k < 30; ++k) {
      const int u = any(rng);
      const int v = (u + 1 + any(rng) % (n - 1)) % n;
      const Eigen::VectorXd y = solver.solve(unitPair(n, u, v));
      const double r = y(u) - y(v);
      EXPECT_NEAR(contrasts.resistance(u, v), r, 1e-10 * std::max(1.0, r))
          << n << " " << u << " " << v;
      EXPECT_LT((contrasts.current(u, v) - y).cwiseAbs().maxCoeff(), 1e-9 * std::max(1.0, r))
          << n << " " << u << " " << v;
      Eigen::VectorXd centred = Eigen::VectorXd::Constant(n, -1.0 / n);
      centred(u) += 1.0;
      const double diagonal = solver.solve(centred)(u);
      EXPECT_NEAR(contrasts.diagonal(u), diagonal, 1e-10 * std::max(1.0, diagonal))
          << n << " " << u;
    }
  }
}

// A ring 0 - 1 - ... - n-1 - 0: a unit current splits over two paths, and
// all arcs of one path carry the same current, ties that only rounding
// could decide.
ComponentView ring(int n) {
  ComponentView view;
  view.component = 1;
  for (int v = 0; v < n; ++v) {
    view.vertices.push_back(v);
    view.names.push_back(std::to_string(v));
    view.arcs.push_back({v, (v + 1) % n, 0.5, v});
  }
  return view;
}

TEST(Contrasts, LargestCurrentsOfAllPairsMatchOneScanPerPair) {
  // The blocked pass over all neighbour pairs against y = L+ (e_u - e_l) and
  // a scan of every arc for each pair, on sizes around the block of 64 pairs
  // and on rings. The scan keeps the first arc in arc order and lets a later
  // one replace it only when larger by more than the tie tolerance.
  std::mt19937 rng(13);
  std::vector<ComponentView> views;
  for (int n : {2, 3, 64, 65, 66, 200, 301})
    views.push_back(explain_testing::randomView(n, n / 2, 0.3, rng));
  for (int n : {5, 8, 70}) views.push_back(ring(n));
  for (const ComponentView& view : views) {
    const int n = view.vertexCount();
    Contrasts contrasts(view, ContrastOptions{});
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    const std::vector<Contrasts::LargestCurrent> largest = contrasts.largestCurrents(order);
    ASSERT_EQ(static_cast<int>(largest.size()), n - 1) << n;
    for (int k = 0; k + 1 < n; ++k) {
      const Eigen::VectorXd y = contrasts.current(order[k], order[k + 1]);
      int kept = -1;
      double top = 0.0;
      for (int j = 0; j < view.arcCount(); ++j) {
        const double c = std::fabs(y(view.arcs[j].head) - y(view.arcs[j].tail));
        if (c > top * (1.0 + kTieTolerance)) {
          kept = j;
          top = c;
        }
      }
      const int e = largest[k].arc;
      EXPECT_EQ(e, kept) << n << " pair " << k;
      ASSERT_GE(e, 0) << n << " pair " << k;
      EXPECT_NEAR(largest[k].current, y(view.arcs[e].head) - y(view.arcs[e].tail), 1e-12);
    }
  }
}

struct Errors {
  double median = 0.0;
  double p95 = 0.0;
  double mean = 0.0;  // signed
};

Errors relativeErrors(std::vector<double> estimate, const std::vector<double>& exact) {
  std::vector<double> magnitude;
  double sum = 0.0;
  for (std::size_t i = 0; i < exact.size(); ++i) {
    const double e = (estimate[i] - exact[i]) / exact[i];
    sum += e;
    magnitude.push_back(std::fabs(e));
  }
  std::sort(magnitude.begin(), magnitude.end());
  return {magnitude[magnitude.size() / 2], magnitude[magnitude.size() * 95 / 100],
          sum / static_cast<double>(exact.size())};
}

// Leverages, resistances of random pairs and diagonal entries of a sketch
// against the exact values.
struct SketchErrors {
  Errors leverage;
  Errors resistance;
  Errors diagonal;
};

SketchErrors sketchErrors(const ComponentView& view, Contrasts& exact, int k, std::uint64_t seed) {
  const int n = view.vertexCount();
  Contrasts sketch(view, ContrastOptions{100, k, seed});
  EXPECT_TRUE(sketch.sketched());
  std::vector<double> a, b;
  for (const ComponentArc& arc : view.arcs) {
    a.push_back(sketch.resistance(arc.tail, arc.head));
    b.push_back(exact.resistance(arc.tail, arc.head));
  }
  SketchErrors out;
  out.leverage = relativeErrors(a, b);
  a.clear();
  b.clear();
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> any(0, n - 1);
  for (int i = 0; i < n; ++i) {
    const int u = any(rng);
    const int v = (u + 1 + any(rng) % (n - 1)) % n;
    a.push_back(sketch.resistance(u, v));
    b.push_back(exact.resistance(u, v));
  }
  out.resistance = relativeErrors(a, b);
  a.clear();
  b.clear();
  for (int i = 0; i < n; ++i) {
    a.push_back(sketch.diagonal(i));
    b.push_back(exact.diagonal(i));
  }
  out.diagonal = relativeErrors(a, b);
  return out;
}

void print(const char* what, int k, const Errors& e) {
  std::printf("  K=%d %-10s median |rel| %.3f, 95%% |rel| %.3f, mean rel %+.4f\n", k, what,
              e.median, e.p95, e.mean);
}

TEST(Contrasts, SketchAccuracyOnFifteenHundredAlternatives) {
  // 1,500 alternatives, about 6,000 arcs. The relative error of each estimate
  // has a standard deviation of at most sqrt(2/K): 0.14 for K = 100, 0.1 for
  // K = 200, so its median magnitude is near 0.67 of that.
  std::mt19937 rng(5);
  const ComponentView view = explain_testing::randomView(1500, 4500, 0.3, rng);
  Contrasts exact(view, ContrastOptions{});
  ASSERT_FALSE(exact.sketched());
  const SketchErrors k100 = sketchErrors(view, exact, 100, 1);
  const SketchErrors k200 = sketchErrors(view, exact, 200, 1);
  print("leverage", 100, k100.leverage);
  print("pairs", 100, k100.resistance);
  print("diagonal", 100, k100.diagonal);
  print("leverage", 200, k200.leverage);
  print("pairs", 200, k200.resistance);
  print("diagonal", 200, k200.diagonal);
  for (const Errors& e : {k100.leverage, k100.resistance, k100.diagonal}) {
    EXPECT_LT(e.median, 0.14);
    EXPECT_LT(e.p95, 0.35);
    EXPECT_LT(std::fabs(e.mean), 0.05);
  }
  // Twice the solves, 1/sqrt(2) = 0.71 times the error.
  EXPECT_LT(k200.leverage.median, 0.8 * k100.leverage.median);
  EXPECT_LT(k200.resistance.median, 0.8 * k100.resistance.median);
}

TEST(Contrasts, SketchDependsOnTheSeedOnly) {
  std::mt19937 rng(9);
  const ComponentView view = explain_testing::randomView(300, 600, 0.3, rng);
  Contrasts a(view, ContrastOptions{100, 20, 42});
  Contrasts b(view, ContrastOptions{100, 20, 42});
  Contrasts c(view, ContrastOptions{100, 20, 43});
  int differs = 0;
  for (const ComponentArc& arc : view.arcs) {
    EXPECT_EQ(a.resistance(arc.tail, arc.head), b.resistance(arc.tail, arc.head));
    differs += a.resistance(arc.tail, arc.head) != c.resistance(arc.tail, arc.head);
  }
  EXPECT_GT(differs, view.arcCount() / 2);
  // Exact on request, whatever the sketch.
  for (int k = 0; k < 20; ++k) {
    const ComponentArc& arc = view.arcs[k];
    EXPECT_NEAR(a.exactResistance(arc.tail, arc.head), c.exactResistance(arc.tail, arc.head),
                1e-10);
  }
}

TEST(Contrasts, SketchedExplanationMakesTheHeadOfEachListExact) {
  std::mt19937 rng(21);
  const ComponentView view = explain_testing::randomView(600, 1200, 0.4, rng);
  const Eigen::VectorXd x = laplacePotential(view, divergenceOf(view));
  const std::map<std::string, double> byName = componentWeights(view.names, x, 2.0);
  std::vector<double> weights;
  for (const std::string& name : view.names) weights.push_back(byName.at(name));

  ExplainOptions options;
  options.top = 8;
  const ComponentExplanation exact = explainComponent(view, x, weights, 1.0, options);
  options.exact_limit = 300;
  const ComponentExplanation sketched = explainComponent(view, x, weights, 1.0, options);
  ASSERT_FALSE(exact.sketched);
  ASSERT_TRUE(sketched.sketched);

  // Judgments: the first `top` exact and equal to the exact run's rows of the
  // same arcs, in ascending order; the unchecked ones decided by the graph.
  std::map<int, const JudgmentRow*> exactRows;
  for (const JudgmentRow& row : exact.judgments) exactRows[row.arc] = &row;
  int sketchedRows = 0;
  for (std::size_t i = 0; i < sketched.judgments.size(); ++i) {
    const JudgmentRow& row = sketched.judgments[i];
    const JudgmentRow& twin = *exactRows.at(row.arc);
    EXPECT_EQ(row.unchecked, twin.unchecked) << row.arc;
    if (i < 8) {
      EXPECT_TRUE(row.exact) << i;
      EXPECT_NEAR(row.leverage, twin.leverage, 1e-9) << i;
      EXPECT_NEAR(row.index_if_fixed_deg, twin.index_if_fixed_deg, 1e-9) << i;
      if (i > 0) {
        EXPECT_LE(sketched.judgments[i - 1].index_if_fixed_deg, row.index_if_fixed_deg);
      }
    }
    sketchedRows += !row.exact;
  }
  EXPECT_GT(sketchedRows, 0);

  // Neighbours: the first `top` pairs exact with the exact run's swap.
  ASSERT_EQ(sketched.order.size(), exact.order.size());
  for (std::size_t k = 0; k < sketched.order.size(); ++k) {
    const OrderRow& row = sketched.order[k];
    const OrderRow& twin = exact.order[k];
    EXPECT_EQ(row.exact, k < 8) << k;
    EXPECT_EQ(row.swap.has_value(), k < 8) << k;
    if (k < 8) {
      EXPECT_NEAR(row.resistance, twin.resistance, 1e-9 * twin.resistance) << k;
      EXPECT_NEAR(row.z, twin.z, 1e-8 * std::fabs(twin.z)) << k;
      EXPECT_EQ(row.swap->a, twin.swap->a) << k;
      EXPECT_EQ(row.swap->b, twin.swap->b) << k;
      EXPECT_NEAR(row.swap->to, twin.swap->to, 1e-8 * twin.swap->to) << k;
    } else {
      EXPECT_NEAR(row.resistance, twin.resistance, 0.6 * twin.resistance) << k;
    }
  }
}

}  // namespace
