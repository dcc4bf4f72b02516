// Bridges of a component (the judgments on no cycle): small graphs drawn in
// comments, random graphs against removing each arc and testing
// connectivity, and a long chain that a recursive search would not survive.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "explain/bridges.h"
#include "unit/explain_fixtures.h"

using namespace choice;

namespace {

ComponentView viewOf(int n, const std::vector<explain_testing::Arc>& arcs) {
  ComponentView view;
  view.component = 1;
  for (int v = 0; v < n; ++v) {
    view.vertices.push_back(v);
    view.names.push_back(std::to_string(v));
  }
  for (std::size_t e = 0; e < arcs.size(); ++e)
    view.arcs.push_back({arcs[e][0], arcs[e][1], 1.0, static_cast<int>(e)});
  return view;
}

std::string describe(const std::vector<explain_testing::Arc>& arcs) {
  std::ostringstream out;
  for (const auto& a : arcs) out << a[0] << "->" << a[1] << " ";
  return out.str();
}

struct Case {
  const char* drawing;
  int n;
  std::vector<explain_testing::Arc> arcs;
  std::vector<bool> bridge;
};

const Case kCases[] = {
    // 0-1
    {"one arc", 2, {{0, 1}}, {true}},
    // 0-1-2-3
    {"path", 4, {{0, 1}, {2, 1}, {2, 3}}, {true, true, true}},
    // 0-1-2-0
    {"triangle", 3, {{0, 1}, {1, 2}, {2, 0}}, {false, false, false}},
    // 0-1-2-0 and 2-3-4-2 joined at 2, and 4-5 hanging off
    {"two triangles and a tail",
     6,
     {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 4}, {4, 2}, {4, 5}},
     {false, false, false, false, false, false, true}},
    // 0-1-2-0 -- 3 -- 4-5-6-4: the two arcs between the triangles are bridges
    {"dumbbell",
     7,
     {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 4}},
     {false, false, false, true, true, false, false, false}},
    // two arcs between 0 and 1 (no aggregation) form a cycle; 1-2 does not
    {"parallel arcs", 3, {{0, 1}, {1, 0}, {1, 2}}, {false, false, true}},
    // star around 0
    {"star", 5, {{0, 1}, {2, 0}, {0, 3}, {4, 0}}, {true, true, true, true}},
};

TEST(Bridges, SmallGraphs) {
  for (const Case& test : kCases) {
    EXPECT_EQ(bridgeArcs(viewOf(test.n, test.arcs)), test.bridge) << test.drawing;
  }
}

TEST(Bridges, RandomGraphsAgreeWithRemovingEachArc) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 200; ++trial) {
    const int n = 2 + static_cast<int>(rng() % 12);
    std::vector<explain_testing::Arc> arcs;
    for (int v = 1; v < n; ++v) arcs.push_back({static_cast<int>(rng() % v), v});
    const int extra = static_cast<int>(rng() % (n + 1));
    for (int k = 0; k < extra; ++k) {
      const int a = static_cast<int>(rng() % n);
      const int b = static_cast<int>(rng() % n);
      if (a != b) arcs.push_back({a, b});
    }
    std::shuffle(arcs.begin(), arcs.end(), rng);
    const std::vector<bool> bridge = bridgeArcs(viewOf(n, arcs));
    for (std::size_t e = 0; e < arcs.size(); ++e) {
      std::vector<explain_testing::Arc> others = arcs;
      others.erase(others.begin() + static_cast<long>(e));
      EXPECT_EQ(bridge[e], !explain_testing::connected(n, others))
          << "arc " << e << " of " << describe(arcs);
    }
  }
}

TEST(Bridges, LongChainAndChainWithOneCycle) {
  // 0-1-2-...-199999: every arc a bridge. Then the arc 199999-0 closes the
  // whole chain into one cycle and none is.
  const int n = 200000;
  std::vector<explain_testing::Arc> arcs;
  for (int v = 1; v < n; ++v) arcs.push_back({v - 1, v});
  std::vector<bool> bridge = bridgeArcs(viewOf(n, arcs));
  EXPECT_EQ(std::count(bridge.begin(), bridge.end(), true), n - 1);
  arcs.push_back({n - 1, 0});
  bridge = bridgeArcs(viewOf(n, arcs));
  EXPECT_EQ(std::count(bridge.begin(), bridge.end(), true), 0);
}

}  // namespace
