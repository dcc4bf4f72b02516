// Tree: integration of a flow along the tree (makeX) and tree paths.
#include "model/graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "unit/flow_builder.h"

using namespace choice;

namespace {

using testing_flow::Arc;
using testing_flow::buildFlow;

// makeX as a recursion, step by step as the integration is defined: mark v,
// then for each unvisited neighbour in nb_ order set its value and recurse.
void recursiveMakeX(Tree& tree, int v, const std::vector<double>& F, std::map<int, double>& X,
                    std::map<int, bool>& visited) {
  visited[v] = true;
  for (int w : tree.nb_[v]) {
    if (visited[w]) continue;
    const std::pair<int, bool> arc = tree.edgemap_[{v, w}];
    if (arc.second) {
      X[w] = X[v] - F[arc.first];
    } else {
      X[w] = F[arc.first] + X[v];
    }
    recursiveMakeX(tree, w, F, X, visited);
  }
}

TEST(Tree, MakeXVisitsInTheOrderOfTheRecursion) {
  // Neighbour lists with cycles and repeated arcs: the first path that
  // reaches a vertex fixes its value, so any change of visiting order shows.
  std::mt19937 rng(11);
  for (int round = 0; round < 300; ++round) {
    const int n = 2 + static_cast<int>(rng() % 12);
    const int m = static_cast<int>(rng() % 30);
    Tree tree(n, 0);
    std::vector<double> F;
    std::ostringstream input;
    for (int e = 0; e < m; ++e) {
      const int t = static_cast<int>(rng() % n);
      const int h = static_cast<int>(rng() % n);
      if (h == t) continue;
      const int arc = static_cast<int>(F.size());
      F.push_back(static_cast<double>(rng() % 100) - 50.0);
      tree.nb_[h].push_back(t);
      tree.nb_[t].push_back(h);
      if (rng() % 5 != 0) {  // some neighbours have no arc entry at all
        tree.edgemap_[{h, t}] = {arc, true};
        tree.edgemap_[{t, h}] = {arc, false};
      }
      input << arc << ":" << t << "->" << h << " ";
    }
    if (F.empty()) F.push_back(1.0);
    Tree reference = tree;
    const int start = static_cast<int>(rng() % n);
    std::map<int, double> X{{start, 0.0}};
    std::map<int, bool> visited;
    std::map<int, double> X_ref = X;
    std::map<int, bool> visited_ref;
    EXPECT_FALSE(tree.makeX(start, F, X, visited));
    recursiveMakeX(reference, start, F, X_ref, visited_ref);
    EXPECT_EQ(X, X_ref) << input.str();
    EXPECT_EQ(visited, visited_ref) << input.str();
    EXPECT_EQ(tree.edgemap_, reference.edgemap_) << input.str();
  }
}

TEST(Tree, MakeXReproducesEveryArcOfALongPath) {
  // A path of 200,000 vertices grown from one end, so the tree is 199,999
  // levels deep: a recursion per level would exhaust the call stack.
  const int n = 200000;
  std::vector<Arc> arcs;
  for (int v = 1; v + 1 < n; ++v) arcs.push_back({v, v + 1, (v % 7) * 0.25 - 0.5});
  arcs.push_back({0, 1, 1.0});
  auto flow = buildFlow(n, arcs);
  flow->makeFlow();
  Tree& tree = *flow->getTrees().at(1);
  ASSERT_EQ(tree.depth_.at(n - 1), n - 1);
  std::map<int, double> X{{0, 0.0}};
  std::map<int, bool> visited;
  for (int v : tree.vertices_) visited[v] = false;
  tree.makeX(0, flow->getdf(), X, visited);
  ASSERT_EQ(X.size(), static_cast<std::size_t>(n));
  for (const Arc& a : arcs) {
    ASSERT_NEAR(X.at(a.head) - X.at(a.tail), a.flow, 1e-9) << a.tail << "->" << a.head;
  }
}

TEST(Tree, AssignEqualsGrowingStepByStep) {
  std::mt19937 rng(3);
  for (int round = 0; round < 200; ++round) {
    const int n = 1 + static_cast<int>(rng() % 40);
    // A random tree over shuffled vertex numbers, joined in random order.
    std::vector<int> label(n);
    for (int v = 0; v < n; ++v) label[v] = 3 * v + static_cast<int>(rng() % 3);
    std::shuffle(label.begin(), label.end(), rng);
    std::vector<Tree::Step> steps;
    for (int v = 1; v < n; ++v) {
      const int from = label[rng() % v];
      const int arc = static_cast<int>(rng() % 1000) + 1000 * v;
      if (rng() % 2) {
        steps.push_back({label[v], from, arc, label[v], from});
      } else {
        steps.push_back({label[v], from, arc, from, label[v]});
      }
    }
    Tree stepwise(100, label[0]);
    stepwise.addRoot();
    for (const Tree::Step& s : steps) {
      stepwise.addVertex(s.vertex, s.from);
      stepwise.addArc(s.arc, s.head, s.tail);
    }
    Tree bulk(100, label[0]);
    bulk.assign(steps);
    const std::string input = "round " + std::to_string(round);
    EXPECT_EQ(bulk.vertices_, stepwise.vertices_) << input;
    EXPECT_EQ(bulk.nnode_, stepwise.nnode_) << input;
    EXPECT_EQ(bulk.out_, stepwise.out_) << input;
    EXPECT_EQ(bulk.in_, stepwise.in_) << input;
    EXPECT_EQ(bulk.nb_, stepwise.nb_) << input;
    EXPECT_EQ(bulk.edgehead_, stepwise.edgehead_) << input;
    EXPECT_EQ(bulk.edgetail_, stepwise.edgetail_) << input;
    EXPECT_EQ(bulk.edges_, stepwise.edges_) << input;
    EXPECT_EQ(bulk.edgemap_, stepwise.edgemap_) << input;
    EXPECT_EQ(bulk.parent_, stepwise.parent_) << input;
    EXPECT_EQ(bulk.depth_, stepwise.depth_) << input;
  }
}

TEST(Tree, PathRunsThroughTheCommonAncestor) {
  // Tree arcs 0 - 1, 0 - 2, 1 - 3, 1 - 4, 3 - 5, rooted at 0.
  Tree tree(6, 0);
  tree.addRoot();
  tree.addVertex(1, 0);
  tree.addVertex(2, 0);
  tree.addVertex(3, 1);
  tree.addVertex(4, 1);
  tree.addVertex(5, 3);
  struct {
    int a;
    int b;
    std::vector<int> path;
  } cases[] = {
      {5, 2, {5, 3, 1, 0, 2}}, {2, 5, {2, 0, 1, 3, 5}},
      {5, 4, {5, 3, 1, 4}},    {3, 3, {3}},
      {0, 5, {0, 1, 3, 5}},    {5, 9, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tree.path(c.a, c.b), c.path) << c.a << " to " << c.b;
  }
  EXPECT_EQ(tree.nnode_, 12);
}

}  // namespace
