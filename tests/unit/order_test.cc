// COP and rank-reversal tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit/solve_probe.h"

using namespace choice;

namespace {

using testing_flow::buildSolveFlow;
using testing_flow::solvedFlow;
using testing_flow::SolveProbe;

TEST(OrderTests, AConsistentFlowPassesBoth) {
  auto flow = solvedFlow(4, {{0, 1, 1.0}, {1, 2, 0.5}, {3, 2, 2.0}}, "undef");
  EXPECT_EQ(captureStdout([&] { flow->testCOP(); }),
            "# testing COP ---------------------------\n\n"
            "  COP is satisfied. \n"
            "\n# end of testing COP ---------------------------\n\n");
  EXPECT_EQ(captureStdout([&] { flow->testRankReversal(); }),
            "# testing rank reversality ------------ \n"
            "  Rank reversal is not present.\n"
            "# end of testing rank reversality --------- \n\n");
}

TEST(OrderTests, CopListsThePairsInOrder) {
  // Arcs 0: 0->1 flow 1, 1: 2->3 flow 2, with potential differences 1.5 and
  // 1.2 put in by hand: (0,1) violates the order.
  auto flow = buildSolveFlow(4, {{0, 1, 1.0}, {2, 3, 2.0}}, "undef");
  flow->potential_ = {{0, 0.0}, {1, 1.5}, {2, 0.0}, {3, 1.2}};
  EXPECT_EQ(captureStdout([&] { flow->testCOP(); }),
            "# testing COP ---------------------------\n\n"
            "  COP failed on the arc-pairs (i,j):\n"
            "    (0,1); Xdiff = 0.3; Fdiff = -1\n"
            "\n# end of testing COP ---------------------------\n\n");
  // With three arcs the pairs come in loop order (i, then j).
  auto three = buildSolveFlow(6, {{0, 1, 3.0}, {2, 3, 2.0}, {4, 5, 1.0}}, "undef");
  three->potential_ = {{0, 0.0}, {1, 1.0}, {2, 0.0}, {3, 2.0}, {4, 0.0}, {5, 3.0}};
  const std::string out = captureStdout([&] { three->testCOP(); });
  EXPECT_NE(out.find("    (1,0); Xdiff = 1; Fdiff = -1\n"
                     "    (2,0); Xdiff = 2; Fdiff = -2\n"
                     "    (2,1); Xdiff = 1; Fdiff = -1\n"),
            std::string::npos)
      << out;
}

TEST(OrderTests, RankReversalTable) {
  // Arc 0 flow 1 against a falling potential, arc 1 flow 0 (never reversed),
  // arc 2 flow -2 against a rising potential, arc 3 agrees.
  auto flow = buildSolveFlow(5, {{0, 1, 1.0}, {1, 2, 0.0}, {2, 3, -2.0}, {3, 4, 1.0}}, "undef");
  flow->potential_ = {{0, 0.5}, {1, 0.25}, {2, 1.0}, {3, 1.5}, {4, 2.0}};
  EXPECT_EQ(captureStdout([&] { flow->testRankReversal(); }),
            "# testing rank reversality ------------ \n"
            "  Rank reversal is present on arcs: {0,2}\n"
            "  arc ->    Xdiff    Flow value \n"
            "    0 ->    -0.25             1\n"
            "    2 ->      0.5            -2\n"
            "# end of testing rank reversality --------- \n\n");
}

TEST(OrderTests, ASolvedFlowIsTestedOnItsPotentials) {
  // 0->1 1, 1->2 2, 0->2 0: the cycle's excess 3 shared out, differences
  // 0, 1 and 1: arc 2 rises as far as arc 1 on a smaller flow than arc 0.
  auto cop = solvedFlow(3, {{0, 1, 1.0}, {1, 2, 2.0}, {0, 2, 0.0}}, "undef");
  const std::string copOut = captureStdout([&] { cop->testCOP(); });
  EXPECT_NE(copOut.find("    (2,0); Xdiff = 1; Fdiff = -1\n"), std::string::npos) << copOut;
  // 0->1 1, 1->2 1, 0->2 -4: differences -1, -1 and -2, against the flows
  // of arcs 0 and 1.
  auto rank = solvedFlow(3, {{0, 1, 1.0}, {1, 2, 1.0}, {0, 2, -4.0}}, "undef");
  const std::string rankOut = captureStdout([&] { rank->testRankReversal(); });
  EXPECT_NE(rankOut.find("  Rank reversal is present on arcs: {0,1}\n"), std::string::npos)
      << rankOut;
}

TEST(OrderTests, BeforeSolvingNothingIsReported) {
  auto flow = buildSolveFlow(3, {{0, 1, 1.0}, {1, 2, -1.0}}, "undef");
  const std::string cop = captureStdout([&] { flow->testCOP(); });
  const std::string rank = captureStdout([&] { flow->testRankReversal(); });
  EXPECT_NE(cop.find("  COP is satisfied. \n"), std::string::npos) << cop;
  EXPECT_NE(rank.find("  Rank reversal is not present.\n"), std::string::npos) << rank;
}

}  // namespace
