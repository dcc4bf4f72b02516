// Judges against the group: angles of agreeing, reversed and partial judges,
// the inconsistency against the library's own index, and the printed table.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "import/judge_report.h"
#include "model/flow.h"
#include "unit/child_run.h"

// Inside namespace choice, so that the library's names are found unqualified
// whether they are declared in it or at global scope.
namespace choice {
namespace {

using choice::AgreementReport;
using choice::Judgment;

Judgment judged(int judge, int first, int second, double ratio) {
  Judgment j;
  j.judge = judge;
  j.first = first;
  j.second = second;
  j.numerator = ratio;
  return j;
}

AgreementReport agreement(std::size_t alternatives, const std::vector<std::string>& judges,
                          const std::vector<Judgment>& judgments) {
  AgreementReport report;
  // The library's solver must print nothing on the way.
  const std::string printed =
      captureStdout([&] { report = choice::judgeAgreement(alternatives, judges, judgments); });
  EXPECT_EQ(printed, "");
  return report;
}

// 0 -> 1 -> 2 (A over B, B over C, A over C), as three judges see it: ann
// and bob alike and consistent, carl the other way round.
TEST(JudgeReport, AgreeingAndReversedJudges) {
  std::vector<Judgment> judgments;
  for (int judge : {0, 1}) {
    judgments.push_back(judged(judge, 0, 1, 2));
    judgments.push_back(judged(judge, 1, 2, 3));
    judgments.push_back(judged(judge, 0, 2, 6));
  }
  judgments.push_back(judged(2, 1, 0, 2));
  judgments.push_back(judged(2, 2, 1, 3));
  judgments.push_back(judged(2, 2, 0, 6));
  const AgreementReport report = agreement(3, {"ann", "bob", "carl"}, judgments);
  ASSERT_EQ(report.judges.size(), 3u);
  for (const auto& judge : report.judges) {
    EXPECT_EQ(judge.pairs, 3u) << judge.judge;
    EXPECT_EQ(judge.parts, 1u) << judge.judge;
    EXPECT_NEAR(judge.inconsistency, 0.0, 1e-9) << judge.judge;
  }
  // The group is two thirds of ann's flow: the same direction as ann and
  // bob, the opposite of carl's.
  EXPECT_NEAR(report.judges[0].angle, 0.0, 1e-9);
  EXPECT_NEAR(report.judges[1].angle, 0.0, 1e-9);
  EXPECT_NEAR(report.judges[2].angle, 180.0, 1e-9);
  EXPECT_EQ(report.group.pairs, 3u);
  // The index as choice computes it: the arc cosine of a cosine within
  // rounding of 1 is some 1e-6 degrees.
  EXPECT_NEAR(report.group.inconsistency, 0.0, 1e-5);
}

// A judge who compared 0-1 and 2-3 only has two parts; each is compared with
// the group on its own, so the group's offset between the parts does not
// matter. ann: 0 over 1 by 2, 2 over 3 by 3, 1 over 2 by 5 (consistent).
TEST(JudgeReport, PartsAreCentredOnTheirOwn) {
  const std::vector<Judgment> ann = {judged(0, 0, 1, 2), judged(0, 2, 3, 3), judged(0, 1, 2, 5)};
  std::vector<Judgment> judgments = ann;
  judgments.push_back(judged(1, 0, 1, 2));
  judgments.push_back(judged(1, 2, 3, 3));
  const AgreementReport bob = agreement(4, {"ann", "bob"}, judgments);
  EXPECT_EQ(bob.judges[1].parts, 2u);
  EXPECT_NEAR(bob.judges[1].angle, 0.0, 1e-9);

  // carl reverses the first part: the group then says 0 and 1 are even
  // (2 and 1/2), so v = (0, 0 | l/2, -l/2) and u = (-1/2, 1/2 | l/2, -l/2)
  // with l = log2 3: the group's flow is a tree, its potentials reproduce it.
  judgments = ann;
  judgments.push_back(judged(1, 1, 0, 2));
  judgments.push_back(judged(1, 2, 3, 3));
  const AgreementReport carl = agreement(4, {"ann", "carl"}, judgments);
  const double half = std::log2(3.0) / 2;
  const double cosine = (2 * half * half) / std::sqrt((0.5 + 2 * half * half) * (2 * half * half));
  EXPECT_NEAR(carl.judges[1].angle, std::acos(cosine) * 180 / M_PI, 1e-9);
}

// One component: the index is the one the library computes for the judge's
// arcs alone (which it rounds to 0.01 degrees).
TEST(JudgeReport, InconsistencyIsTheLibrarysIndex) {
  const std::vector<Judgment> judgments = {judged(0, 0, 1, 5), judged(0, 0, 2, 6),
                                           judged(0, 0, 3, 7), judged(0, 1, 2, 4),
                                           judged(0, 1, 3, 6), judged(0, 2, 3, 4)};
  const AgreementReport report = agreement(4, {"ann"}, judgments);
  Flow flow("ann");
  std::vector<int> heads;
  std::vector<int> tails;
  std::vector<double> flows;
  for (const Judgment& j : judgments) {
    heads.push_back(j.first);
    tails.push_back(j.second);
    flows.push_back(std::log2(j.numerator));
  }
  flow.loadEdges({"0", "1", "2", "3"}, heads, tails, flows);
  flow.makeFlow();
  flow.solve(true);
  const double library = flow.getIncIdx().at(1);
  EXPECT_GT(library, 1.0);
  EXPECT_NEAR(report.judges[0].inconsistency, library, 0.005 + 1e-9);
  EXPECT_NEAR(report.group.inconsistency, library, 0.005 + 1e-9);
  EXPECT_NEAR(report.judges[0].angle, 0.0, 1e-9);
}

// The figures of ann and the group were checked apart from the library, by
// least squares on the arc-vertex matrix: ann's potentials (4/3, 0, -4/3)
// against the flows (1, 1, 3), the group's (7/6, 1/6, -4/3) against
// (1/2, 1, 3).
TEST(JudgeReport, UndefinedCasesAndThePrintedTable) {
  // dan compared nothing; eve said one pair is even.
  const std::vector<Judgment> judgments = {judged(0, 0, 1, 2), judged(0, 1, 2, 2),
                                           judged(0, 0, 2, 8), judged(2, 0, 1, 1)};
  const AgreementReport report = agreement(3, {"ann", "dan", "eve"}, judgments);
  EXPECT_EQ(report.judges[1].pairs, 0u);
  EXPECT_TRUE(std::isnan(report.judges[1].inconsistency));
  EXPECT_TRUE(std::isnan(report.judges[1].angle));
  EXPECT_TRUE(std::isnan(report.judges[2].inconsistency));
  EXPECT_TRUE(std::isnan(report.judges[2].angle));
  std::ostringstream out;
  choice::printJudgeReport(report, out);
  EXPECT_EQ(out.str(),
            "Agreement of 3 judges on 3 alternatives\n"
            "  judge  pairs  parts   inconsistency  angle to group\n"
            "  ann        3      1          10.02\xC2\xB0           6.59\xC2\xB0\n"
            "  dan        0      0               -               -\n"
            "  eve        1      1               -               -\n"
            "  group      3      1          15.69\xC2\xB0\n"
            "  pairs: pairs compared; parts: connected parts of those comparisons\n"
            "  inconsistency: of the judge's own comparisons, as choice computes it "
            "(0\xC2\xB0: consistent)\n"
            "  angle to group: between the judge's potentials and the group's on the "
            "alternatives the judge compared,\n"
            "    each part centred on its own (0\xC2\xB0: the group's proportions, "
            "90\xC2\xB0: no relation)\n");
}

}  // namespace
}  // namespace choice
