// Cycle consistency diagnostics: transitivity, flow gains along the basic
// cycles, and the correction of one cycle.
#include <gtest/gtest.h>

#include <vector>

#include "model/flow.h"
#include "unit/child_run.h"
#include "unit/flow_builder.h"

using namespace choice;

namespace {

using testing_flow::Arc;
using testing_flow::buildFlow;

using Entries = std::vector<std::pair<int, bool>>;

// The verdict depends on the runs of equal flags, taken round the cycle: it is transitive with one
// run along the walk and one against it. In {true, false, false, true} the first and last entries
// form one run, which leaves two; {true, false, true, false} has four.
TEST(CycleDiagnostics, IsCycleTransitive) {
  struct {
    std::vector<bool> flags;
    bool transitive;
  } cases[] = {
      {{true, true, false}, true},          // 0->1, 1->2 against 0->2
      {{true, true, true}, false},          // directed triangle
      {{true, false, true, false}, false},  // four runs
      {{true, false, false, true}, true},   // last run joins the first
      {{true, false}, true},                // parallel arcs
      {{true}, false},
      {{}, false},
      {{false, true, false}, true},  // leading run against the walk is not recorded
      {{false, false}, false},
  };
  // Serves only as an object to call the method on. It has the single arc 0 and makeFlow is not
  // run, while the entries below number arcs up to 3, so the answer has to come from the entries
  // passed in.
  auto flow = buildFlow(2, {{0, 1, 1}});
  for (const auto& c : cases) {
    Entries cycle;
    for (std::size_t i = 0; i < c.flags.size(); ++i)
      cycle.push_back({static_cast<int>(i), c.flags[i]});
    EXPECT_EQ(flow->isCycleTransitive(cycle), c.transitive) << ::testing::PrintToString(c.flags);
  }
}

// Only arc directions count here, not whether the flows add up: the zero flow case has gain 0 + 2
// - 3 = -1 along its cycle and is still OK. The comparison is exact, including the blanks at the
// line ends.
TEST(CycleDiagnostics, TestTransitivity) {
  const std::string ok =
      "# testing flow transitivity --------------- \n"
      "OK!\n"
      "# end of testing flow transitivity ----------\n \n";
  const std::string not_ok =
      "# testing flow transitivity --------------- \n"
      "  Flow is not transitive. \n"
      "# end of testing flow transitivity ----------\n \n";
  struct {
    const char* what;
    int n;
    std::vector<Arc> arcs;
    std::string out;
  } cases[] = {
      {"a tree", 4, {{0, 1, 1}, {1, 2, 1}, {3, 1, 1}}, ok},
      {"transitive triangle", 3, {{0, 1, 1}, {1, 2, 2}, {0, 2, 3}}, ok},
      {"zero flow is allowed", 3, {{0, 1, 0}, {1, 2, 2}, {0, 2, 3}}, ok},
      {"directed triangle", 3, {{0, 1, 1}, {1, 2, 1}, {2, 0, 1}}, not_ok},
      // Component 1 (arcs 3..5) is transitive, component 2 is a directed
      // triangle: one bad cycle spoils the verdict.
      {"one bad cycle among several",
       6,
       {{0, 1, 1}, {1, 2, 1}, {2, 0, 1}, {3, 4, 1}, {4, 5, 1}, {3, 5, 2}},
       not_ok},
  };
  for (const auto& c : cases) {
    auto flow = buildFlow(c.n, c.arcs);
    flow->makeFlow();
    // Capturing in this process works because makeFlow has run and no flow is negative; either
    // refusal tested below would end the whole test program.
    EXPECT_EQ(captureStdout([&] { flow->testTransitivity(); }), c.out) << c.what;
  }
}

TEST(CycleDiagnostics, TestTransitivityRefuses) {
  // The refusal ends the process, so it needs a child. Status 0 shows that testTransitivity itself
  // stopped the run, since a normal return would give 99.
  ChildResult not_made = runInChild([] {
    auto flow = buildFlow(2, {{0, 1, 1}});
    flow->testTransitivity();
  });
  EXPECT_EQ(not_made.status, 0);
  EXPECT_EQ(not_made.out, "\n Run Flow::makeFlow() first. After you may test  transitivity.\n\n");

  ChildResult negative = runInChild([] {
    auto flow = buildFlow({"a", "b"}, {{0, 1, 1}});
    flow->makeFlow();
    // Set after makeFlow, so that it is testTransitivity that meets the negative value. The arc
    // from a to b with -0.5 then appears in the output as b to a with 0.5.
    flow->getdf()[0] = -0.5;
    flow->testTransitivity();
  });
  EXPECT_EQ(negative.status, 0);
  // The edge list is printed with the arc turned round first.
  EXPECT_EQ(negative.out,
            "  Showing edgelist: (test): \n"
            "    names: {a,b} (size: 2)\n"
            "    idxin: {0} (size: 1)\n"
            "   idxout: {1}\n"
            "       df: {0.5}\n"
            "\n"
            "Flow MUST be >= 0.\n");
}

// A component gets its heading even when it has no chords, as the forest shows. In the complete
// graph arc 5 carries 5 where 1 would fit the other flows; the surplus of 4 shows up in the two
// cycles through it, 2 + 5 - 3 for chord 1 and 1 + 5 - 2 for chord 3, while chord 0 gives 1 + 2 -
// 3 = 0.
TEST(CycleDiagnostics, FlowGainsAlongBasicCycles) {
  struct {
    const char* what;
    int n;
    std::vector<Arc> arcs;
    std::string out;
  } cases[] = {
      {"a forest",
       5,
       {{0, 1, 1}, {3, 4, 1}},
       "  Flow gain along basic cycles:\n  Comp. 1\n  Comp. 2\n\n"},
      // 0.1 + 0.2 - 0.3 leaves a remainder of about 5.6e-17; rounding to
      // 15 decimals prints it as 0.
      {"consistent triangle",
       3,
       {{0, 1, 0.1}, {1, 2, 0.2}, {0, 2, 0.3}},
       "  Flow gain along basic cycles:\n  Comp. 1\n    - chord: 0 Fgain: 0\n\n"},
      {"inconsistent triangle",
       3,
       {{0, 1, 1}, {1, 2, 2}, {0, 2, 6}},
       "  Flow gain along basic cycles:\n  Comp. 1\n    - chord: 0 Fgain: -3\n\n"},
      // Chords 3, 1, 0 in discovery order, printed ascending.
      {"complete graph on four vertices",
       4,
       {{0, 1, 1}, {0, 2, 2}, {0, 3, 3}, {1, 2, 1}, {1, 3, 2}, {2, 3, 5}},
       "  Flow gain along basic cycles:\n  Comp. 1\n"
       "    - chord: 0 Fgain: 0\n    - chord: 1 Fgain: 4\n    - chord: 3 Fgain: 4\n\n"},
  };
  for (const auto& c : cases) {
    auto flow = buildFlow(c.n, c.arcs);
    flow->makeFlow();
    EXPECT_EQ(captureStdout([&] { flow->showFlowGainAlongBasicCycles(); }), c.out) << c.what;
  }
}

// The gain is spread evenly over the entries of the cycle. With gain 7 around three arcs that are
// all walked from tail to head, each loses 7/3 and the new sum is 0; a cycle with gain 0 keeps its
// flows.
TEST(CycleDiagnostics, MakeCycleConsistent) {
  struct {
    const char* what;
    std::vector<Arc> arcs;
    std::vector<double> after;
  } cases[] = {
      {"already consistent", {{0, 1, 1}, {1, 2, 2}, {0, 2, 3}}, {1, 2, 3}},
      // Gain -3 over 3 entries: delta 1, added along the walk, taken away
      // against it.
      {"gain -3", {{0, 1, 1}, {1, 2, 2}, {0, 2, 6}}, {2, 3, 5}},
      {"gain 7 around a directed triangle",
       {{0, 1, 1}, {1, 2, 2}, {2, 0, 4}},
       {1 - 7.0 / 3, 2 - 7.0 / 3, 4 - 7.0 / 3}},
  };
  for (const auto& c : cases) {
    auto flow = buildFlow(3, c.arcs);
    // Needed first: it builds the cycle that chord 0 stands for in all three cases.
    flow->makeFlow();
    const std::string out = captureStdout([&] { flow->makeCycleConsistent(0); });
    EXPECT_EQ(out, "Making cycle (chord 0) consistent.\n") << c.what;
    for (std::size_t e = 0; e < c.after.size(); ++e)
      EXPECT_DOUBLE_EQ(flow->getdf()[e], c.after[e]) << c.what << " arc " << e;
    // Recomputes the gain from the changed flows. The tolerance is there because thirds are not
    // exact in binary, so the sum may miss 0 by a rounding error.
    EXPECT_NEAR(flow->flowGainAlongCycle(0, 0.0, false), 0.0, 1e-12) << c.what;
    // The snapshot of the loaded flows is left alone.
    for (std::size_t e = 0; e < c.arcs.size(); ++e)
      EXPECT_EQ(flow->getdf_source()[e], c.arcs[e].flow) << c.what;
  }
}

}  // namespace
