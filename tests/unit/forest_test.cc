// Spanning forest: scan order, roots, tree arcs, chords and numbering, checked
// against the defining rescans on small examples and on random multigraphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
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

// One tree as the defining process builds it.
struct RefTree {
  // The struct starts out of vertex range; literalTree sets the real root from the first arc it
  // takes.
  int root = -1;
  std::set<int> vertices;
  // Edges and chords hold arc indexes in the order they were placed, so comparing them also checks
  // the scan order, not just the set of arcs.
  std::vector<int> edges;
  std::vector<int> chords;
  std::map<int, int> parent;  // joined vertex -> the tree vertex it came from
};

// The defining process for one tree: scan the unplaced list L from its end
// to its start, placing arcs with an end in the tree and removing them with
// brisi_el; rescan while a scan removed something. After a removal the scan
// goes on with the element that stood before the removed one.
RefTree literalTree(const std::vector<int>& heads, const std::vector<int>& tails,
                    std::vector<int>& L) {
  RefTree tree;
  // The last arc in the list decides the root, by its tail, so L must not be empty. That arc then
  // has an end in the tree and is placed in the first step, so every call shortens L.
  tree.root = tails[L.back()];
  tree.vertices.insert(tree.root);
  for (;;) {
    // The size at the start of the scan tells whether the scan removed anything; an unchanged size
    // means that no remaining arc touches the tree, and growth ends.
    const std::size_t before = L.size();
    int i = static_cast<int>(L.size()) - 1;
    while (i >= 0) {
      const int e = L[i];
      const int h = heads[e];
      const int t = tails[e];
      const bool in_h = tree.vertices.count(h) > 0;
      const bool in_t = tree.vertices.count(t) > 0;
      if (!in_h && !in_t) {
        --i;
        continue;
      }
      // A loop has the same vertex as head and tail, so once that vertex is in the tree the loop
      // becomes a chord and never an edge.
      if (in_h && in_t) {
        tree.chords.push_back(e);
      } else {
        // Exactly one end is in the tree here. The other end joins with the known end as its
        // parent, whichever way the arc points.
        const int joining = in_h ? t : h;
        tree.vertices.insert(joining);
        tree.parent[joining] = in_h ? h : t;
        tree.edges.push_back(e);
      }
      // brisi_el takes out all copies of e, so copies in front of position i shift the rest down
      // as well. For L = [3, 1, 3] at i = 2, one copy lies before, the list becomes [1], and i = 2
      // - 1 - 1 = 0 points at the 1. This must be counted before the removal.
      const int removed_before = static_cast<int>(std::count(L.begin(), L.begin() + i, e));
      brisi_el(e, L);
      i = i - 1 - removed_before;
    }
    if (L.size() == before) break;
  }
  return tree;
}

// Starts from all arcs in index order and grows trees until no arc is left, so the tree with the
// highest arc index comes first. Vertices without an arc appear in no tree, and no arcs give an
// empty forest.
std::vector<RefTree> literalForest(const std::vector<int>& heads, const std::vector<int>& tails) {
  std::vector<int> L(heads.size());
  for (std::size_t e = 0; e < L.size(); ++e) L[e] = static_cast<int>(e);
  std::vector<RefTree> forest;
  while (!L.empty()) forest.push_back(literalTree(heads, tails, L));
  return forest;
}

// Describes how tree and chords differ from the reference ("" when equal).
std::string compareTree(const Tree& tree, const std::vector<int>& chords, const RefTree& ref,
                        int nnum) {
  // Differences are collected rather than returned at the first one, so a failing round shows
  // everything that is off at once.
  std::ostringstream diff;
  if (tree.root_ != ref.root) diff << " root " << tree.root_ << " vs " << ref.root;
  if (tree.vertices_ != ref.vertices) diff << " vertices";
  if (tree.edges_ != ref.edges) diff << " edges";
  if (chords != ref.chords) diff << " chords";
  // nnode_ is expected to be the flow's vertex count plus the tree's vertex count, for example 4 +
  // 4 = 8 for a tree over all four vertices.
  if (tree.nnode_ != nnum + static_cast<int>(ref.vertices.size())) diff << " nnode";
  // Copied into an ordered map so that it can be compared with the reference map whatever
  // container parent_ is.
  std::map<int, int> parent(tree.parent_.begin(), tree.parent_.end());
  if (parent != ref.parent) diff << " parent";
  // Each joined vertex must lie one level below its parent. Together with depth 0 for the root,
  // checked afterwards, this fixes the depth of every tree vertex. The root has no parent entry,
  // hence the separate check.
  for (const auto& [v, p] : ref.parent) {
    if (tree.depth_.at(v) != tree.depth_.at(p) + 1) diff << " depth of " << v;
  }
  if (tree.depth_.at(ref.root) != 0) diff << " root depth";
  return diff.str();
}

// Lists arcs as index:tail->head, so that a failing random input can be rebuilt by hand; heads {1}
// and tails {0} give "0:0->1 ".
std::string describe(const std::vector<int>& heads, const std::vector<int>& tails) {
  std::ostringstream out;
  for (std::size_t e = 0; e < heads.size(); ++e)
    out << e << ":" << tails[e] << "->" << heads[e] << " ";
  return out.str();
}

// A flow over n vertices whose arc arrays are set directly, so that loops
// (which loading refuses) can take part too.
std::shared_ptr<FlowProbe> rawFlow(int n, const std::vector<int>& heads,
                                   const std::vector<int>& tails) {
  auto flow = buildFlow(n, {});
  flow->idxin(heads);  // the vector form also sets the arc count
  flow->idxout(tails);
  // One flow value per arc keeps the three arc arrays the same length.
  flow->df(std::vector<double>(heads.size(), 1.0));
  return flow;
}

// Expected roots, vertex sets, edges and chords are listed per tree, tree 1 first. In the directed
// triangle, arc 2 (2->0) gives root 2 and adds vertex 0, arc 1 (1->2) adds vertex 1, and arc 0
// then has both ends in the tree and becomes the chord.
TEST(SpanningForest, SmallExamples) {
  struct {
    const char* name;
    int n;
    std::vector<Arc> arcs;
    std::vector<int> roots;
    std::vector<std::set<int>> vertices;
    std::vector<std::vector<int>> edges;
    std::vector<std::vector<int>> chords;
  } cases[] = {
      {"two components, numbered from the last arc",
       4,
       {{0, 1, 1}, {2, 3, 1}},
       {2, 0},
       {{2, 3}, {0, 1}},
       {{1}, {0}},
       {{}, {}}},
      {"directed triangle",
       3,
       {{0, 1, 1}, {1, 2, 1}, {2, 0, 1}},
       {2},
       {{0, 1, 2}},
       {{2, 1}},
       {{0}}},
      {"arc behind a new vertex waits for the next scan",
       4,
       {{0, 1, 1}, {1, 2, 1}, {3, 0, 1}},
       {3},
       {{0, 1, 2, 3}},
       {{2, 0, 1}},
       {{}}},
      {"triangle with a transitive arc",
       3,
       {{0, 1, 1}, {1, 2, 2}, {0, 2, 3}},
       {0},
       {{0, 1, 2}},
       {{2, 1}},
       {{0}}},
      {"parallel arcs stay apart without aggregation",
       2,
       {{0, 1, 1}, {0, 1, 2}},
       {0},
       {{0, 1}},
       {{1}},
       {{0}}},
  };
  for (const auto& c : cases) {
    auto flow = buildFlow(c.n, c.arcs);
    flow->setTopology();
    flow->setSpanningForest();
    // Stops the test on a wrong count, because the loop below uses the tree number to index the
    // expected lists.
    ASSERT_EQ(flow->getNcomp(), static_cast<int>(c.roots.size())) << c.name;
    for (int n = 1; n <= flow->getNcomp(); ++n) {
      // Trees and chord lists are numbered from 1, the expected lists from 0, hence n - 1.
      const Tree& tree = *flow->getTrees().at(n);
      EXPECT_EQ(tree.root_, c.roots[n - 1]) << c.name << " tree " << n;
      EXPECT_EQ(tree.vertices_, c.vertices[n - 1]) << c.name << " tree " << n;
      EXPECT_EQ(tree.edges_, c.edges[n - 1]) << c.name << " tree " << n;
      EXPECT_EQ(flow->getChords().at(n), c.chords[n - 1]) << c.name << " tree " << n;
      for (int ch : c.chords[n - 1]) EXPECT_EQ(flow->getChordcomp().at(ch), n) << c.name;
    }
  }
}

TEST(SpanningForest, TreeRecordsItsArcs) {
  // 3 -> 0 -> 1 -> 2: root 3, tree arcs 2, 0, 1.
  auto flow = buildFlow(4, {{0, 1, 1}, {1, 2, 1}, {3, 0, 1}});
  flow->setTopology();
  flow->setSpanningForest();
  const Tree& tree = *flow->getTrees().at(1);
  // Four vertices in the flow plus four in the tree.
  EXPECT_EQ(tree.nnode_, 4 + 4);
  // Both maps are keyed by arc index and give the arc's real head and tail, not parent and child.
  EXPECT_EQ(tree.edgehead_, (std::map<int, int>{{0, 1}, {1, 2}, {2, 0}}));
  EXPECT_EQ(tree.edgetail_, (std::map<int, int>{{0, 0}, {1, 1}, {2, 3}}));
  using Key = std::pair<int, int>;
  using Val = std::pair<int, bool>;
  // Each tree arc is entered under both orders of its ends. The key (head, tail) carries true and
  // the key (tail, head) false: arc 0 runs 0 -> 1, so {1, 0} maps to {0, true}.
  EXPECT_EQ(tree.edgemap_, (std::map<Key, Val>{{{1, 0}, {0, true}},
                                               {{0, 1}, {0, false}},
                                               {{2, 1}, {1, true}},
                                               {{1, 2}, {1, false}},
                                               {{0, 3}, {2, true}},
                                               {{3, 0}, {2, false}}}));
  // Neighbours stand in the order their arcs were placed: arc 2 brought 3 and 0 together before
  // arc 0 added 1.
  EXPECT_EQ(tree.nb_.at(0), (std::vector<int>{3, 1}));
  EXPECT_EQ(tree.out_.at(0), (std::vector<int>{1}));
  EXPECT_EQ(tree.in_.at(0), (std::vector<int>{3}));
  // 5 is no vertex of this flow, so it must have no neighbour entry.
  EXPECT_EQ(tree.nb_.count(5), 0u);
}

TEST(SpanningForest, MatchesTheRescansOnRandomMultigraphs) {
  // A fixed seed makes each run draw the same graphs, so a failing round can be repeated.
  std::mt19937 rng(20190);
  for (int round = 0; round < 600; ++round) {
    // The first 500 rounds stay small, with 2 to 13 vertices and at most 24 arcs; the last 100 go
    // up to 201 vertices and 1,499 arcs.
    const int n = 2 + static_cast<int>(rng() % (round < 500 ? 12 : 200));
    const int m = static_cast<int>(rng() % (round < 500 ? 25 : 1500));
    // Vertices fall into a few groups; arcs stay inside a group, so there are
    // several components and often isolated vertices. Small groups give
    // parallel and antiparallel arcs; a few loops are mixed in.
    const int groups = 1 + static_cast<int>(rng() % 4);
    std::vector<std::vector<int>> members(groups);
    for (int v = 0; v < n; ++v) members[rng() % groups].push_back(v);
    std::vector<int> heads;
    std::vector<int> tails;
    for (int e = 0; e < m; ++e) {
      const auto& g = members[rng() % groups];
      // A group may have received no vertex, and rng() % 0 would be undefined. Skipped draws mean
      // that the graph can have fewer than m arcs, even none.
      if (g.empty()) continue;
      const int t = g[rng() % g.size()];
      int h = g[rng() % g.size()];
      // About one drawn loop in eight is kept.
      if (h == t && rng() % 8 != 0) continue;
      heads.push_back(h);
      tails.push_back(t);
    }
    // Built through rawFlow because the arcs may include loops.
    auto flow = rawFlow(n, heads, tails);
    flow->setTopology();
    flow->setSpanningForest();
    // The components are read off the grown trees before any tree is built.
    flow->setConnectedComponents();
    const std::vector<RefTree> ref = literalForest(heads, tails);
    const std::string input = describe(heads, tails);
    // Without arcs there is no tree to compare, yet the flow still reports one component.
    if (ref.empty()) {
      EXPECT_TRUE(flow->getTrees().empty()) << input;
      EXPECT_EQ(flow->getNcomp(), 1) << input;
      continue;
    }
    ASSERT_EQ(flow->getNcomp(), static_cast<int>(ref.size())) << input;
    ASSERT_EQ(flow->getComponents().size(), ref.size()) << input;
    for (int k = 0; k < static_cast<int>(ref.size()); ++k)
      EXPECT_EQ(flow->getComponents().at(k + 1), ref[k].vertices) << "component " << k + 1;
    ASSERT_EQ(flow->getTrees().size(), ref.size()) << input;
    // Collected over all trees and compared as a whole, so that an entry for an arc that is no
    // chord fails too.
    std::map<int, int> chordcomp;
    for (int k = 0; k < static_cast<int>(ref.size()); ++k) {
      const int number = k + 1;
      EXPECT_EQ(compareTree(*flow->getTrees().at(number), flow->getChords().at(number), ref[k], n),
                "")
          << "tree " << number << " of " << input;
      for (int ch : ref[k].chords) chordcomp[ch] = number;
    }
    EXPECT_EQ(flow->getChordcomp(), chordcomp) << input;
  }
}

TEST(SpanningForest, SetSpanningTreeFollowsTheListItIsGiven) {
  // Any order and repeated arcs: the list is scanned by position, and placing
  // an arc removes all its copies.
  std::mt19937 rng(77);
  for (int round = 0; round < 400; ++round) {
    const int n = 2 + static_cast<int>(rng() % 10);
    const int m = 1 + static_cast<int>(rng() % 20);
    std::vector<int> heads;
    std::vector<int> tails;
    for (int e = 0; e < m; ++e) {
      tails.push_back(static_cast<int>(rng() % n));
      heads.push_back(static_cast<int>(rng() % n));
    }
    // Each arc enters with a chance of four in five, and now and then an extra copy of a random
    // arc follows, so arcs can be missing or repeated.
    std::vector<int> L;
    for (int e = 0; e < m; ++e) {
      if (rng() % 5 != 0) L.push_back(e);
      if (rng() % 6 == 0) L.push_back(static_cast<int>(rng() % m));
    }
    // literalTree reads the last element, so the list needs at least one arc.
    if (L.empty()) L.push_back(0);
    std::shuffle(L.begin(), L.end(), rng);
    const std::string input = describe(heads, tails) + " L=" + ::testing::PrintToString(L);

    // Both sides consume their list, so the reference works on a copy; what remains in the two
    // must agree in content and order.
    std::vector<int> ref_list = L;
    const RefTree ref = literalTree(heads, tails, ref_list);
    auto flow = rawFlow(n, heads, tails);
    // The number 7 has no tree before it, which shows that the tree is stored under the number
    // given. The result tells whether arcs are left for further trees.
    const bool more = flow->setSpanningTree(7, L);
    EXPECT_EQ(L, ref_list) << input;
    EXPECT_EQ(more, !ref_list.empty()) << input;
    ASSERT_EQ(flow->getTrees().count(7), 1u) << input;
    EXPECT_EQ(compareTree(*flow->getTrees().at(7), flow->getChords().at(7), ref, n), "") << input;
    for (int ch : ref.chords) EXPECT_EQ(flow->getChordcomp().at(ch), 7) << input;
  }
  auto flow = buildFlow(2, {{0, 1, 1}});
  std::vector<int> empty;
  // An empty list has no last arc to take a root from: the call returns false and stores no tree.
  EXPECT_FALSE(flow->setSpanningTree(1, empty));
  EXPECT_TRUE(flow->getTrees().empty());

  // After a forest, a tree grown from a list replaces the forest's tree of
  // that number; the forest's other trees stay.
  const std::vector<int> heads{1, 2, 4};
  const std::vector<int> tails{0, 1, 3};
  auto forest = rawFlow(5, heads, tails);
  forest->setTopology();
  forest->setSpanningForest();
  std::vector<int> list{1};
  std::vector<int> ref_list = list;
  const RefTree ref = literalTree(heads, tails, ref_list);
  forest->setSpanningTree(1, list);
  ASSERT_EQ(forest->getTrees().size(), 2u);
  EXPECT_EQ(compareTree(*forest->getTrees().at(1), forest->getChords().at(1), ref, 5), "");
  EXPECT_EQ(forest->getTrees().at(2)->vertices_, (std::set<int>{0, 1, 2}));
}

// The expected values are written out instead of taken from literalForest: on the second path its
// rescans would visit about n * n / 2, or 20 billion, list entries.
TEST(SpanningForest, LongChainsAndManyComponents) {
  // Paths of 200,000 vertices. Given from the far end, one scan places the
  // whole path; given so that every next arc lies behind the one just placed,
  // every scan adds one vertex (199,999 scans).
  const int n = 200000;
  std::vector<Arc> one_scan;
  // Arc e runs from n - 1 - e to n - 2 - e, so the last one, n - 2, is 1 -> 0 and makes 1 the
  // root. Each lower index then continues from the vertex just added, down to arc 0.
  for (int v = n - 1; v > 0; --v) one_scan.push_back({v, v - 1, 1.0});
  std::vector<Arc> one_per_scan;
  // Arc v - 1 runs v -> v + 1, and 0 -> 1 is appended as arc n - 2. The first scan places that arc
  // and, at its very end, arc 0; arc 1 has already been passed and waits for the next scan.
  for (int v = 1; v + 1 < n; ++v) one_per_scan.push_back({v, v + 1, 1.0});
  one_per_scan.push_back({0, 1, 1.0});
  struct {
    const char* name;
    const std::vector<Arc>& arcs;
    int root;
    std::vector<int> first_edges;
    int last_edge;
  } cases[] = {
      {"one scan", one_scan, 1, {n - 2, n - 3, n - 4}, 0},
      {"one vertex per scan", one_per_scan, 0, {n - 2, 0, 1}, n - 3},
  };
  for (const auto& c : cases) {
    auto flow = buildFlow(n, c.arcs);
    flow->setTopology();
    flow->setSpanningForest();
    ASSERT_EQ(flow->getNcomp(), 1) << c.name;
    const Tree& tree = *flow->getTrees().at(1);
    EXPECT_EQ(tree.root_, c.root) << c.name;
    EXPECT_EQ(tree.vertices_.size(), static_cast<std::size_t>(n)) << c.name;
    // Has to hold before the first three edges are copied out below.
    ASSERT_EQ(tree.edges_.size(), static_cast<std::size_t>(n - 1)) << c.name;
    EXPECT_EQ(std::vector<int>(tree.edges_.begin(), tree.edges_.begin() + 3), c.first_edges)
        << c.name;
    EXPECT_EQ(tree.edges_.back(), c.last_edge) << c.name;
    EXPECT_TRUE(flow->getChords().at(1).empty()) << c.name;
  }

  // Each pair is a component of its own. Numbering starts from the last arc, so tree 1 has root
  // 99,998 and tree 50,000 consists of arc 0.
  std::vector<Arc> pairs;
  for (int k = 0; k < 50000; ++k) pairs.push_back({2 * k, 2 * k + 1, 1.0});
  auto many = buildFlow(100000, pairs);
  many->setTopology();
  many->setSpanningForest();
  ASSERT_EQ(many->getNcomp(), 50000);
  EXPECT_EQ(many->getTrees().at(1)->root_, 2 * 49999);
  EXPECT_EQ(many->getTrees().at(50000)->root_, 0);
  EXPECT_EQ(many->getTrees().at(50000)->edges_, (std::vector<int>{0}));
}

TEST(SpanningForest, Report) {
  // Arc 3 (3->4) is last and gives component 1. In component 2, arc 2 joins vertex 2 to root 0,
  // arc 1 joins vertex 1, and arc 0 is left as the chord; the report lists edges in that placing
  // order.
  auto flow = buildFlow(5, {{0, 1, 1}, {1, 2, 2}, {0, 2, 3}, {3, 4, 1}});
  flow->setTopology();
  flow->setSpanningForest();
  const std::string out = captureStdout([&] { flow->showSpanningForest(); });
  EXPECT_EQ(out,
            "# showing spanning forest: ---------------\n"
            "  Component: 1 (Spanning tree)\n"
            "    chords: []\n"
            "    Nodes:  {3,4}\n"
            "    Edges:  tail --(edge)--> head\n"
            "      3 --(3)--> 4\n"
            "  Component: 2 (Spanning tree)\n"
            "    chords: [0]\n"
            "    Nodes:  {0,1,2}\n"
            "    Edges:  tail --(edge)--> head\n"
            "      0 --(2)--> 2\n"
            "      1 --(1)--> 2\n"
            "# end of spanning forest -----------------\n"
            "\n");
}

// Skips setTopology on purpose; the child's output must be the message alone.
TEST(SpanningForest, NeedsTheTopology) {
  ChildResult r = runInChild([] {
    auto flow = buildFlow(2, {{0, 1, 1}});
    flow->setSpanningForest();
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "\n    Input Error! Flow topology is missing ...\n\n");
}

TEST(SpanningForest, NoArcsBuildsNoTreeAndTheRunStopsWithLoadError) {
  ChildResult r = runInChild([] {
    auto flow = buildFlow(3, {});
    flow->setTopology();
    flow->setSpanningForest();
    // A marker on standard output makes an unexpected tree show up in the comparison of r.out
    // below; the same goes for the component marker.
    if (!flow->getTrees().empty()) std::cout << "tree built";
    flow->setBasicCycles();
    flow->setConnectedComponents();
    if (!flow->getComponents().empty()) std::cout << "component built";
    flow->testInput();
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "  Load error ");
}

// literalTree relies on this removal for its position arithmetic: all copies go, the rest keep
// their order, and an absent value or an empty list changes nothing.
TEST(SpanningForest, BrisiElRemovesEveryCopy) {
  struct {
    int value;
    std::vector<int> in;
    std::vector<int> out;
  } cases[] = {
      {4, {1, 2, 3}, {1, 2, 3}},
      {2, {2, 1, 2, 3}, {1, 3}},
      {1, {1}, {}},
      {5, {}, {}},
  };
  for (const auto& c : cases) {
    std::vector<int> v = c.in;
    brisi_el(c.value, v);
    EXPECT_EQ(v, c.out) << c.value << " from " << ::testing::PrintToString(c.in);
  }
}

TEST(SpanningForest, STNeighbours) {
  auto flow = buildFlow(4, {{0, 1, 1}, {1, 2, 1}, {2, 0, 1}, {3, 1, 1}});
  // The argument holds arc indexes, not vertices. Arcs 0 (0->1) and 3 (3->1) count in both
  // directions, so vertex 1 gets both 0 and 3, while vertex 2, touched by neither, has no entry.
  EXPECT_EQ(flow->getSTneighbors({0, 3}),
            (std::map<int, std::set<int>>{{0, {1}}, {1, {0, 3}}, {3, {1}}}));
  EXPECT_TRUE(flow->getSTneighbors({}).empty());
}

}  // namespace
