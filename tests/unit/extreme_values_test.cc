// Values at the edges of the double range: repeated ratios whose product
// overflows or underflows, normalisation to a very large or very small
// target, and the inconsistency index of very small or very large flows.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/choice.h"
#include "unit/flow_builder.h"
#include "unit/solve_probe.h"

using namespace choice;

namespace {

using Statements = std::multimap<std::string, std::string>;

Statements repeated(int times, const std::string& numbers, Statements s = {}) {
  for (int k = 0; k < times; ++k) s.emplace("a:b", numbers);
  return s;
}

// The flow of the one arc a <- b after aggregation and conversion.
double pairFlow(const Statements& statements) {
  Choice choice("c");
  choice.addNodes({"a", "b"});
  testing::internal::CaptureStdout();  // aggregateRatio writes an empty line
  choice.aggregateRatio(statements);
  choice.loadRatioEdges();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(choice.getdf().size(), 1u);
  return choice.getdf().empty() ? 0.0 : choice.getdf()[0];
}

TEST(ExtremeValues, RepeatedRatiosBeyondTheRangeOfADouble) {
  const double log2e300 = 300 * std::log2(10.0);
  static const struct {
    const char* input;
    Statements statements;
    double flow;
  } cases[] = {
      // 2^2000 overflows; the flow is the sum of the logarithms.
      {"2000 x 2:1", repeated(2000, "2:1"), 2000.0},
      {"2000 x 1:2 (underflow, not replaced)", repeated(2000, "1:2"), -2000.0},
      {"out and back into range", repeated(1500, "1:2", repeated(1500, "2:1")), 0.0},
      {"quotient overflows", {{"a:b", "1e300:1e-300"}}, 2 * log2e300},
      {"quotient underflows", {{"a:b", "1e-300:1e300"}}, -2 * log2e300},
      {"a large product, then a small ratio", repeated(1, "1:8", repeated(1100, "2:1")), 1097.0},
      // After an underflow a negative ratio still replaces, as in range.
      {"negative ratio after underflow is replaced",
       repeated(1, "4:1", repeated(1, "-2:1", repeated(1100, "1:2"))), 2.0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(pairFlow(c.statements), c.flow, 1e-9 * std::max(1.0, std::fabs(c.flow))) << c.input;
  }
}

TEST(ExtremeValues, ANegativeRatioBeyondTheRangeHasNoFlow) {
  EXPECT_TRUE(std::isnan(pairFlow(repeated(1, "-2:1", repeated(1100, "2:1")))));
  EXPECT_TRUE(std::isnan(pairFlow({{"a:b", "-1e300:1e-300"}})));
}

TEST(ExtremeValues, RatiosInRangeKeepTheLogarithmOfTheProduct) {
  // Not a sum of logarithms: the same bits as log(8) / log(2).
  EXPECT_EQ(pairFlow(repeated(3, "2:1")), std::log(8.0) / std::log(2.0));
  EXPECT_EQ(pairFlow(repeated(1, "3:7", repeated(2, "5:3"))),
            std::log(3.0 / 7.0 * (5.0 / 3.0 * (5.0 / 3.0))) / std::log(2.0));
}

TEST(ExtremeValues, NormalizeTwiceToAVeryLargeOrSmallTarget) {
  // A run normalises twice (on loading and in makeFlow); the second time the
  // flows are already of the target's size.
  for (double norm : {1e300, 1e-300, 1e-307, 1e307}) {
    auto flow = testing_flow::buildFlow(3, {{1, 0, 2.0}, {2, 0, -5.0}, {2, 1, 1.0}});
    flow->normalize(norm);
    flow->normalize(norm);
    const std::vector<double> want = {0.4 * norm, -norm, 0.2 * norm};
    ASSERT_EQ(flow->getdf().size(), want.size()) << norm;
    for (std::size_t i = 0; i < want.size(); ++i)
      EXPECT_NEAR(flow->getdf()[i], want[i], 1e-12 * norm) << norm << " at " << i;
  }
}

TEST(ExtremeValues, InconsistencyIndexDoesNotDependOnTheScaleOfTheFlow) {
  // u->v 1, v->w 1, u->w 0: 54.74 at every scale; consistent flows give 0.
  for (double scale : {1.0, 1e-300, 1e-160, 1e160, 1e300}) {
    auto triangle =
        testing_flow::solvedFlow(3, {{0, 1, scale}, {1, 2, scale}, {0, 2, 0.0}}, "undef");
    EXPECT_EQ(triangle->getIncIdx().at(1), 54.74) << scale;
    auto path = testing_flow::solvedFlow(3, {{0, 1, scale}, {1, 2, 3 * scale}}, "sum");
    EXPECT_EQ(path->getIncIdx().at(1), 0.0) << scale;
  }
}

}  // namespace
