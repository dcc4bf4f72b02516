// Edge list storage, checks, reshaping and printed forms.
#include "model/edgelist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "model/display.h"
#include "unit/child_run.h"

using namespace choice;

namespace {

// Heads come before tails: heads go to idxin and tails to idxout, so position i describes the arc
// tails[i] -> heads[i] with flow flows[i]. The three default names make 0 to 2 the valid indices.
// Nothing is checked here, which lets the tests below build lists with unequal sizes, loops or bad
// indices on purpose.
Edgelist makeList(std::vector<int> heads, std::vector<int> tails, std::vector<double> flows,
                  std::vector<std::string> names = {"a", "b", "c"}) {
  Edgelist e("P");
  e.addNodes(names);
  e.idxin(heads);
  e.idxout(tails);
  e.df(flows);
  return e;
}

TEST(Edgelist, BulkLoadsSetCountAndSnapshotSingleAppendsDoNot) {
  Edgelist e("P");
  e.idxin(std::vector<int>{0, 1});
  e.df(std::vector<double>{2.0, 3.0});
  EXPECT_EQ(e.getEnum(), 2u);
  // The single-value overloads only grow the arrays. Until a reload, the count stays at 2 although
  // three heads are stored.
  e.idxin(2);
  e.df(4.0);
  EXPECT_EQ(e.getEnum(), 2u);
  EXPECT_EQ(e.getdf_source(), (std::vector<double>{2.0, 3.0}));
  // An empty argument reloads the current contents.
  e.reload_idxin({});
  e.reload_df({});
  EXPECT_EQ(e.getidxin(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(e.getEnum(), 3u);
  EXPECT_EQ(e.getdf_source(), (std::vector<double>{2.0, 3.0, 4.0}));
  e.reload_idxout({5});
  EXPECT_EQ(e.getidxout(), (std::vector<int>{5}));
}

TEST(Edgelist, AddNodesNumbersEachCallFromZero) {
  Edgelist e("P");
  e.addNodes({"a", "b", "a"});
  EXPECT_EQ(e.getVnames(), (std::vector<std::string>{"a", "b", "a"}));
  EXPECT_EQ(e.getidxnodes(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(e.getNnum(), 3u);
  e.addNodes({"c"});
  // The second call appends its index 0 after the earlier ones, and the node count becomes the
  // size of that call alone. Indices are therefore unique only when every vertex is loaded in one
  // call. Repeated names are kept as separate vertices, as the two "a" entries show.
  EXPECT_EQ(e.getidxnodes(), (std::vector<int>{0, 1, 2, 0}));
  EXPECT_EQ(e.getNnum(), 1u);
}

TEST(Edgelist, FlagsInfoAndXrange) {
  Edgelist e("P");
  EXPECT_FALSE(e.isLoaded("never"));
  e.addToInfo("k", "a");
  // The first text stored under a key wins, and adding it also marks the key as loaded.
  e.addToInfo("k", "b");
  EXPECT_EQ(e.getInfo().at("k"), "a");
  EXPECT_TRUE(e.isLoaded("k"));

  // A range of zero width is ignored: the limits stay at 0,0 and neither the flag nor the info
  // text appears.
  e.setXrange({1.5, 1.5});
  EXPECT_EQ(e.getXrange(), (std::pair<double, double>{0.0, 0.0}));
  EXPECT_FALSE(e.isLoaded("xrange"));
  EXPECT_EQ(e.getInfo().count("xrange"), 0u);
  e.setXrange({0, 10});
  EXPECT_EQ(e.getXrange(), (std::pair<double, double>{0.0, 10.0}));
  EXPECT_EQ(e.getInfo().at("xrange"), "xrange: [0,10]");
  EXPECT_TRUE(e.isLoaded("xrange"));
}

TEST(Edgelist, MakePositiveTurnsNegativeArcsOnly) {
  // Four names are needed because index 3 is used. The first arc, 3 -> 1 with -2.5, must become 1
  // -> 3 with 2.5. Neither -0.0 nor NaN is less than zero, so those two arcs keep their ends.
  Edgelist e = makeList({1, 0, 2}, {3, 1, 0}, {-2.5, -0.0, NAN}, {"a", "b", "c", "d"});
  EXPECT_TRUE(e.flowHasNegativeValue());
  e.makePositive();
  EXPECT_EQ(e.getidxin(), (std::vector<int>{3, 0, 2}));
  EXPECT_EQ(e.getidxout(), (std::vector<int>{1, 1, 0}));
  // Flows are compared one at a time because NaN never equals itself, so comparing whole vectors
  // would fail.
  EXPECT_EQ(e.getdf()[0], 2.5);
  // The sign bit has to be tested, since -0.0 == 0.0 would hide a flip.
  EXPECT_TRUE(std::signbit(e.getdf()[1]));  // -0.0 is left alone
  EXPECT_FALSE(e.flowHasNegativeValue());
}

TEST(Edgelist, ChecksPrintTheirMessageAndStop) {
  struct Case {
    const char* what;
    std::function<void()> run;
    std::string out;
    std::string err;
  };
  // The expected texts are complete, so a message on the wrong stream fails too. In the last row
  // the tail -1, turned into a 64-bit unsigned value, is 18446744073709551615; the upper bound
  // test thus catches negative indices as well.
  const Case cases[] = {
      {"unnamed",
       [] {
         Edgelist e = makeList({0}, {1}, {1});
         e.setName("");
         e.checkEdgelist();
       },
       "", "\n  Error! Edgelist name is undefined .... exiting\n\n"},
      {"no nodes", [] { Edgelist("P").checkEdgelist(); },
       "  Input error! Edgelist::checkNodes()  Nodes are not loaded.\n\n", ""},
      {"sizes",
       [] {
         makeList({0, 1}, {1}, {1.5, 2}).checkEdgelist();
       },
       "\nError! Wrong edge size. \n  Showing edges: (P)\n    idxin: {0,1} (size: 2)\n"
       "   idxout: {1}\n       df: {1.5,2}\n",
       ""},
      {"loop",
       [] {
         // Two arcs are loops, 2 -> 2 at position 1 and 1 -> 1 at position 2; only the first is
         // reported.
         makeList({0, 2, 1}, {1, 2, 1}, {1, 1, 1}).checkEdgelist();
       },
       "  Loops are not allowed.\n  2 -> 2\n", ""},
      {"head index reported before an earlier tail index",
       [] {
         // With three names, 3 is the smallest index out of range. The tail 7 sits at position 0,
         // yet the head at position 1 is reported, so heads are scanned before tails.
         makeList({0, 3}, {7, 1}, {1, 1}).checkIdxs();
       },
       " \nInput error. Index to big! Should be less then 3\n   idx_in = 3 at position 1.\n\n", ""},
      {"negative tail", [] { makeList({0}, {-1}, {1}).checkIdxs(); },
       " \nInput error. Index to big! Should be less then 3\n"
       "   idx_out = 18446744073709551615 at position 0.\n\n",
       ""},
  };
  for (const Case& c : cases) {
    // A failed check ends the process, hence the child. It ends with status 0, so only the text
    // tells which check failed.
    ChildResult r = runInChild(c.run);
    EXPECT_TRUE(r.exited) << c.what;
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
  }
}

TEST(Edgelist, ValidListsPassTheChecks) {
  ChildResult r = runInChild([] {
    makeList({}, {}, {}).checkEdgelist();  // vertices without arcs
    makeList({0, 1}, {1, 2}, {1, 2}).checkEdgelist();
    makeList({0, 1}, {1, 2}, {1, 2}).checkIdxs();
  });
  // This status differs from the 0 of a stopping check, which shows that the body ran to its end.
  EXPECT_EQ(r.status, 99) << r.out;
  EXPECT_EQ(r.out, "");
}

// Each unordered pair becomes one arc with the lower index as head, and flows against that
// direction count as negative. For the pair 0,1 that gives 1 - 2 = -1 as the sum and -0.5 as the
// average.
TEST(EdgelistReshape, AggregateMergesParallelAndAntiparallelArcs) {
  // tail 0 -> head 1 (2), tail 1 -> head 0 (1), tail 2 -> head 1 (4)
  struct {
    const char* method;
    std::vector<double> flows;
  } cases[] = {{"sum", {-1, 4}}, {"average", {-0.5, 4}}};
  for (const auto& c : cases) {
    Edgelist e = makeList({1, 0, 1}, {0, 1, 2}, {2, 1, 4});
    e.setAggmethod(c.method);
    e.aggregate();
    EXPECT_EQ(e.getidxin(), (std::vector<int>{0, 1})) << c.method;
    EXPECT_EQ(e.getidxout(), (std::vector<int>{1, 2})) << c.method;
    EXPECT_EQ(e.getdf(), c.flows) << c.method;
    // The snapshot is replaced along with the current flows.
    EXPECT_EQ(e.getdf_source(), c.flows) << c.method;
    EXPECT_EQ(e.getEnum(), 2u) << c.method;
  }
  Edgelist avg = makeList({0, 0}, {2, 2}, {1, 3});
  avg.setAggmethod("average");
  avg.aggregate();
  EXPECT_EQ(avg.getdf(), (std::vector<double>{2}));

  // Opposite flows cancel, 1.5 - 1.5 = 0, but the pair stays as an arc with zero flow.
  Edgelist zero = makeList({0, 1}, {1, 0}, {1.5, 1.5});
  zero.setAggmethod("sum");
  zero.aggregate();
  EXPECT_EQ(zero.getdf(), (std::vector<double>{0}));

  Edgelist empty = makeList({}, {}, {});
  empty.setAggmethod("sum");
  empty.aggregate();
  EXPECT_EQ(empty.getEnum(), 0u);
  EXPECT_TRUE(empty.getidxin().empty());
}

TEST(EdgelistReshape, AggregateRejectsUnknownMethod) {
  ChildResult r = runInChild([] {
    Edgelist e = makeList({0}, {1}, {1});
    e.setAggmethod("median");
    e.aggregate();
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "\n  Input error (Edgelist::aggmethod_) = 'median'\n"
            "  Aggregation method should be: [sum,average,undef]\n\n\n");
}

TEST(EdgelistReshape, NormalizeScalesToTheLargestAbsoluteFlow) {
  Edgelist e = makeList({0, 0, 1}, {1, 2, 2}, {2, -5, 1});
  // The largest absolute flow is 5, so the factor is 10 / 5 = 2 and signs are kept.
  e.normalize(10);
  EXPECT_EQ(e.getdf(), (std::vector<double>{4, -10, 2}));
  EXPECT_EQ(e.getdf_source(), e.getdf());
  EXPECT_EQ(e.getInfo().at("flownorm"), "flow normalized to: 10");
  EXPECT_TRUE(e.isLoaded("flownorm"));
  EXPECT_EQ(e.getFlownorm(), 10);

  // With no nonzero flow there is nothing to scale by. The norm is still stored, but the flag
  // stays unset.
  Edgelist zeros = makeList({0}, {1}, {0});
  zeros.normalize(10);
  EXPECT_EQ(zeros.getdf(), (std::vector<double>{0}));
  EXPECT_EQ(zeros.getFlownorm(), 10);
  EXPECT_FALSE(zeros.isLoaded("flownorm"));

  // A norm of zero or less changes nothing, not even the norm set before.
  for (double norm : {0.0, -1.0}) {
    Edgelist off = makeList({0}, {1}, {3});
    off.setFlownorm(7);
    off.normalize(norm);
    EXPECT_EQ(off.getdf(), (std::vector<double>{3})) << norm;
    EXPECT_EQ(off.getFlownorm(), 7) << norm;
    EXPECT_FALSE(off.isLoaded("flownorm")) << norm;
  }
}

TEST(EdgelistReshape, MultiplyAndLogFlow) {
  Edgelist e = makeList({0, 1}, {1, 2}, {8, 0.5});
  // The logarithm is to base 2: 8 gives 3 and 0.5 gives -1.
  e.logFlow();
  EXPECT_EQ(e.getdf(), (std::vector<double>{3, -1}));
  EXPECT_EQ(e.getdf_source(), e.getdf());
  e.multiply(2);
  EXPECT_EQ(e.getdf(), (std::vector<double>{6, -2}));
  // Unlike logFlow, multiply leaves the snapshot alone, so it still holds the logarithms.
  EXPECT_EQ(e.getdf_source(), (std::vector<double>{3, -1}));

  ChildResult r = runInChild([] { makeList({0, 1}, {1, 2}, {2, 0}).logFlow(); });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, " Can't take logarithm! Flow has zero values:\n   - flowvalues = [2,0]\n");
}

TEST(EdgelistDisplay, ShowEdgelistLayouts) {
  Edgelist e = makeList({0, 0}, {1, 2}, {2, 0.5});
  // At width 10 the labels are right-aligned, with each colon in column 10.
  EXPECT_EQ(captureStdout([&] { e.showEdgelist(true, 10); }),
            "  Showing edgelist: (P): \n    names: {a,b,c} (size: 3)\n"
            "    idxin: {0,0} (size: 2)\n   idxout: {1,2}\n       df: {2,0.5}\n\n");

  Edgelist noArcs = makeList({}, {}, {});
  EXPECT_EQ(captureStdout([&] { noArcs.showEdgelist(true, 10); }),
            "  Showing edgelist: (P): \n    names: {a,b,c} (size: 3)\n"
            "    idxin: {} (size: 0)\n   idxout: {}\n       df: {}\n\n");

  // Without vertices the loaded head is not printed; a single empty line for the edges replaces
  // the arrays.
  Edgelist noVertices("Q");
  noVertices.idxin(std::vector<int>{0});
  EXPECT_EQ(captureStdout([&] { noVertices.showEdgelist(true, 10); }),
            "  Showing edgelist: (Q): \n    edges: {}\n\n");

  // A wider field pads the labels.
  EXPECT_EQ(captureStdout([&] { noVertices.showEdgelist(true, 14); }),
            "  Showing edgelist: (Q): \n     edges: {}\n\n");
}

TEST(EdgelistDisplay, ShowEdgelistTurnsNegativeArcsRound) {
  // Showing modifies the list: the arc 1 -> 0 is stored as 0 -> 1 afterwards. Both calls use the
  // same object, so their order matters.
  Edgelist e = makeList({0}, {1}, {-2});
  // The snapshot still holds the loaded sign; the current flows are turned.
  EXPECT_EQ(captureStdout([&] { e.showEdgelist(true, 10); }),
            "  Showing edgelist: (P): \n    names: {a,b,c} (size: 3)\n"
            "    idxin: {1} (size: 1)\n   idxout: {0}\n       df: {-2}\n\n");
  EXPECT_EQ(captureStdout([&] { e.showEdges(false, 10); }),
            "  Showing edges: (P)\n    idxin: {1} (size: 1)\n   idxout: {0}\n       df: {2}\n");
}

TEST(EdgelistDisplay, JoinForms) {
  EXPECT_EQ(sjoin(std::set<int>{3, 1, 2}, ','), "1,2,3");
  EXPECT_EQ(sjoin(std::set<int>{}, ','), "");
  EXPECT_EQ(sjoin(std::vector<std::string>{"x", "y"}, ','), "x,y");
  // The stream operator ends each vector with a newline, even an empty one, while cprint below
  // adds none.
  std::ostringstream out;
  out << std::vector<double>{1, 2.5} << std::vector<double>{} << std::vector<std::string>{"a", "b"};
  EXPECT_EQ(out.str(), "[1,2.5]\n[]\n[a,b]\n");
  EXPECT_EQ(captureStdout([] {
              // Numbers print with the default six significant digits, so 1e6 switches to exponent
              // form.
              cprint(std::vector<double>{0.333333333, 1e6}, ",");
            }),
            "{0.333333,1e+06}");
}

}  // namespace
