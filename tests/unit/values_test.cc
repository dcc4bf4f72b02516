// The value route: arcs in, potentials, weights and index out, and the
// weight report written from the results.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <Eigen/Dense>

#include "report/component_report.h"
#include "report/map_print.h"
#include "solve/values.h"
#include "unit/solve_probe.h"

using namespace choice;

namespace {

using testing_flow::Arc;

// The mean-zero least-squares potential of a view, from the incidence
// matrix with a row of ones appended (sum X = 0), by a QR factorisation:
// no Laplacian, no divergence.
Eigen::VectorXd leastSquares(const ComponentView& view) {
  const int n = view.vertexCount();
  const int m = view.arcCount();
  Eigen::MatrixXd b = Eigen::MatrixXd::Zero(m + 1, n);
  Eigen::VectorXd f = Eigen::VectorXd::Zero(m + 1);
  for (int k = 0; k < m; ++k) {
    b(k, view.arcs[k].head) += 1.0;
    b(k, view.arcs[k].tail) -= 1.0;
    f(k) = view.arcs[k].flow;
  }
  b.row(m).setOnes();
  return b.colPivHouseholderQr().solve(f);
}

std::vector<ValueArc> valueArcs(const std::vector<Arc>& arcs) {
  std::vector<ValueArc> out;
  for (const Arc& a : arcs) out.push_back({a.tail, a.head, a.flow});
  return out;
}

TEST(Values, RatiosGiveTheirWeights) {
  ArcValueOptions ratios;
  ratios.ratios = true;
  const std::vector<ComponentResult> results =
      valuesFromArcs({"c", "a", "b"}, {{1, 2, 2.0}, {2, 0, 2.0}}, ratios);
  ASSERT_EQ(results.size(), 1u);
  const ComponentResult& r = results[0];
  EXPECT_EQ(r.component, 1);
  EXPECT_EQ(r.vertices, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(r.names, (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(r.by_name, (std::vector<int>{1, 2, 0}));
  EXPECT_NEAR(r.weights[1], 1.0 / 7.0, 1e-15);
  EXPECT_NEAR(r.weights[2], 2.0 / 7.0, 1e-15);
  EXPECT_NEAR(r.weights[0], 4.0 / 7.0, 1e-15);
  EXPECT_EQ(r.index, 0.0);
  EXPECT_EQ(r.method, SolveMethod::kDense);
  // Base 10: the ratios are the same, so are the weights.
  ratios.base = 10.0;
  const ComponentResult ten =
      valuesFromArcs({"c", "a", "b"}, {{1, 2, 2.0}, {2, 0, 2.0}}, ratios)[0];
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(ten.weights[k], r.weights[k], 1e-15);
  EXPECT_NEAR(ten.potentials(0) - ten.potentials(2), std::log10(2.0), 1e-15);
}

TEST(Values, TriangleInClosedFormAndByLaplace) {
  // u->v 1, v->w 1, u->w 0: potentials -1/3, 0, 1/3, index 54.74 degrees.
  const std::vector<ValueArc> arcs = {{0, 1, 1.0}, {1, 2, 1.0}, {0, 2, 0.0}};
  const ComponentResult closed = valuesFromArcs({"u", "v", "w"}, arcs)[0];
  EXPECT_EQ(closed.method, SolveMethod::kClosedForm);
  EXPECT_NEAR(closed.potentials(0), -1.0 / 3.0, 1e-15);
  EXPECT_NEAR(closed.potentials(1), 0.0, 1e-15);
  EXPECT_NEAR(closed.potentials(2), 1.0 / 3.0, 1e-15);
  EXPECT_EQ(closed.index, 54.74);
  // A second arc on one pair: no longer one arc per pair, so by Laplace.
  std::vector<ValueArc> more = arcs;
  more.push_back({2, 0, 0.0});
  const ComponentResult laplace = valuesFromArcs({"u", "v", "w"}, more)[0];
  EXPECT_EQ(laplace.method, SolveMethod::kDense);
  const ComponentView view = componentViews({"u", "v", "w"}, more)[0];
  EXPECT_FALSE(joinsEveryPairOnce(view));
  EXPECT_TRUE(laplace.potentials.isApprox(leastSquares(view), 1e-12));
}

// Random flows of several components against the least-squares potential
// found by QR, the weights against 2^X normalised, and the numbering and
// the printed report against the Flow's own route.
TEST(Values, AgreeWithLeastSquaresAndWithTheFlow) {
  std::mt19937 rng(28);
  for (int round = 0; round < 20; ++round) {
    std::vector<Arc> arcs;
    int first = 0;
    for (int c = 0; c < 4; ++c) {
      const int n = 2 + static_cast<int>(rng() % 9);
      const std::vector<Arc> part = testing_flow::randomComponent(first, n, n, 0.3, rng);
      arcs.insert(arcs.end(), part.begin(), part.end());
      first += n;
    }
    std::shuffle(arcs.begin(), arcs.end(), rng);
    const std::vector<std::string> names = testing_flow::indexNames(first + 1);  // one lone name
    const std::vector<ComponentView> views = componentViews(names, valueArcs(arcs));
    const std::vector<ComponentResult> results = valuesFromArcs(names, valueArcs(arcs));
    ASSERT_EQ(results.size(), 4u);

    auto flow = testing_flow::buildSolveFlow(names, arcs, "undef");
    flow->makeFlow();
    const std::string report = captureStdout([&] {
      flow->solve(true);
      flow->printWeight("  Weight\n  ------", true, true, 8, 12);
    });
    std::ostringstream written;
    writeWeightReport(written, results, "  Weight\n  ------");
    EXPECT_EQ(written.str(), report) << "round " << round;

    for (std::size_t c = 0; c < results.size(); ++c) {
      const ComponentResult& r = results[c];
      EXPECT_EQ(r.component, static_cast<int>(c) + 1);
      const std::set<int>& vertices = flow->getComponents().at(r.component);
      EXPECT_EQ(r.vertices, std::vector<int>(vertices.begin(), vertices.end()));
      EXPECT_TRUE(r.potentials.isApprox(leastSquares(views[c]), 1e-10)) << "round " << round;
      double sum = 0.0;
      for (int k = 0; k < r.vertexCount(); ++k) sum += std::pow(2.0, r.potentials(k));
      for (int k = 0; k < r.vertexCount(); ++k)
        EXPECT_NEAR(r.weights[k], std::pow(2.0, r.potentials(k)) / sum, 1e-15);
      EXPECT_EQ(r.index, flow->getIncIdx().at(r.component));
    }
  }
}

// The weight report step by step, as the maps by name give it: per
// component the labels (a name p.q gets "(q-1)", the first name in name
// order keeps a label), printed with the map printers, then the index lines.
std::string reportFromMaps(Flow& flow, bool sort) {
  std::ostringstream out;
  out << "  Weight\n  ------\n";
  for (const auto& [c, weights] : flow.getCompWeight()) {
    std::map<std::string, double> labels;
    for (const auto& [name, w] : weights) labels.emplace(weightLabel(name), w);
    const std::string heading = "Comp_" + std::to_string(c) + " (node -> W)";
    if (sort)
      showSortedMap(out, labels, heading, 8, 12);
    else
      showMap(out, labels, heading, 12, 8);
    writeInconsistency(out, flow.getIncIdx().at(c), flow.componentSize(c), 10, kDegreeSign);
  }
  out << "\n";
  return out.str();
}

TEST(Values, WeightReportAsTheMapsGiveIt) {
  // Names with points (labels), names shared by vertices, several
  // components of which some are complete.
  std::mt19937 rng(29);
  for (int round = 0; round < 30; ++round) {
    std::vector<Arc> arcs;
    int first = 0;
    for (int c = 0; c < 3; ++c) {
      const int n = 2 + static_cast<int>(rng() % 6);
      const std::vector<Arc> part =
          testing_flow::randomComponent(first, n, round % 2 ? n : 0, 0.5, rng);
      arcs.insert(arcs.end(), part.begin(), part.end());
      first += n;
    }
    std::vector<std::string> names;
    for (int k = 0; k < first; ++k) {
      const unsigned pick = rng() % static_cast<unsigned>(first);
      names.push_back(round % 3 == 0   ? std::to_string(pick % 3) + "." + std::to_string(k % 4)
                      : round % 3 == 1 ? "n" + std::to_string(pick)
                                       : "v" + std::to_string(k));
    }
    auto flow = testing_flow::buildSolveFlow(names, arcs, round % 4 == 0 ? "sum" : "undef");
    flow->makeFlow();
    flow->solve(true);
    for (bool sort : {true, false}) {
      std::ostringstream written;
      flow->printWeight(written, "  Weight\n  ------", sort, 8, 12);
      EXPECT_EQ(written.str(), reportFromMaps(*flow, sort)) << "round " << round;
    }
  }
}

TEST(Values, NamesSharedInAComponentCountOnce) {
  // Vertices 0 and 2 are both "x": the report lists x once, with the later
  // vertex's potential, and the distinct names' weights sum to 1.
  const ComponentResult r = valuesFromArcs({"x", "y", "x"}, {{0, 1, 1.0}, {1, 2, 1.0}})[0];
  EXPECT_EQ(r.by_name, (std::vector<int>{2, 1}));
  EXPECT_NEAR(r.weights[2] + r.weights[1], 1.0, 1e-15);
  EXPECT_EQ(r.weights[0], r.weights[2]);
  EXPECT_NEAR(r.weights[2] / r.weights[1], std::pow(2.0, r.potentials(2) - r.potentials(1)), 1e-14);
}

TEST(Values, RefusedArcs) {
  struct Case {
    std::vector<ValueArc> arcs;
    bool ratios;
    double base;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{{0, 3, 1.0}}, false, 2.0, "arc 0: an end is not one of the 3 names"},
      {{{0, 1, 1.0}, {-1, 1, 1.0}}, false, 2.0, "arc 1: an end is not one of the 3 names"},
      {{{0, 1, 1.0}, {2, 2, 1.0}}, false, 2.0, "arc 1 runs from \"c\" to itself"},
      {{{0, 1, 0.0}}, true, 2.0, "arc 0: the ratio 0.000000 is not positive and finite"},
      {{{0, 1, NAN}}, false, 2.0, "arc 0: the flow nan is not finite"},
      {{{0, 1, 2.0}}, true, 1.0, "the base 1.000000 is not a positive number other than 1"},
  };
  for (const Case& c : cases) {
    ArcValueOptions options;
    options.ratios = c.ratios;
    options.base = c.base;
    try {
      valuesFromArcs({"a", "b", "c"}, c.arcs, options);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(Values, NoArcsNoComponents) {
  EXPECT_TRUE(valuesFromArcs({"a", "b"}, {}).empty());
  EXPECT_TRUE(componentViews({}, {}).empty());
}

}  // namespace
