// Flow topology: adjacency lists, names, divergences, components, isolated
// vertices and the completeness test.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <vector>

#include "model/flow.h"
#include "unit/child_run.h"
#include "unit/flow_builder.h"

using namespace choice;

namespace {

using testing_flow::Arc;
using testing_flow::buildFlow;
using testing_flow::FlowProbe;

using Lists = std::vector<std::vector<int>>;

TEST(Topology, AdjacencyNamesAndDivergence) {
  // Arcs 0: a -> b (2), 1: b -> a (0.5), 2: b -> c (1); d has no arc.
  auto flow = buildFlow({"a", "b", "c", "d"}, {{0, 1, 2.0}, {1, 0, 0.5}, {1, 2, 1.0}});
  flow->setTopology();
  EXPECT_EQ(flow->getAdjout(), (Lists{{1}, {0, 2}, {}, {}, {}}));
  EXPECT_EQ(flow->getAdjin(), (Lists{{1}, {0}, {1}, {}, {}}));
  // Antiparallel arcs put each end twice into the other's list.
  EXPECT_EQ(flow->getAdj(), (Lists{{1, 1}, {0, 0, 2}, {1}, {}, {}}));
  EXPECT_EQ(flow->getDivergence(), (std::map<int, double>{{0, -1.5}, {1, 0.5}, {2, 1.0}}));
  EXPECT_EQ(flow->getNodename(),
            (std::map<int, std::string>{{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}}));
  EXPECT_EQ(flow->getNodeidx(),
            (std::map<std::string, int>{{"a", 0}, {"b", 1}, {"c", 2}, {"d", 3}}));
  EXPECT_TRUE(flow->isFlowLoaded("topology"));
}

TEST(Topology, NameGivenTwiceIndexesItsLastVertex) {
  // As assigning the names one by one in vertex order: "b" ends at 2. A
  // second call, on the filled index, gives the same.
  auto flow = buildFlow({"b", "a", "b", "c"}, {{0, 1, 1.0}, {2, 3, 1.0}});
  const std::map<std::string, int> want{{"a", 1}, {"b", 2}, {"c", 3}};
  flow->setTopology();
  EXPECT_EQ(flow->getNodeidx(), want);
  flow->setTopology();
  EXPECT_EQ(flow->getNodeidx(), want);
  EXPECT_EQ(flow->getNodename(),
            (std::map<int, std::string>{{0, "b"}, {1, "a"}, {2, "b"}, {3, "c"}}));
}

TEST(Topology, DivergencesSumToZero) {
  std::vector<Arc> arcs;
  for (int k = 0; k < 40; ++k) arcs.push_back({k % 7, (k % 7 + 1 + k % 3) % 9, 0.1 * k - 1.3});
  auto flow = buildFlow(10, arcs);
  flow->setTopology();
  double sum = 0.0;
  for (const auto& [v, d] : flow->getDivergence()) sum += d;
  EXPECT_NEAR(sum, 0.0, 1e-12);
  EXPECT_EQ(flow->getDivergence().count(9), 0u);  // vertex 9 has no arc
}

TEST(Topology, ManyArcsAsArcByArc) {
  // Enough arcs for the lists to be filled on two cores: every list in arc
  // order, repeated arcs included, and every divergence
  // summed in arc order (compared bit for bit).
  std::mt19937 rng(17);
  std::uniform_int_distribution<int> vertex(0, 2999);
  std::normal_distribution<double> flow(0.0, 3.0);
  std::vector<Arc> arcs;
  for (int k = 0; k < 80000; ++k) {
    if (k % 50 == 1) {  // the arc before, again
      arcs.push_back({arcs.back().tail, arcs.back().head, flow(rng)});
      continue;
    }
    const int t = vertex(rng);
    arcs.push_back({t, (t + 1 + vertex(rng) % 2999) % 3000, flow(rng)});
  }
  auto built = buildFlow(3001, arcs);  // vertex 3000 has no arc
  built->setTopology();
  Lists out(3002);
  Lists in(3002);
  Lists both(3002);
  std::map<int, double> divergence;
  for (const Arc& arc : arcs) {
    const int h = arc.head;
    const int t = arc.tail;
    out[t].push_back(h);
    in[h].push_back(t);
    both[h].push_back(t);
    both[t].push_back(h);
    divergence[h] += arc.flow;
    divergence[t] -= arc.flow;
  }
  EXPECT_EQ(built->getAdjout(), out);
  EXPECT_EQ(built->getAdjin(), in);
  EXPECT_EQ(built->getAdj(), both);
  ASSERT_EQ(built->getDivergence().size(), divergence.size());
  for (const auto& [v, d] : divergence)
    EXPECT_EQ(std::memcmp(&built->getDivergence().at(v), &d, sizeof d), 0) << "vertex " << v;
}

TEST(Topology, RefusesArcsThatAreNotLoaded) {
  struct {
    const char* what;
    bool join;
    std::string out;
  } cases[] = {
      {"edges not loaded", false, "\n   Input Error! Edges are not loaded.\n"},
      {"joined, not reloaded", true,
       "\n   Input Error! Edges are not loaded.\n"
       "   May be you should reload edgelist after \"joinEdges()\".\n\n"},
  };
  for (const auto& c : cases) {
    ChildResult r = runInChild([&] {
      FlowProbe flow("F");
      flow.flowloaded_["join"] = c.join;
      flow.setTopology();
    });
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(r.out, c.out) << c.what;
  }
}

TEST(Topology, ArcToAMissingVertexStopsWithTheIndexMessage) {
  ChildResult r = runInChild([] {
    auto flow = buildFlow(3, {{0, 1, 1.0}});
    flow->idxin(std::vector<int>{7});  // the vector form also sets the arc count, 2
    flow->idxout(0);
    flow->df(1.0);
    flow->setTopology();
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            " \nInput error. Index to big! Should be less then 3\n"
            "   idx_in = 7 at position 1.\n\n");
}

TEST(Topology, ComponentsFollowTheForest) {
  // Vertex 3 has no arc. The last arc (1 -> 2) lies in {0, 1, 2}, so that
  // component is found first.
  // The positions are entered when first read: also in a copy made before,
  // and after the components are found again.
  auto flow = buildFlow(6, {{4, 5, 1.0}, {0, 1, 1.0}, {1, 2, 1.0}});
  flow->makeFlow();
  const Flow copy = *flow;
  EXPECT_EQ(flow->getNcomp(), 2);
  EXPECT_EQ(flow->getComponents(), (std::map<int, std::set<int>>{{1, {0, 1, 2}}, {2, {4, 5}}}));
  const std::map<int, std::map<int, int>> positions{{1, {{0, 0}, {1, 1}, {2, 2}}},
                                                    {2, {{4, 0}, {5, 1}}}};
  EXPECT_EQ(copy.getCompidx(), positions);
  flow->setConnectedComponents();
  EXPECT_EQ(flow->getCompidx(), positions);
  EXPECT_EQ(flow->getIncIdx(), (std::map<int, double>{{1, -1.0}, {2, -1.0}}));
  EXPECT_EQ(flow->getIsolated(), (std::set<int>{3}));
  EXPECT_EQ(flow->getNodename().at(3), "3");
  const std::string out = captureStdout([&] { flow->showComponents(); });
  EXPECT_EQ(out,
            "  Showing components:\n"
            "    1 -> {0,1,2}\n"
            "    2 -> {4,5}\n"
            "    isolated_vertices: {3}\n\n");

  auto connected = buildFlow(2, {{0, 1, 1.0}});
  connected->makeFlow();
  EXPECT_EQ(captureStdout([&] { connected->showComponents(); }),
            "  Showing components:\n"
            "    1 -> {0,1}\n"
            "    isolated_vertices: {}\n\n");
}

TEST(Topology, ComponentPositionsOfEveryCallAccumulate) {
  // As if each call entered its positions at once, into the maps of the
  // calls before: component 2 is {2, 3} first, then, with the arc 1 -> 2,
  // all four vertices, whose new positions do not replace those it had.
  auto flow = buildFlow(4, {{2, 3, 1.0}, {0, 1, 1.0}});
  flow->makeFlow();
  ASSERT_EQ(flow->getComponents(), (std::map<int, std::set<int>>{{1, {0, 1}}, {2, {2, 3}}}));
  flow->idxout(std::vector<int>{2, 0, 1});
  flow->idxin(std::vector<int>{3, 1, 2});
  flow->df(std::vector<double>{1.0, 1.0, 1.0});
  flow->setTopology();
  flow->setSpanningForest();
  flow->setConnectedComponents();
  ASSERT_EQ(flow->getComponents(), (std::map<int, std::set<int>>{{1, {0, 1}}, {2, {0, 1, 2, 3}}}));
  EXPECT_EQ(flow->getCompidx(), (std::map<int, std::map<int, int>>{
                                    {1, {{0, 0}, {1, 1}}}, {2, {{0, 0}, {1, 1}, {2, 0}, {3, 1}}}}));
}

TEST(Topology, IsComplete) {
  struct {
    const char* what;
    int n;
    std::vector<Arc> arcs;
    std::string aggmethod;
    bool complete;
  } cases[] = {
      {"triangle, summed", 3, {{0, 1, 1}, {1, 2, 1}, {0, 2, 1}}, "sum", true},
      {"triangle, averaged", 3, {{0, 1, 1}, {1, 2, 1}, {2, 0, 1}}, "average", true},
      {"triangle, not aggregated", 3, {{0, 1, 1}, {1, 2, 1}, {0, 2, 1}}, "undef", false},
      {"one arc", 2, {{0, 1, 1}}, "sum", true},
      {"two antiparallel arcs merge into one", 2, {{0, 1, 1}, {1, 0, 3}}, "sum", true},
      {"path of three", 3, {{0, 1, 1}, {1, 2, 1}}, "sum", false},
      {"four vertices, five arcs",
       4,
       {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 0, 1}, {0, 2, 1}},
       "sum",
       false},
      {"four vertices, six arcs",
       4,
       {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 0, 1}, {0, 2, 1}, {1, 3, 1}},
       "sum",
       true},
  };
  for (const auto& c : cases) {
    auto flow = buildFlow(c.n, c.arcs, c.aggmethod);
    flow->makeFlow();
    ASSERT_EQ(flow->getNcomp(), 1) << c.what;
    EXPECT_EQ(flow->isComplete(1), c.complete) << c.what;
  }
}

TEST(Topology, IsCompleteDoesNotOverflow) {
  // d = 65,538 vertices and 32,768 chords: d(d - 1) wraps round in 32 bits
  // to 2(d - 1 + k) = 196,610, but the component has far fewer arcs than
  // vertex pairs.
  FlowProbe flow("F");
  flow.setAggmethod("sum");
  std::set<int>& vertices = flow.components_[1];
  for (int v = 0; v < 65538; ++v) vertices.insert(vertices.end(), v);
  flow.chords_[1].assign(32768, 0);
  EXPECT_FALSE(flow.isComplete(1));
  // A complete component of 1,000 vertices: 999 tree arcs, 498,501 chords.
  FlowProbe big("G");
  big.setAggmethod("sum");
  for (int v = 0; v < 1000; ++v) big.components_[1].insert(v);
  big.chords_[1].assign(499500 - 999, 0);
  EXPECT_TRUE(big.isComplete(1));
  big.chords_[1].pop_back();
  EXPECT_FALSE(big.isComplete(1));
}

}  // namespace
