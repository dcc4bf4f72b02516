// Combining judgments: one ratio per pair, the geometric mean per judge and
// then over the judges, reciprocal whichever way a pair was written.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "import/combine.h"

// Inside namespace choice, so that the library's names are found unqualified
// whether they are declared in it or at global scope.
namespace choice {
namespace {

using choice::combineJudgments;
using choice::Judgment;
using choice::PairRatio;

Judgment judged(int judge, int first, int second, double numerator, double denominator = 1) {
  Judgment j;
  j.judge = judge;
  j.first = first;
  j.second = second;
  j.numerator = numerator;
  j.denominator = denominator;
  return j;
}

double ratio(const PairRatio& p) { return p.numerator / p.denominator; }

TEST(Combine, OneJudgmentIsWrittenAsGiven) {
  // 1 over 0 by 1/3: the pair (0, 1) is 3:1.
  const std::vector<PairRatio> pairs =
      combineJudgments({judged(0, 1, 0, 1, 3), judged(0, 1, 2, 5)});
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].first, 0);
  EXPECT_EQ(pairs[0].second, 1);
  EXPECT_EQ(pairs[0].numerator, 3);
  EXPECT_EQ(pairs[0].denominator, 1);
  EXPECT_DOUBLE_EQ(pairs[0].log2Ratio, std::log2(3.0));
  EXPECT_EQ(pairs[0].judges, 1);
  EXPECT_EQ(pairs[1].first, 1);
  EXPECT_EQ(pairs[1].second, 2);
  EXPECT_EQ(pairs[1].numerator, 5);
}

TEST(Combine, JudgesThatAgreeKeepTheWrittenForm) {
  const std::vector<PairRatio> pairs =
      combineJudgments({judged(0, 0, 1, 1, 3), judged(1, 0, 1, 1, 3), judged(2, 1, 0, 3, 1)});
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].numerator, 1);
  EXPECT_EQ(pairs[0].denominator, 3);
  EXPECT_EQ(pairs[0].judges, 3);
}

TEST(Combine, GeometricMeanPerJudgeThenOverJudges) {
  // Judge 0 says 2 and 8 (mean 4), judge 1 says 1: the pair is sqrt(4 * 1)
  // = 2, not the cube root of 2 * 8 * 1.
  const std::vector<PairRatio> pairs =
      combineJudgments({judged(0, 0, 1, 2), judged(0, 0, 1, 8), judged(1, 0, 1, 1)});
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_NEAR(ratio(pairs[0]), 2.0, 1e-15);
  EXPECT_NEAR(pairs[0].log2Ratio, 1.0, 1e-15);
  EXPECT_EQ(pairs[0].judges, 2);
  // One judge only.
  const std::vector<PairRatio> own =
      combineJudgments({judged(0, 0, 1, 2), judged(0, 0, 1, 8), judged(1, 0, 1, 1)}, 1);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(ratio(own[0]), 1.0);
  EXPECT_TRUE(combineJudgments({judged(0, 0, 1, 2)}, 1).empty());
}

TEST(Combine, ReciprocalWhicheverWayThePairIsWritten) {
  const std::vector<Judgment> forward = {judged(0, 0, 1, 3), judged(1, 0, 1, 7, 2),
                                         judged(2, 0, 1, 0.4)};
  std::vector<Judgment> backward;
  for (const Judgment& j : forward)
    backward.push_back(judged(j.judge, j.second, j.first, j.denominator, j.numerator));
  const PairRatio a = combineJudgments(forward)[0];
  const PairRatio b = combineJudgments(backward)[0];
  EXPECT_NEAR(ratio(a), std::cbrt(3 * 3.5 * 0.4), 1e-14);
  EXPECT_NEAR(ratio(a), ratio(b), 1e-15);
  EXPECT_NEAR(a.log2Ratio, b.log2Ratio, 1e-15);
}

TEST(Combine, MeansBeyondTheRangeOfADoubleAreWrittenAsTwoNormalNumbers) {
  // Both judges near the largest quotient of normal doubles; the mean
  // exceeds DBL_MAX by far.
  const std::vector<PairRatio> pairs =
      combineJudgments({judged(0, 0, 1, 1e308, 2.3e-308), judged(1, 0, 1, 1e307, 2.3e-308)});
  ASSERT_EQ(pairs.size(), 1u);
  for (double part : {pairs[0].numerator, pairs[0].denominator}) {
    EXPECT_TRUE(std::isfinite(part)) << part;
    EXPECT_GE(part, DBL_MIN) << part;
  }
  const double expected = (std::log2(1e308) + std::log2(1e307)) / 2 - std::log2(2.3e-308);
  EXPECT_NEAR(pairs[0].log2Ratio, expected, 1e-9);
  EXPECT_NEAR(std::log2(pairs[0].numerator) - std::log2(pairs[0].denominator), expected, 1e-9);
}

}  // namespace
}  // namespace choice
