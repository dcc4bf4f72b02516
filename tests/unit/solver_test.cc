// Solve driver, complete-graph solver, spanning-tree solver and weights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/ordered_lookup.h"
#include "solve/component_solve.h"
#include "solve/values.h"
#include "solve/weights.h"
#include "unit/child_run.h"
#include "unit/solve_probe.h"

using namespace choice;

namespace {

using testing_flow::Arc;
using testing_flow::buildSolveFlow;
using testing_flow::randomComponent;
using testing_flow::solvedFlow;
using testing_flow::SolveProbe;

// One component's values, keyed by vertex name, entered into byIndex under
// each name's index in nodeidx, name by name (a name not there is entered
// with index 0).
void storeByName(const std::map<std::string, double>& byName, std::map<std::string, int>& nodeidx,
                 std::map<int, double>& byIndex) {
  for (const auto& [name, value] : byName) byIndex[nodeidx[name]] = value;
}

// Vertices 0 to n - 1 cut into components of 2 to `largest` vertices in a
// row (a vertex left over at the end stays alone), each a random component.
std::vector<Arc> componentsInARow(int n, int largest, std::mt19937& rng) {
  std::vector<Arc> arcs;
  for (int first = 0; first + 1 < n;) {
    const int size =
        std::min(n - first, 2 + static_cast<int>(rng() % static_cast<unsigned>(largest - 1)));
    for (Arc a : randomComponent(first, size, static_cast<int>(rng() % 3), 0.5, rng))
      arcs.push_back(a);
    first += size;
  }
  return arcs;
}

// Every pair of n vertices joined once, in a random direction, with noisy
// flows: after "sum" aggregation a complete component.
std::vector<Arc> completeArcs(int first, int n, std::mt19937& rng) {
  std::normal_distribution<double> gauss(0.0, 1.0);
  std::vector<Arc> arcs;
  for (int u = 0; u < n; ++u)
    for (int v = u + 1; v < n; ++v) {
      if (rng() % 2)
        arcs.push_back({first + u, first + v, gauss(rng)});
      else
        arcs.push_back({first + v, first + u, gauss(rng)});
    }
  return arcs;
}

// Several components of the given sizes, complete or random, one flow.
std::vector<Arc> mixedArcs(const std::vector<int>& sizes, std::mt19937& rng) {
  std::vector<Arc> arcs;
  int first = 0;
  for (int n : sizes) {
    const std::vector<Arc> part =
        rng() % 2 ? completeArcs(first, n, rng) : randomComponent(first, n, n / 2, 1.0, rng);
    arcs.insert(arcs.end(), part.begin(), part.end());
    first += n;
  }
  return arcs;
}

TEST(CompleteSolver, AgreesWithTheLaplaceSolver) {
  std::mt19937 rng(17);
  for (int n : {2, 3, 4, 5, 7, 12, 20}) {
    const std::vector<Arc> arcs = completeArcs(0, n, rng);
    auto closed = buildSolveFlow(n, arcs);
    closed->makeFlow();
    ASSERT_TRUE(closed->isComplete(1)) << "n " << n;
    closed->solve_complete(1);
    auto laplace = buildSolveFlow(n, arcs);
    laplace->makeFlow();
    laplace->solve_laplace(1);
    for (int v = 0; v < n; ++v)
      EXPECT_NEAR(closed->getPotential().at(v), laplace->getPotential().at(v), 1e-12)
          << "n " << n << " v " << v;
    EXPECT_NEAR(closed->getIncIdx().at(1), laplace->getIncIdx().at(1), 0.011) << "n " << n;
    // Both from the same right-hand side.
    closed->makeFlowDiffEigen(1);
    laplace->makeFlowDiffEigen(1);
    EXPECT_EQ(closed->flowdiff_, laplace->flowdiff_) << "n " << n;
  }
}

TEST(CompleteSolver, Triangles) {
  // u=0, v=1, w=2: u->v 1, v->w 1, u->w 2 is consistent; with u->w 0 it is not.
  struct {
    double uw;
    std::vector<double> potential;
  } cases[] = {{2.0, {-1, 0, 1}}, {0.0, {-1.0 / 3, 0, 1.0 / 3}}};
  for (const auto& c : cases) {
    auto flow = solvedFlow(3, {{0, 1, 1.0}, {1, 2, 1.0}, {0, 2, c.uw}});
    ASSERT_TRUE(flow->isComplete(1)) << c.uw;
    for (int v = 0; v < 3; ++v)
      EXPECT_NEAR(flow->getPotential().at(v), c.potential[v], 1e-15) << c.uw;
  }
}

// The complete-graph step as written: every divergence in vertex order,
// skipping vertices of other components.
std::map<std::string, double> literalComplete(const Flow& f, int c) {
  const std::set<int>& s = f.getComponents().at(c);
  const int n = static_cast<int>(s.size());
  std::map<std::string, double> named;
  for (const auto& entry : f.getDivergence())
    if (s.count(entry.first)) named[f.getNodename().at(entry.first)] = entry.second / n;
  return named;
}

// The component flow vectors as written: every arc of the flow tested for
// both ends in the component.
std::map<std::string, Eigen::VectorXd> literalFlowVector(Flow& f, int c) {
  const std::set<int>& s = f.getComponents().at(c);
  std::vector<double> ax;
  std::vector<double> fl;
  for (std::size_t i = 0; i < f.getEnum(); ++i) {
    const int h = f.getidxin()[i];
    const int t = f.getidxout()[i];
    if (s.count(h) && s.count(t)) {
      ax.push_back(f.getPotential().at(h) - f.getPotential().at(t));
      fl.push_back(f.getdf()[i]);
    }
  }
  return {{"AX", Eigen::Map<Eigen::VectorXd>(ax.data(), ax.size())},
          {"F", Eigen::Map<Eigen::VectorXd>(fl.data(), fl.size())}};
}

TEST(SolveDriver, PerComponentStepsMatchTheirLiteralForms) {
  std::mt19937 rng(99);
  for (int trial = 0; trial < 60; ++trial) {
    std::vector<int> sizes;
    const int components = 1 + static_cast<int>(rng() % 6);
    for (int k = 0; k < components; ++k) sizes.push_back(2 + static_cast<int>(rng() % 7));
    int n = 0;
    for (int s : sizes) n += s;
    std::vector<Arc> arcs = mixedArcs(sizes, rng);
    std::shuffle(arcs.begin(), arcs.end(), rng);
    auto flow = solvedFlow(n + 2, arcs);  // two vertices without arcs
    for (int c = 1; c <= flow->getNcomp(); ++c) {
      const auto literal = literalFlowVector(*flow, c);
      const auto fast = flow->setComponentFlowVector(c);
      EXPECT_EQ(fast.at("AX"), literal.at("AX")) << "trial " << trial << " comp " << c;
      EXPECT_EQ(fast.at("F"), literal.at("F")) << "trial " << trial << " comp " << c;
      if (flow->isComplete(c)) {
        flow->solve_complete(c);
        EXPECT_EQ(flow->getCompPotential().at(c), literalComplete(*flow, c))
            << "trial " << trial << " comp " << c;
      }
    }
  }
}

TEST(SolveDriver, CollectsPotentialsOfEveryComponent) {
  std::mt19937 rng(4);
  auto flow = solvedFlow(12, mixedArcs({3, 5, 4}, rng));
  ASSERT_EQ(flow->getNcomp(), 3);
  EXPECT_EQ(flow->getPotential().size(), 12u);
  for (int c = 1; c <= 3; ++c) {
    double sum = 0.0;
    for (int v : flow->getComponents().at(c)) {
      EXPECT_EQ(flow->getPotential().at(v),
                flow->getCompPotential().at(c).at(flow->getNodename().at(v)))
          << v;
      sum += flow->getPotential().at(v);
    }
    EXPECT_NEAR(sum, 0.0, 1e-12) << "component " << c;
    EXPECT_GE(flow->getIncIdx().at(c), 0.0) << "component " << c;
  }
}

TEST(SolveDriver, WeightsByIndexAndByNameAsEveryComponentEntersThem) {
  // The maps of all weights, read after the run (they are filled then), and
  // from a copy made before: as if every component's weights were entered
  // name by name, by index through nodeidx and by name. Vertices share names
  // in odd rounds.
  std::mt19937 rng(43);
  for (int round = 0; round < 20; ++round) {
    const int n = 12 + static_cast<int>(rng() % 60);
    std::vector<std::string> names;
    for (int k = 0; k < n; ++k)
      names.push_back("n" + std::to_string(round % 2 ? rng() % static_cast<unsigned>(n) : k));
    auto flow = buildSolveFlow(names, componentsInARow(n, 9, rng));
    flow->makeFlow();
    flow->solve(true);
    const Flow copy = *flow;

    std::map<std::string, int> nodeidx = flow->getNodeidx();
    std::map<int, double> byIndex;
    std::map<std::string, double> byName;
    for (const auto& [c, weights] : flow->getCompWeight()) {
      storeByName(weights, nodeidx, byIndex);
      for (const auto& [name, w] : weights) byName[name] = w;
    }
    ASSERT_FALSE(byIndex.empty());
    EXPECT_EQ(flow->getWeight(), byIndex) << "round " << round;
    EXPECT_EQ(flow->getNamedWeight(), byName) << "round " << round;
    EXPECT_EQ(copy.getWeight(), byIndex) << "round " << round;
    EXPECT_EQ(copy.getNamedWeight(), byName) << "round " << round;
  }
}

TEST(SolveDriver, WeightReportFromPendingWeightsAsFromTheMaps) {
  // The standard run writes the weights before anything reads the weight
  // maps; the same report must come from the filled maps, and those must
  // hold every component's weights of its potentials. Names are plain,
  // positions p.q (labelled in the report, some labels shared) or shared
  // by vertices.
  std::mt19937 rng(47);
  for (int round = 0; round < 30; ++round) {
    const int n = 6 + static_cast<int>(rng() % 40);
    std::vector<std::string> names;
    for (int k = 0; k < n; ++k) {
      const unsigned pick = rng() % static_cast<unsigned>(n);
      if (round % 3 == 0) names.push_back("n" + std::to_string(k));
      if (round % 3 == 1)
        names.push_back(std::to_string(pick % 4) + "." + std::to_string(k % 3 + 1));
      if (round % 3 == 2) names.push_back("n" + std::to_string(pick));
    }
    auto flow = buildSolveFlow(names, componentsInARow(n, 7, rng));
    flow->makeFlow();
    flow->solve(true);
    const std::string sorted = testing_flow::weightReport(*flow);
    const std::string unsorted = testing_flow::weightReport(*flow, false);

    ASSERT_EQ(flow->getCompWeight().size(), flow->getCompPotential().size()) << "round " << round;
    for (const auto& [c, potentials] : flow->getCompPotential())
      EXPECT_EQ(flow->getCompWeight().at(c), componentWeights(potentials, 2.0))
          << "round " << round << " component " << c;
    EXPECT_EQ(testing_flow::weightReport(*flow), sorted) << "round " << round;
    EXPECT_EQ(testing_flow::weightReport(*flow, false), unsorted) << "round " << round;
  }
}

TEST(SolveDriver, MapsFollowTheLatestSolveOfAComponent) {
  // The maps were read after the solve; component 1 is then solved again
  // in the cycle space (which corrects its flows first): the maps read
  // afterwards hold the new potentials and their weights, and component 2
  // keeps its own.
  auto flow = buildSolveFlow(std::vector<std::string>{"a", "b", "c", "d", "e", "f"},
                             {{0, 1, 1.0}, {1, 2, 2.0}, {0, 2, 1.0}, {3, 4, 0.5}}, "undef");
  flow->makeFlow();
  flow->solve(true);
  const std::map<int, std::map<std::string, double>> before = flow->getCompPotential();
  ASSERT_EQ(before.size(), 2u);
  const int triangle = before.begin()->second.size() == 3 ? before.begin()->first : 2;
  const int pair = triangle == 1 ? 2 : 1;
  flow->solve_cycle(triangle);
  const std::map<std::string, double>& after = flow->getCompPotential().at(triangle);
  // The corrected flows are consistent: the potentials reproduce them.
  EXPECT_NE(after, before.at(triangle));
  EXPECT_NEAR(after.at("b") - after.at("a"), flow->getdf()[0], 1e-12);
  EXPECT_NEAR(after.at("c") - after.at("b"), flow->getdf()[1], 1e-12);
  EXPECT_NEAR(after.at("c") - after.at("a"), flow->getdf()[2], 1e-12);
  EXPECT_EQ(flow->getCompPotential().at(pair), before.at(pair));
  for (const auto& [c, byName] : flow->getCompPotential())
    EXPECT_EQ(flow->getCompWeight().at(c), componentWeights(byName, 2.0)) << "component " << c;
  for (const auto& [name, x] : after)
    EXPECT_EQ(flow->getPotential().at(flow->getNodeidx().at(name)), x) << name;
  EXPECT_EQ(flow->getNamedWeight().size(), 5u);
}

TEST(SolveDriver, StoresValuesByVertexIndexAsComponentByComponent) {
  // The potentials by vertex index against the name-by-name form: every
  // vertex's own value first, then each component's names under their
  // indices, with vertices that share a name (only one of them owns it),
  // components that interleave, and one larger than the others.
  std::mt19937 rng(41);
  for (int round = 0; round < 60; ++round) {
    const int n = 10 + static_cast<int>(rng() % 150);
    std::vector<std::string> names;
    for (int k = 0; k < n; ++k)
      names.push_back("n" + std::to_string(rng() % static_cast<unsigned>(round % 2 ? 4 * n : n)));
    std::vector<int> label(n);
    for (int k = 0; k < n; ++k) label[k] = k;
    std::shuffle(label.begin(), label.end(), rng);
    std::vector<Arc> arcs = componentsInARow(n, round % 5 == 0 ? 91 : 7, rng);
    for (Arc& a : arcs) a = {label[a.tail], label[a.head], a.flow};
    auto flow = buildSolveFlow(names, arcs);
    flow->makeFlow();
    flow->solve(true);

    std::map<std::string, int> nodeidx = flow->getNodeidx();
    std::map<int, double> want;
    for (const auto& [c, r] : flow->getResults())
      for (int k = 0; k < r.vertexCount(); ++k) want[r.vertices[k]] = r.potentials(k);
    for (const auto& [c, byName] : flow->getCompPotential()) storeByName(byName, nodeidx, want);
    ASSERT_EQ(flow->getPotential(), want) << "round " << round;
    ASSERT_EQ(flow->getNodeidx(), nodeidx) << "round " << round;
  }
}

TEST(SolveDriver, ReportsAOneVertexComponentAndSkipsIt) {
  // A one-vertex component cannot come out of makeFlow; set one up by hand
  // next to the solvable component {0, 1}.
  auto flow = buildSolveFlow(4, {{0, 1, 1.0}});
  flow->makeFlow();
  flow->ncomp_ = 2;
  flow->components_[2] = {3};
  flow->inc_idx_[2] = -1.0;
  const std::string out = captureStdout([&] { flow->solve(true); });
  EXPECT_EQ(out, " Component_2 is isolated: {3}\n");
  EXPECT_EQ(flow->getCompPotential().count(2), 0u);
  EXPECT_EQ(flow->getCompWeight().count(2), 0u);
  EXPECT_EQ(flow->getIncIdx().at(2), -1.0);
  EXPECT_EQ(testing_flow::weightReport(*flow).find("Comp_2"), std::string::npos);
}

TEST(SolveDriver, StopsWithoutTopology) {
  ChildResult r = runInChild([] {
    Flow f("F");
    f.loadEdges({"a", "b"}, {1}, {0}, {1.0});
    f.solve(true);
  });
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "No topology ... \n");
}

TEST(CycleSolver, CorrectsTheTriangleOnItsCycle) {
  // Arcs 0: u->w 0, 1: u->v 1, 2: v->w 1 (u=0, v=1, w=2); the forest is rooted
  // at v and u->w is the chord. Not aggregated, so not complete.
  auto flow = buildSolveFlow(3, {{0, 2, 0.0}, {0, 1, 1.0}, {1, 2, 1.0}}, "undef");
  flow->makeFlow();
  ASSERT_EQ(flow->getChords().at(1), std::vector<int>{0});
  flow->solve(false);
  EXPECT_NEAR(flow->getdf()[0], 2.0 / 3, 1e-15);
  EXPECT_NEAR(flow->getdf()[1], 1.0 / 3, 1e-15);
  EXPECT_NEAR(flow->getdf()[2], 1.0 / 3, 1e-15);
  EXPECT_NEAR(flow->getPotential().at(0), -1.0 / 3, 1e-15);
  EXPECT_NEAR(flow->getPotential().at(1), 0.0, 1e-15);
  EXPECT_NEAR(flow->getPotential().at(2), 1.0 / 3, 1e-15);
  EXPECT_EQ(flow->getIncIdx().at(1), -1.0);
}

TEST(CycleSolver, LeavesATreeUnchanged) {
  std::mt19937 rng(8);
  const std::vector<Arc> arcs = randomComponent(0, 9, 0, 1.0, rng);
  auto flow = buildSolveFlow(9, arcs, "undef");
  flow->makeFlow();
  const std::vector<double> before = flow->getdf();
  flow->solve(false);
  EXPECT_EQ(flow->getdf(), before);
  for (std::size_t i = 0; i < arcs.size(); ++i)
    EXPECT_NEAR(flow->getPotential().at(flow->getidxin()[i]) -
                    flow->getPotential().at(flow->getidxout()[i]),
                before[i], 1e-12)
        << "arc " << i;
}

TEST(CycleSolver, GivesTheLaplacePotentialsOnRandomFlows) {
  std::mt19937 rng(31);
  for (int trial = 0; trial < 40; ++trial) {
    const int n = 2 + static_cast<int>(rng() % 9);
    const int extra = static_cast<int>(rng() % 12);
    std::vector<Arc> arcs = randomComponent(0, n, extra, 1.5, rng);
    std::vector<Arc> second = randomComponent(n, 4, 3, 1.0, rng);
    arcs.insert(arcs.end(), second.begin(), second.end());
    std::shuffle(arcs.begin(), arcs.end(), rng);
    auto cycle = buildSolveFlow(n + 4, arcs, "undef");
    cycle->makeFlow();
    cycle->solve(false);
    auto laplace = solvedFlow(n + 4, arcs, "undef");
    for (int v = 0; v < n + 4; ++v)
      EXPECT_NEAR(cycle->getPotential().at(v), laplace->getPotential().at(v), 1e-9)
          << "trial " << trial << " vertex " << v;
    // The corrected flow has zero circulation on every basic cycle.
    for (const auto& entry : cycle->getPathcycles())
      EXPECT_NEAR(cycle->flowGainAlongCycle(entry.first, 0.0, false), 0.0, 1e-9)
          << "trial " << trial << " chord " << entry.first;
  }
}

TEST(Weights, FollowThePotentials) {
  auto pair = solvedFlow(2, {{0, 1, 1.0}});
  EXPECT_NEAR(pair->getCompWeight().at(1).at("0"), 1.0 / 3, 1e-15);
  EXPECT_NEAR(pair->getCompWeight().at(1).at("1"), 2.0 / 3, 1e-15);
  EXPECT_EQ(pair->getWeight().at(1), pair->getCompWeight().at(1).at("1"));
  EXPECT_EQ(pair->getNamedWeight().at("0"), pair->getCompWeight().at(1).at("0"));

  // A circulation has zero potentials: equal weights.
  auto circle = solvedFlow(3, {{0, 1, 1.0}, {1, 2, 1.0}, {2, 0, 1.0}});
  for (const auto& entry : circle->getCompWeight().at(1)) EXPECT_NEAR(entry.second, 1.0 / 3, 1e-15);

  std::mt19937 rng(6);
  auto many = solvedFlow(15, mixedArcs({2, 6, 3, 4}, rng));
  ASSERT_EQ(many->getCompWeight().size(), 4u);
  for (const auto& comp : many->getCompWeight()) {
    double sum = 0.0;
    for (const auto& entry : comp.second) {
      EXPECT_GT(entry.second, 0.0);
      sum += entry.second;
    }
    EXPECT_NEAR(sum, 1.0, 1e-14) << "component " << comp.first;
  }
}

TEST(Weights, SurviveHugePotentials) {
  // 2^1500 overflows a double; the weights must still be the limit values.
  ComponentView view;
  view.component = 1;
  view.vertices = {0, 1, 2};
  view.names = {"a", "b", "c"};
  const ComponentResult r = resultOfPotentials(view, Eigen::Vector3d(-1500.0, 0.0, 1500.0), 0.0,
                                               SolveMethod::kDense, 2.0);
  EXPECT_EQ(r.weights[2], 1.0);
  EXPECT_EQ(r.weights[1], std::pow(2.0, -1500.0));
  EXPECT_EQ(r.weights[0], 0.0);
  view.vertices = {3, 4};
  view.names = {"e", "d"};
  const ComponentResult two =
      resultOfPotentials(view, Eigen::Vector2d(0.5, -0.5), 0.0, SolveMethod::kDense, 2.0);
  EXPECT_NEAR(two.weights[0], 2.0 / 3, 1e-15);
  EXPECT_EQ(two.by_name, (std::vector<int>{1, 0}));
}

TEST(Weights, NumericHelpers) {
  EXPECT_EQ(pribroji(1.0, -2.0), 3.0);
  EXPECT_EQ(calc_sum_abs({}), 0.0);
  EXPECT_EQ(calc_sum_abs({1.0, -2.0, 3.0}), 6.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct {
    std::vector<double> in;
    std::vector<double> out;
  } cases[] = {
      {{1.0, -3.0}, {0.25, -0.75}},
      {{0.0, 0.0}, {0.0, 0.0}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    std::vector<double> v = c.in;
    normalize_weight(v);
    EXPECT_EQ(v, c.out) << c.in.size();
  }
  std::vector<double> with_nan{nan, 1.0};
  normalize_weight(with_nan);
  EXPECT_TRUE(std::isnan(with_nan[0]));
  EXPECT_EQ(with_nan[1], 1.0);
}

TEST(OrderedLookup, MatchesLowerBoundAndOperatorIndex) {
  // Keys mostly ascending (the solver's case) and at random, from hints that
  // are right, behind, ahead and at either end.
  std::mt19937 rng(21);
  for (int trial = 0; trial < 200; ++trial) {
    std::map<int, int> fast;
    for (int k = 0; k < 30; ++k) fast[static_cast<int>(rng() % 100)] = k;
    std::map<int, int> literal = fast;
    auto hint = fast.begin();
    for (int step = 0; step < 40; ++step) {
      const int key =
          trial % 2 ? static_cast<int>(rng() % 110) : step * 3 + static_cast<int>(rng() % 3);
      if (rng() % 5 == 0) hint = rng() % 2 ? fast.begin() : fast.end();
      const auto bound = seekLowerBound(fast, hint, key);
      const auto expected = fast.lower_bound(key);
      ASSERT_TRUE(bound == expected) << "trial " << trial << " key " << key;
      hint = seekOrInsert(fast, hint, key);
      ASSERT_EQ(hint->first, key) << "trial " << trial;
      hint->second += 1;
      literal[key] += 1;
    }
    EXPECT_EQ(fast, literal) << "trial " << trial;
  }
}

TEST(OrderedLookup, KeptAssignmentsLeaveWhatTheAssignmentsLeave) {
  // Assignments in any order, keys given many times, into a map that
  // already holds some of them: the last of every key stands, and is
  // written in one walk.
  std::mt19937 rng(22);
  for (int trial = 0; trial < 200; ++trial) {
    std::map<int, double> literal;
    for (int k = 0; k < 10; ++k) literal[static_cast<int>(rng() % 40)] = -1.0 - k;
    std::map<int, double> fast = literal;
    std::vector<std::pair<int, double>> assignments;
    const int count = static_cast<int>(rng() % 60);
    for (int k = 0; k < count; ++k) {
      const std::pair<int, double> a(static_cast<int>(rng() % 40), k);
      assignments.push_back(a);
      literal[a.first] = a.second;
    }
    keepLastAssignments(assignments);
    for (std::size_t k = 1; k < assignments.size(); ++k)
      ASSERT_LT(assignments[k - 1].first, assignments[k].first) << "trial " << trial;
    assignAscending(fast, assignments);
    EXPECT_EQ(fast, literal) << "trial " << trial;
  }
}

}  // namespace
