// Joining edge lists and flows.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/edgelist.h"
#include "model/flow.h"
#include "unit/child_run.h"
#include "unit/flow_builder.h"

using namespace choice;

namespace {

using testing_flow::buildFlow;

// Entry i of heads, tails and flows together describes one arc, from tails[i] to heads[i]. The
// numbers are positions in names, so the three vectors need equal lengths. Heads are stored as
// idxin and tails as idxout.
std::shared_ptr<Edgelist> makeList(const std::string& name, std::vector<std::string> names,
                                   std::vector<int> heads, std::vector<int> tails,
                                   std::vector<double> flows) {
  auto list = std::make_shared<Edgelist>(name);
  list->addNodes(std::move(names));
  list->idxin(std::move(heads));
  list->idxout(std::move(tails));
  list->df(std::move(flows));
  return list;
}

TEST(Join, EdgelistAppendsTheOthersArcs) {
  auto a = makeList("A", {"a", "b"}, {0}, {1}, {1.0});
  // Read as arcs, b holds 0->1 with flow 2 and 1->0 with flow 3. The second runs parallel to a's
  // only arc, 1->0 with flow 1, and the join must keep both, giving three arcs rather than two.
  auto b = makeList("B", {"a", "b"}, {1, 0}, {0, 1}, {2.0, 3.0});
  a->join(b);
  EXPECT_EQ(a->getName(), "A+B");
  EXPECT_EQ(a->getEnum(), 3u);
  EXPECT_EQ(a->getidxin(), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(a->getidxout(), (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(a->getdf_source(), (std::vector<double>{1.0, 2.0, 3.0}));
  EXPECT_EQ(a->getVnames(), (std::vector<std::string>{"a", "b"}));
  // The other list is left as it was.
  EXPECT_EQ(b->getName(), "B");
  EXPECT_EQ(b->getEnum(), 2u);
}

TEST(Join, EdgelistWithoutVerticesTakesTheOthers) {
  // The single arc 0->2 leaves y without any arc, so the count of 3 below shows that vertices come
  // from the name list and not from the arc ends.
  auto b = makeList("B", {"x", "y", "z"}, {2}, {0}, {4.0});
  Edgelist empty("E");
  empty.join(b);
  EXPECT_EQ(empty.getVnames(), (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(empty.getidxnodes(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(empty.getNnum(), 3u);
  EXPECT_EQ(empty.getName(), "E+B");

  // The owning form behaves the same.
  Edgelist owner("E");
  // This overload takes ownership, so it is handed a copy and b itself stays intact.
  owner.join(std::make_unique<Edgelist>(*b));
  EXPECT_EQ(owner.getVnames(), empty.getVnames());
  EXPECT_EQ(owner.getidxin(), empty.getidxin());
  EXPECT_EQ(owner.getName(), "E+B");
}

TEST(Join, EdgelistWithItselfDoublesEveryArc) {
  auto a = makeList("A", {"a", "b", "c"}, {0, 1}, {1, 2}, {1.0, 2.0});
  // Source and target are the same object here, so the join must append exactly the two arcs
  // present at the start, even though the list grows meanwhile.
  a->join(a);
  EXPECT_EQ(a->getidxin(), (std::vector<int>{0, 1, 0, 1}));
  EXPECT_EQ(a->getidxout(), (std::vector<int>{1, 2, 1, 2}));
  EXPECT_EQ(a->getdf(), (std::vector<double>{1.0, 2.0, 1.0, 2.0}));
  EXPECT_EQ(a->getName(), "A+A");
}

TEST(Join, EdgelistWithoutNameStops) {
  ChildResult r = runInChild([] {
    Edgelist unnamed("");
    unnamed.join(makeList("B", {"a", "b"}, {0}, {1}, {1.0}));
  });
  // The expected status is 0 even though the join is refused, so the message is what shows the
  // stop.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "\n Edgelist has no name\n");
}

TEST(Join, FlowsOverTheSameVertices) {
  // Arcs are given here as tail, head, flow, the reverse of makeList's heads before tails: {1, 0,
  // 1.0} shows up as idxin 0 and idxout 1.
  auto f = buildFlow({"a", "b", "c"}, {{1, 0, 1.0}}, "undef", "F");
  auto g = buildFlow({"a", "b", "c"}, {{2, 1, 2.0}, {1, 0, 0.5}}, "undef", "G");
  f->joinEdges(g);
  // The flow's name and the edge list's own name underneath it.
  EXPECT_EQ(f->getName(), "F+G");
  EXPECT_EQ(f->Edgelist::getName(), "F+G");
  EXPECT_EQ(f->getEnum(), 3u);
  EXPECT_EQ(f->getidxin(), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(f->getidxout(), (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(f->getdf_source(), (std::vector<double>{1.0, 2.0, 0.5}));
  EXPECT_TRUE(f->isFlowLoaded("join"));
  EXPECT_EQ(g->getEnum(), 2u);
  // Reloading clears the flag; summing merges the parallel arcs.
  f->reloadEdges();
  EXPECT_FALSE(f->isFlowLoaded("join"));
  // The method has to be set before makeFlow, which applies it: the two 1->0 arcs become 1.0 + 0.5
  // = 1.5, and 2->1 keeps 2.0.
  f->setAggmethod("sum");
  f->makeFlow();
  EXPECT_EQ(f->getEnum(), 2u);
  EXPECT_EQ(f->getdf(), (std::vector<double>{1.5, 2.0}));
}

TEST(Join, FlowWithItselfDoublesEveryArc) {
  auto f = buildFlow({"a", "b"}, {{1, 0, 1.0}}, "undef", "F");
  f->joinEdges(f);
  EXPECT_EQ(f->getidxin(), (std::vector<int>{0, 0}));
  EXPECT_EQ(f->getidxout(), (std::vector<int>{1, 1}));
  EXPECT_EQ(f->getName(), "F+F");
}

TEST(Join, FlowWithoutArcsLoadsTheOthers) {
  auto f = std::make_shared<Flow>("F");
  auto g = buildFlow({"a", "b"}, {{1, 0, 1.0}}, "undef", "G");
  // With no arcs of its own, f loads g's edges instead of appending them. It therefore keeps the
  // plain name F and sets the "edges" flag, unlike an empty Edgelist, whose name becomes "E+B".
  f->joinEdges(g);
  EXPECT_EQ(f->getName(), "F");
  EXPECT_EQ(f->Edgelist::getName(), "F");
  EXPECT_EQ(f->getVnames(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(f->getidxin(), (std::vector<int>{0}));
  EXPECT_EQ(f->getEnum(), 1u);
  EXPECT_TRUE(f->isFlowLoaded("edges"));
  EXPECT_FALSE(f->isFlowLoaded("join"));
}

TEST(Join, FlowsOverDifferentVerticesStop) {
  ChildResult r = runInChild([] {
    auto f = buildFlow({"a", "b"}, {{1, 0, 1.0}}, "undef", "F");
    // The names match as a set but not in order. Arc 1->0 means b->a in F and a->b in G, so
    // appending bare indices would reverse G's arc.
    auto g = buildFlow({"b", "a"}, {{1, 0, 1.0}}, "undef", "G");
    f->joinEdges(g);
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, " Vertex names error!\n \nF: a,b\nG: b,a\n\n");
}

}  // namespace
