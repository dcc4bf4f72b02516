// Basic cycles: vertex walks, unique path notation, flow gains and printed
// forms, on the small examples and on random multigraphs.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "model/flow.h"
#include "unit/child_run.h"
#include "unit/flow_builder.h"

using namespace choice;

namespace {

using testing_flow::Arc;
using testing_flow::buildFlow;
using testing_flow::FlowProbe;

using Entries = std::vector<std::pair<int, bool>>;

TEST(BasicCycles, SmallExamples) {
  struct {
    const char* what;
    int n;
    std::vector<Arc> arcs;
    int chord;
    std::vector<int> walk;
    Entries entries;
    double gain;
    std::string printed;
  } cases[] = {
      // Root 2; arcs 2 and 1 are tree arcs, arc 0 closes the cycle.
      {"directed triangle",
       3,
       {{0, 1, 1}, {1, 2, 2}, {2, 0, 4}},
       0,
       {0, 1, 2, 0},
       {{0, true}, {1, true}, {2, true}},
       7,
       "0(0)1(1)2(2)0"},
      {"transitive triangle",
       3,
       {{0, 1, 1}, {1, 2, 2}, {0, 2, 3}},
       0,
       {0, 1, 2, 0},
       {{0, true}, {1, true}, {2, false}},
       0,
       "0(0)1(1)2(-2)0"},
      {"transitive triangle, inconsistent",
       3,
       {{0, 1, 1}, {1, 2, 2}, {0, 2, 6}},
       0,
       {0, 1, 2, 0},
       {{0, true}, {1, true}, {2, false}},
       -3,
       "0(0)1(1)2(-2)0"},
      // Without aggregation the second of two parallel arcs closes a cycle of
      // two arcs with the first.
      {"parallel arcs",
       2,
       {{0, 1, 1.5}, {0, 1, 2}},
       0,
       {0, 1, 0},
       {{0, true}, {1, false}},
       -0.5,
       "0(0)1(-1)0"},
      // Root 4 (tail of arc 4); the chord 0 -> 1 closes 1 - 2 - 3 - 0.
      {"square with a tail",
       5,
       {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 0, 1}, {4, 3, 1}},
       0,
       {0, 1, 2, 3, 0},
       {{0, true}, {1, true}, {2, true}, {3, true}},
       4,
       "0(0)1(1)2(2)3(3)0"},
  };
  for (const auto& c : cases) {
    auto flow = buildFlow(c.n, c.arcs);
    flow->makeFlow();
    ASSERT_EQ(flow->getCycles().count(c.chord), 1u) << c.what;
    EXPECT_EQ(flow->getCycles().at(c.chord), c.walk) << c.what;
    EXPECT_EQ(flow->getPathcycles().at(c.chord), c.entries) << c.what;
    EXPECT_DOUBLE_EQ(flow->flowGainAlongCycle(c.chord, 0.0, false), c.gain) << c.what;
    EXPECT_EQ(flow->cycle2string(c.chord), c.printed) << c.what;
  }
}

TEST(BasicCycles, TreeWithoutChordsHasNoCycles) {
  auto flow = buildFlow(4, {{0, 1, 1}, {1, 2, 1}, {3, 1, 1}});
  flow->makeFlow();
  EXPECT_TRUE(flow->getCycles().empty());
  EXPECT_TRUE(flow->getPathcycles().empty());
}

TEST(BasicCycles, FlowGainVariants) {
  auto flow = buildFlow(3, {{0, 1, 1}, {1, 2, 2}, {0, 2, 6}});
  flow->makeFlow();
  // Entries (0, true), (1, true), (2, false): signed flow sum -3.
  EXPECT_DOUBLE_EQ(flow->flowGainAlongCycle(0, 1.0, false), 3.0);
  EXPECT_DOUBLE_EQ(flow->flowGainAlongCycle(0, 0.5, true), -3.0 + 1.5);
  EXPECT_DOUBLE_EQ(flow->flowGainAlongCycle(0, 0.0, true), -3.0);
  // A tree arc is no chord: no cycle, gain 0, and nothing is added.
  EXPECT_EQ(flow->flowGainAlongCycle(2, 0.0, false), 0.0);
  EXPECT_EQ(flow->flowGainAlongCycle(2, 1.0, false), 0.0);
  EXPECT_EQ(flow->getPathcycles().size(), 1u);
}

TEST(BasicCycles, ShowCyclesSortsChords) {
  // Four vertices, all six pairs: the chords are found in the first scan,
  // from the end of the list, so chords_ holds them in descending order.
  auto flow = buildFlow(4, {{0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {1, 2, 1}, {1, 3, 1}, {2, 3, 1}});
  flow->makeFlow();
  EXPECT_EQ(flow->getChords().at(1), (std::vector<int>{3, 1, 0}));
  EXPECT_EQ(captureStdout([&] { flow->showCycles(); }),
            "# showing cycles: (chord -> cycle) --------\n"
            "(chord -> cycle ... node(edge)node )\n"
            "   0 -> [0,1,3,0] ... 0(0)1(4)3(-2)0\n"
            "   1 -> [0,2,3,0] ... 0(1)2(5)3(-2)0\n"
            "   3 -> [1,2,3,1] ... 1(3)2(5)3(-4)1\n"
            "# end showing cycles ----------------------\n\n");

  auto triangle = buildFlow(3, {{0, 1, 1}, {1, 2, 2}, {0, 2, 3}});
  triangle->makeFlow();
  EXPECT_EQ(captureStdout([&] { triangle->showCycles(); }),
            "# showing cycles: (chord -> cycle) --------\n"
            "(chord -> cycle ... node(edge)node )\n"
            "   0 -> [0,1,2,0] ... 0(0)1(1)2(-2)0\n"
            "# end showing cycles ----------------------\n\n");
}

TEST(BasicCycles, CyclesOfRandomMultigraphsCloseThroughTheTree) {
  std::mt19937 rng(5);
  for (int round = 0; round < 200; ++round) {
    const int n = 2 + static_cast<int>(rng() % 25);
    const int m = 1 + static_cast<int>(rng() % 60);
    // Flows are differences of a random potential, so every gain is 0.
    std::vector<double> potential(n);
    for (double& x : potential) x = static_cast<double>(rng() % 1000) / 37.0;
    std::vector<Arc> arcs;
    for (int e = 0; e < m; ++e) {
      const int t = static_cast<int>(rng() % n);
      const int h = static_cast<int>(rng() % n);
      if (h != t) arcs.push_back({t, h, potential[h] - potential[t]});
    }
    if (arcs.empty()) continue;
    auto flow = buildFlow(n, arcs);
    flow->makeFlow();
    std::ostringstream input;
    for (const Arc& a : arcs) input << a.tail << "->" << a.head << " ";

    std::size_t chords = 0;
    for (const auto& [c, list] : flow->getChords()) chords += list.size();
    ASSERT_EQ(flow->getCycles().size(), chords) << input.str();
    ASSERT_EQ(flow->getPathcycles().size(), chords) << input.str();
    for (const auto& [ch, walk] : flow->getCycles()) {
      const Entries& entries = flow->getPathcycles().at(ch);
      const Tree& tree = *flow->getTrees().at(flow->getChordcomp().at(ch));
      ASSERT_GE(walk.size(), 2u) << input.str();
      EXPECT_EQ(walk.front(), arcs[ch].tail) << input.str();
      EXPECT_EQ(walk[1], arcs[ch].head) << input.str();
      EXPECT_EQ(walk.back(), arcs[ch].tail) << input.str();
      // A simple cycle: no vertex twice but the closing one.
      EXPECT_EQ(std::set<int>(walk.begin() + 1, walk.end()).size(), walk.size() - 1) << input.str();
      ASSERT_EQ(entries.size(), walk.size() - 1) << input.str();
      EXPECT_EQ(entries[0], std::make_pair(ch, true)) << input.str();
      // Entry i is a tree arc joining walk[i] and walk[i + 1], flagged true
      // when the walk runs from its tail to its head.
      for (std::size_t i = 1; i < entries.size(); ++i) {
        const auto [e, along] = entries[i];
        EXPECT_EQ(tree.edgehead_.count(e), 1u) << input.str();
        const int from = along ? arcs[e].tail : arcs[e].head;
        const int to = along ? arcs[e].head : arcs[e].tail;
        EXPECT_EQ(from, walk[i]) << "chord " << ch << " step " << i << " of " << input.str();
        EXPECT_EQ(to, walk[i + 1]) << "chord " << ch << " step " << i << " of " << input.str();
      }
      EXPECT_NEAR(flow->flowGainAlongCycle(ch, 0.0, false), 0.0, 1e-9) << input.str();
    }
  }
}

TEST(BasicCycles, AllCyclesAtOnceEqualTheChordByChordBuild) {
  // setBasicCycles walks parent links held in arrays; setBasicCycle searches
  // the chord's tree and reads the arcs from edgemap_. Both must agree.
  std::mt19937 rng(99);
  for (int round = 0; round < 300; ++round) {
    const int n = 2 + static_cast<int>(rng() % (round < 250 ? 20 : 300));
    const int m = 1 + static_cast<int>(rng() % (round < 250 ? 50 : 2000));
    const int groups = 1 + static_cast<int>(rng() % 3);
    std::vector<Arc> arcs;
    for (int e = 0; e < m; ++e) {
      const int g = static_cast<int>(rng() % groups);
      const int t = static_cast<int>(rng() % n);
      const int h = static_cast<int>(rng() % n);
      if (h != t && t % groups == g && h % groups == g) arcs.push_back({t, h, 1.0});
    }
    if (arcs.empty()) continue;
    auto flow = buildFlow(n, arcs);
    flow->makeFlow();
    const auto cycles = flow->getCycles();
    const auto entries = flow->getPathcycles();
    flow->cycles_.clear();
    flow->pathcycles_.clear();
    for (const auto& [c, chords] : flow->getChords())
      for (int ch : chords) flow->setBasicCycle(ch);
    std::ostringstream input;
    for (const Arc& a : arcs) input << a.tail << "->" << a.head << " ";
    EXPECT_EQ(cycles, flow->getCycles()) << input.str();
    EXPECT_EQ(entries, flow->getPathcycles()) << input.str();
  }
}

TEST(BasicCycles, ForestAssembledByHandFallsBackToChordByChord) {
  // Two trees over the same vertices (built from overlapping lists): the
  // arrays of parent links cannot hold both, so each chord is built in its
  // own tree.
  auto flow = buildFlow(3, {{0, 1, 1}, {1, 2, 2}, {0, 2, 3}});
  flow->setTopology();
  std::vector<int> first{0, 1, 2};
  std::vector<int> second{2, 1, 0};
  flow->setSpanningTree(1, first);
  flow->setSpanningTree(2, second);
  flow->ncomp_ = 2;
  flow->setBasicCycles();
  // Tree 2 grows from the tail of arc 0 and closes arc 2.
  EXPECT_EQ(flow->getChords().at(1), (std::vector<int>{0}));
  EXPECT_EQ(flow->getChords().at(2), (std::vector<int>{2}));
  EXPECT_EQ(flow->getCycles().at(0), (std::vector<int>{0, 1, 2, 0}));
  EXPECT_EQ(flow->getCycles().at(2), (std::vector<int>{0, 2, 1, 0}));
  EXPECT_EQ(flow->getPathcycles().at(2), (Entries{{2, true}, {1, false}, {0, false}}));
}

TEST(BasicCycles, SortCycle) {
  Entries cycle{{5, true}, {2, false}, {9, true}};
  sort_cycle(cycle);
  EXPECT_EQ(cycle, (Entries{{2, false}, {5, true}, {9, true}}));
}

TEST(BasicCycles, PathFrom) {
  struct {
    std::map<int, int> parent;
    int a;
    int b;
    std::string printed;
    std::vector<int> path;
  } cases[] = {
      // Every vertex of the way up from 3 is on the path.
      {{{1, 0}, {2, 1}, {3, 2}},
       0,
       3,
       "Label_from::\n       1 -> 0\n       2 -> 1\n       3 -> 2\n",
       {0, 1, 2, 3}},
      // A loop in the parent links ends after one step per entry.
      {{{1, 2}, {2, 1}}, 0, 1, "Label_from::\n       1 -> 2\n       2 -> 1\n", {0, 2, 1}},
      {{{0, 5}, {1, 0}, {2, 1}},
       5,
       1,
       "Label_from::\n       0 -> 5\n       1 -> 0\n       2 -> 1\n",
       {5, 0, 1}},
      {{}, 4, 7, "Label_from::\n", {4}},
  };
  for (auto& c : cases) {
    auto flow = buildFlow(2, {{0, 1, 1}});
    std::vector<int> path;
    const std::string out = captureStdout([&] { path = flow->pathFrom(c.a, c.b, c.parent); });
    EXPECT_EQ(out, c.printed) << c.a << " " << c.b;
    EXPECT_EQ(path, c.path) << c.a << " " << c.b;
  }
}

}  // namespace
