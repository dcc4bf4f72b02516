// Explanations at the edges: perfectly consistent cycles, flows of zero,
// a single cycle, ratios that are not a number; and refused project files,
// whose message is the one `choice` prints.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "base/stop.h"
#include "explain/csv_writer.h"
#include "explain/explain.h"
#include "explain/json_writer.h"
#include "explain/text_report.h"
#include "input/txt_choice.h"
#include "model/flow.h"
#include "unit/child_run.h"
#include "unit/explain_fixtures.h"

using namespace choice;

namespace {

std::string project(const std::string& statements) {
  return "#!\ninterface: {choice};\nname: {Edge};\nvertices: {A,B,C,D};\n" + statements;
}

Explanation explainText(const std::string& text) {
  explain_testing::ProjectFile file(text);
  const std::shared_ptr<Flow> flow = loadSolvedFlow(file.path());
  return explainFlow(*flow, ExplainOptions{});
}

TEST(ExplainCases, PerfectlyConsistentCycleHasNoNoise) {
  // A:B = 2, B:C = 2, A:C = 4 in log2 units 1, 1, 2: reproduced exactly.
  const Explanation e =
      explainText(project("ratio: {A:B = 2:1};\nratio: {B:C = 2:1};\nratio: {A:C = 4:1};\n"));
  ASSERT_EQ(e.components.size(), 1u);
  const ComponentExplanation& c = e.components[0];
  EXPECT_EQ(c.cycles, 1);
  EXPECT_EQ(c.sigma_log2, 0.0);
  ASSERT_EQ(c.order.size(), 2u);
  for (const OrderRow& row : c.order) {
    EXPECT_EQ(row.ratio, 2.0);
    EXPECT_TRUE(std::isinf(row.z)) << row.upper;
    EXPECT_EQ(row.ci_low, 2.0);
    EXPECT_EQ(row.ci_high, 2.0);
    EXPECT_EQ(row.tied, std::optional<bool>(false));
  }
  for (const JudgmentRow& row : c.judgments) {
    EXPECT_FALSE(row.unchecked);
    EXPECT_EQ(row.index_if_fixed_deg, 0.0);
    EXPECT_DOUBLE_EQ(row.implied, row.stated);
  }
  // D is in no comparison: the only suggestion joins it.
  ASSERT_EQ(e.ask.size(), 1u);
  EXPECT_EQ(e.ask[0].a, "D");
  EXPECT_EQ(e.ask[0].b, "A");
  EXPECT_EQ(e.ask[0].reason, "join");
}

TEST(ExplainCases, EqualAlternativesAreAnExactTie) {
  // Every ratio 1: the flows are zero, the index is not a number, and every
  // neighbour pair is tied with an interval [1, 1].
  const Explanation e =
      explainText(project("ratio: {A:B = 1:1};\nratio: {B:C = 1:1};\nratio: {A:C = 1:1};\n"));
  const ComponentExplanation& c = e.components[0];
  EXPECT_TRUE(std::isnan(c.index_deg));
  // Equal weights: the larger name first, as the weight report sorts them.
  EXPECT_EQ(c.ranking[0].name, "C");
  EXPECT_EQ(c.ranking[2].name, "A");
  for (const OrderRow& row : c.order) {
    EXPECT_EQ(row.ci_low, 1.0);
    EXPECT_EQ(row.ci_high, 1.0);
    EXPECT_EQ(row.tied, std::optional<bool>(true));
  }
}

TEST(ExplainCases, OnASingleCycleFixingAnyJudgmentRemovesAllInconsistency) {
  // A -> B -> C -> D -> A with disagreeing ratios.
  const Explanation e = explainText(project(
      "ratio: {A:B = 2:1};\nratio: {B:C = 3:1};\nratio: {C:D = 1:2};\nratio: {D:A = 1:5};\n"));
  const ComponentExplanation& c = e.components[0];
  EXPECT_GT(c.index_deg, 1.0);
  for (const JudgmentRow& row : c.judgments) {
    EXPECT_NEAR(row.leverage, 0.75, 1e-12);
    EXPECT_NEAR(row.index_if_fixed_deg, 0.0, 1e-6) << row.a << ":" << row.b;
  }
}

TEST(ExplainCases, RatiosThatAreNotANumberStayInTheirComponent) {
  // A negative ratio has no logarithm: the component of A, B and C is not a
  // number throughout; the writers still write it.
  const Explanation e = explainText(
      "#!\ninterface: {choice};\nname: {Nan};\nvertices: {A,B,C,D,E};\n"
      "ratio: {A:B = -2:1};\nratio: {B:C = 3:1};\nratio: {A:C = 5:1};\nratio: {D:E = 2:1};\n");
  ASSERT_EQ(e.components.size(), 2u);
  const bool first_bad = e.components[0].alternative_count == 3;
  const ComponentExplanation& bad = e.components[first_bad ? 0 : 1];
  const ComponentExplanation& good = e.components[first_bad ? 1 : 0];
  EXPECT_TRUE(std::isnan(bad.index_deg));
  EXPECT_TRUE(std::isnan(bad.sigma_log2));
  for (const OrderRow& row : bad.order) EXPECT_FALSE(row.tied.has_value());
  EXPECT_EQ(good.ranking[0].name, "D");
  EXPECT_DOUBLE_EQ(good.order[0].ratio, 2.0);
  std::ostringstream out;
  writeJson(out, e);
  writeTextReport(out, e, 10);
  writeJudgmentsCsv(out, e);
  writeOrderCsv(out, e);
  EXPECT_NE(out.str().find("\"z\":null"), std::string::npos);
}

// What `choice` prints for a project file that loading refuses: the child
// runs the reader with the default stop handler, which ends it after the
// message.
std::string choiceMessage(const std::string& path) {
  const ChildResult child = runInChild([&] {
    txtChoice project(path);
    project.loadFlow();
  });
  EXPECT_TRUE(child.exited && child.status == 0) << path;
  return child.out;
}

TEST(ExplainCases, RefusedFilesGiveChoicesMessage) {
  const char* const bad[] = {
      "no marker\ninterface: {choice};\n",
      "#!\ninterface: {choice};\nname: {P};\nvertices: {A,B};\nratio: {A:B = x:1};\n",
      "#!\ninterface: {choice};\nname: {P};\nvertices: {A,B};\nratio: {A:B = 0:1};\n",
      "#!\ninterface: {choice};\nname: {P};\nvertices: {A,B};\nratio: {A:B = 2};\n",
      ("#!\ninterface: {choice};\nname: {P};\nvertices: {A,B};\nratio: {A:B = 2:1};\n"
       "flownorm: {much};\n"),
      "#!\ninterface: {choice};\nvertices: {A,B};\n",
  };
  for (const char* text : bad) {
    explain_testing::ProjectFile file(text);
    const std::string expected = choiceMessage(file.path());
    ASSERT_FALSE(expected.empty()) << text;
    try {
      loadSolvedFlow(file.path());
      ADD_FAILURE() << "accepted: " << text;
    } catch (const InputError& error) {
      EXPECT_EQ(error.what(), expected) << text;
    }
  }
  // A path that does not open.
  const std::string missing = "/nonexistent/explain/project.txt";
  try {
    loadSolvedFlow(missing);
    ADD_FAILURE() << "accepted a missing file";
  } catch (const InputError& error) {
    EXPECT_EQ(std::string(error.what()), "Problem opening file: " + missing + "\n\n");
    EXPECT_EQ(error.what(), choiceMessage(missing));
  }
  // No ratio statement: the pipeline after loading stops, with its message only.
  explain_testing::ProjectFile none("#!\ninterface: {choice};\nname: {P};\nvertices: {A,B};\n");
  try {
    loadSolvedFlow(none.path());
    ADD_FAILURE() << "accepted a project without ratios";
  } catch (const InputError& error) {
    EXPECT_EQ(std::string(error.what()), "  Load error ");
  }
}

}  // namespace
