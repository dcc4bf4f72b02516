// Reading hierarchy files: the forms a node's comparisons take, and every
// refusal with its file, line and column.
#include "tree/hierarchy_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "unit/tree_fixtures.h"

using namespace choice;
using tree_testing::parseIn;
using tree_testing::Scratch;

namespace {

// One file that uses each way of stating comparisons, so the checks below depend on its order. The
// goal names its criteria in a different order from the criteria list, which shows that judgments
// index children by the list and not by first mention. The quoted entries under Culture differ in
// spacing, and the last has blanks around every name and number.
constexpr const char* kCity = R"(goal: Choose a city
alternatives: [Bethesda, Boston, Pittsburgh, Santa Fe]
compare:                      # the criteria under the goal
  - Family:Jobs = 1:1
  - Family:Culture:Fuel economy = 5:1:2
  - [Jobs, Housing, 4]
criteria:
  - name: Culture
    compare: ["Boston:Bethesda = 2:1", "Santa Fe:Pittsburgh = 2.5:1", " Boston : Pittsburgh = 3 : 1 "]
  - name: Fuel economy
    values: {Bethesda: 34, Boston: 27, Pittsburgh: 24, Santa Fe: 28}
    better: lower
  - name: Family
    weights: {Bethesda: 1, Boston: 2, Pittsburgh: 3, Santa Fe: 2}
  - name: Jobs
    compare: [Pay:Openings = 3:1]
    criteria:
      - name: Pay
        judges:
          Anna: [Boston:Bethesda = 2:1, Pittsburgh:Santa Fe = 3:1, Santa Fe:Boston = 1:2]
          Ben: [Boston:Bethesda = 4:1]
      - name: Openings
        matrix: openings.csv
  - name: Housing
    compare: [Pittsburgh:Boston = 4:1, Santa Fe:Bethesda = 1:1, Bethesda:Boston = 2:1]
)";

// Rows and columns carry the alternatives' names, and an empty cell means the pair was not judged.
// Bethesda with Pittsburgh and Boston with Santa Fe are left empty on both sides of the diagonal.
// The other four pairs appear twice, as a ratio and its reciprocal (Boston to Pittsburgh 4,
// Pittsburgh to Boston 1/4).
constexpr const char* kOpenings =
    ",Bethesda,Boston,Pittsburgh,Santa Fe\n"
    "Bethesda,1,1/2,,3\n"
    "Boston,2,1,4,\n"
    "Pittsburgh,,1/4,1,2\n"
    "Santa Fe,1/3,,1/2,1\n";

TEST(TreeReader, ReadsEveryFormOfComparison) {
  Scratch scratch;
  // Must come before the parse, because the node Openings names this file and the reader looks for
  // it beside h.yaml.
  scratch.write("openings.csv", kOpenings);
  const Hierarchy h = parseIn(scratch, kCity);
  ASSERT_EQ(h.alternatives.size(), 4u);
  EXPECT_EQ(h.alternatives[3], "Santa Fe");
  // Depth first: goal, Culture, Fuel economy, Family, Jobs, Pay, Openings, Housing.
  ASSERT_EQ(h.nodes.size(), 8u);
  // The positions in this list are the node indexes used in the rest of the test, so a criterion
  // added to kCity shifts those after it.
  const char* names[] = {"Choose a city", "Culture", "Fuel economy", "Family",
                         "Jobs",          "Pay",     "Openings",     "Housing"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(h.nodes[i].name, names[i]) << i;
  EXPECT_EQ(h.nodes[5].parent, 4);
  // Counted in steps from the goal: goal to Jobs to Pay is 2. The alternatives under Pay add no
  // level.
  EXPECT_EQ(h.depth(), 2);

  const TreeNode& goal = h.nodes[0];
  EXPECT_EQ(goal.input, NodeInput::kCompare);
  EXPECT_FALSE(goal.leaf);
  // 1 + 3 (three names) + 1 (list form) judgments.
  ASSERT_EQ(goal.judgments.size(), 5u);
  // Family:Culture:Fuel economy = 5:1:2 -> (Family, Fuel economy) 5:2; children in file order:
  // Culture 0, Fuel economy 1, Family 2, Jobs 3, Housing 4.
  EXPECT_EQ(goal.judgments[2].first, 2);
  EXPECT_EQ(goal.judgments[2].second, 1);
  EXPECT_EQ(goal.judgments[2].numerator, 5.0);
  EXPECT_EQ(goal.judgments[2].denominator, 2.0);
  // The list form [Jobs, Housing, 4] stands last in the file and so comes last here, with its
  // single number as the numerator.
  EXPECT_EQ(goal.judgments[4].first, 3);
  EXPECT_EQ(goal.judgments[4].second, 4);
  EXPECT_EQ(goal.judgments[4].numerator, 4.0);

  // Names and numbers trimmed.
  const TreeJudgment& spaced = h.nodes[1].judgments[2];
  // Culture has no criteria below it, so its indexes count alternatives: Boston is 1 and
  // Pittsburgh 2.
  EXPECT_EQ(spaced.first, 1);
  EXPECT_EQ(spaced.second, 2);
  EXPECT_EQ(spaced.numerator, 3.0);

  EXPECT_EQ(h.nodes[2].input, NodeInput::kValues);
  // The direction is kept only as a flag. The values checked next are still the numbers as
  // written, so whoever turns them into weights has to apply the flag.
  EXPECT_FALSE(h.nodes[2].higherIsBetter);
  EXPECT_EQ(h.nodes[2].values, (std::vector<double>{34, 27, 24, 28}));
  EXPECT_EQ(h.nodes[3].input, NodeInput::kWeights);
  EXPECT_EQ(h.nodes[5].input, NodeInput::kJudges);
  EXPECT_EQ(h.nodes[5].judges, (std::vector<std::string>{"Anna", "Ben"}));
  // Judgments of all judges share one list, and each holds an index into judges. Anna's three come
  // first, so the last is Ben's, index 1. Ben compares only Boston with Bethesda, yet the file is
  // accepted: it is the judges together who must connect the alternatives, not each one alone.
  EXPECT_EQ(h.nodes[5].judgments.back().judge, 1);
  // The matrix: one judgment per pair given, 4 of the 6.
  EXPECT_EQ(h.nodes[6].input, NodeInput::kMatrix);
  // A cell and its mirror count as one judgment, and the diagonal of ones gives none.
  EXPECT_EQ(h.nodes[6].judgments.size(), 4u);
}

// The text goes through the same parseIn, under the name h.yaml, so JSON is accepted without any
// hint from the file name.
TEST(TreeReader, AcceptsJson) {
  Scratch scratch;
  const Hierarchy h = parseIn(scratch, R"({
  "goal": "Pick",
  "alternatives": ["A", "B", "C"],
  "compare": ["Price:Speed = 1:2"],
  "criteria": [
    {"name": "Price", "values": {"A": 3, "B": 4, "C": 5}, "better": "lower"},
    {"name": "Speed", "compare": ["A:B = 2:1", ["B", "C", 0.5]]}
  ]
})");
  ASSERT_EQ(h.nodes.size(), 3u);
  EXPECT_EQ(h.nodes[2].judgments.size(), 2u);
  // A ratio below 1 stays as written; the pair is not turned round into C to B = 2.
  EXPECT_EQ(h.nodes[2].judgments[1].numerator, 0.5);
}

// With one child there is nothing to compare, so the goal may omit compare. With two or more
// children the same omission is refused, as kRefusals shows.
TEST(TreeReader, NodeOfOneChildNeedsNoComparisons) {
  Scratch scratch;
  const Hierarchy h = parseIn(scratch, R"(goal: G
alternatives: [A, B]
criteria:
  - name: Only
    compare: [A:B = 3:1]
)");
  EXPECT_EQ(h.nodes[0].input, NodeInput::kSingle);
  EXPECT_EQ(h.nodes[1].input, NodeInput::kCompare);
}

// Every refusal: the whole message, whose place is file:line:column.
struct Refusal {
  const char* text;
  // DIR stands for the scratch folder wherever the message names a second place.
  const char* message;  // after "<folder>/"
};

// Lines and columns count from 1. In h.yaml a column counts characters and points at the offending
// part: in "compare: [A:C = 2:1]" the C is character 13. A two-byte letter counts once, so the bad
// byte after "Café" is at 25. In a matrix file the column is the cell's number instead: in the row
// "B,0,1" the 0 is cell 2, though character 3.
const Refusal kRefusals[] = {
    {"goal: G\nalternatives: [A, B]\ncompare: [A:C = 2:1]\n",
     "h.yaml:3:13: unknown name 'C': 'G' compares 'A', 'B'"},
    {"goal: G\nalternatives: [A, B, A]\ncompare: [A:B = 2:1]\n",
     "h.yaml:2:22: the name 'A' is given twice (also at DIR/h.yaml:2:16): every criterion and "
     "alternative needs a name of its own"},
    {"goal: G\nalternatives: [A, B]\ncriteria:\n  - name: A\n    compare: [A:B = 1:1]\n",
     "h.yaml:4:11: the name 'A' is given twice (also at DIR/h.yaml:2:16): every criterion and "
     "alternative needs a name of its own"},
    {"goal: G\nalternatives: [A, B]\ncriteria:\n  - name: X\n  - name: Y\n    values: {A: 1, B: "
     "2}\n",
     "h.yaml:1:7: the node 'G' has 2 children and no comparisons: give compare, judges, values, "
     "weights or matrix"},
    {"goal: G\nalternatives: [A, B]\ncompare: [A:B = 0:1]\n",
     "h.yaml:3:17: the number '0' is not a positive number"},
    {"goal: G\nalternatives: [A, B]\ncompare: [[A, B, -2]]\n",
     "h.yaml:3:18: the ratio '-2' is not a positive number"},
    {"goal: G\nalternatives: [A, B]\nvalues: {A: 3, B: -1}\n",
     "h.yaml:3:19: the value '-1' is not a positive number"},
    {"goal: G\nalternatives: [A, B]\ncompare: [\"A:B = 2:x\"]\n",
     "h.yaml:3:20: the number 'x' is not a number"},
    {"goal: G\nalternatives: [A, B]\ncompare: [A:B = 2]\n",
     "h.yaml:3:11: the comparison 'A:B = 2' names 2 children but gives 1 numbers"},
    {"goal: G\nalternatives: [A, B]\ncompare: [A:A = 2:1]\n",
     "h.yaml:3:13: the comparison names 'A' twice"},
    {"goal: G\nalternatives: [A, B, C]\ncompare: [A:B = 2:1]\n",
     "h.yaml:1:7: the comparisons of 'G' do not connect 'C' with the other children (weights of "
     "separate groups cannot be compared): add comparisons that link them"},
    {"goal: G\nalternatives: [A, B]\ncompare: [A:B = 2:1\n",
     "h.yaml:4:1: the file is not valid YAML (nor JSON): end of sequence flow not found"},
    {"{\"goal\": \"G\",\n \"alternatives\": [\"A\", \"B\"],,\n \"compare\": []}\n",
     "h.yaml:2:29: a key is empty (a ',' too many?)"},
    {"{\n  \"goal\": \"G\",\n  \"alternatives\": [\"A\", \"B\"],\n  \"compare\": [\"A:B = "
     "2:1\"\n}\n",
     "h.yaml:5:1: the file is not valid YAML (nor JSON): illegal flow end"},
    {"goal: G\nalternatives: [A, B]\ncomapre: [A:B = 2:1]\n",
     "h.yaml:3:1: unknown key 'comapre' (the file holds goal, alternatives, compare, judges, "
     "values, better, weights, matrix and criteria)"},
    {"goal: G\nalternatives: [A, B]\ncompare: [A:B = 2:1]\nvalues: {A: 1, B: 2}\n",
     "h.yaml:4:9: the node 'G' gives its comparisons twice (compare and values): give one of "
     "compare, judges, values, weights and matrix"},
    {"goal: G\nalternatives: [A, B]\nvalues: {A: 1}\n",
     "h.yaml:3:9: values of 'G' give nothing for 'B'"},
    {"goal: G\nalternatives: [A, B]\nvalues: {A: 1, B: 2}\nbetter: more\n",
     "h.yaml:4:9: better must be higher or lower, not 'more'"},
    {"goal: G\nalternatives: [A, B]\ncompare: []\n",
     "h.yaml:3:10: the node 'G' has no comparisons in its compare"},
    {"goal: G\nalternatives: [A, B]\nmatrix: missing.csv\n",
     "h.yaml:3:9: the matrix file 'missing.csv' of 'G' is refused: the file cannot be opened "
     "(No such file or directory)"},
    {"goal: G\nalternatives: [A, B]\nmatrix: m.csv\n",
     "m.csv:3:2: '0' is not a positive number (a ratio says how many times one alternative is "
     "worth the other) (the matrix of 'G', DIR/h.yaml:3:9)"},
    {"goal: G\nalternatives: [A, B]\njudges: {Ann: [A:B = 2:1], Ann: [B:A = 1:1]}\n",
     "h.yaml:3:28: the judge 'Ann' is given twice"},
    {"alternatives: [A, B]\n", "h.yaml:1:1: the file names no goal (goal: TEXT)"},
    {"- a\n- b\n", "h.yaml:1:1: the file must hold a map with goal, alternatives and the criteria"},
    {"goal: G\nalternatives: [A, B]\ncompare: [\"A:B = 2:1\"]\n# caf\xC3\n",
     "h.yaml:4:6: the file is not UTF-8 text (save it as UTF-8)"},
    {"goal: G\nalternatives: [\"Caf\xC3\xA9\", B\xFF]\n",
     "h.yaml:2:25: the file is not UTF-8 text (save it as UTF-8)"},
};

TEST(TreeReader, RefusesWithFileLineAndColumn) {
  Scratch scratch;
  // Serves the one entry that names m.csv. No missing.csv may be written here, since another entry
  // relies on its absence.
  scratch.write("m.csv", ",A,B\nA,1,2\nB,0,1\n");
  for (const Refusal& refusal : kRefusals) {
    std::string expected = refusal.message;
    // The folder gets a new name on each run, so the table cannot hold it and the path is filled
    // in here.
    for (std::size_t at; (at = expected.find("DIR")) != std::string::npos;)
      expected.replace(at, 3, scratch.path());
    // rfind from position 0 can match only at the start, so this tests for a prefix and ignores
    // file names later in the message.
    if (expected.rfind("h.yaml", 0) == 0 || expected.rfind("m.csv", 0) == 0 ||
        expected.rfind("missing.csv", 0) == 0)
      expected = scratch.path() + "/" + expected;
    try {
      parseIn(scratch, refusal.text);
      // Without this, a text that is wrongly accepted would pass unnoticed. It records the failure
      // and lets the loop go on to the remaining entries.
      ADD_FAILURE() << "accepted:\n" << refusal.text;
    } catch (const TreeError& e) {
      // The full text is compared, so any rewording in the reader needs the same change in
      // kRefusals.
      EXPECT_EQ(e.what(), expected) << refusal.text;
    }
  }
}

TEST(TreeReader, MatrixNamesAreAnyText) {
  // Names the project format could not carry (':' and '#') pass through a
  // matrix file.
  Scratch scratch;
  // The quotes around a:1 belong to the CSV and are not part of the name, which has to equal the
  // alternative a:1 in the hierarchy.
  scratch.write("m.csv", ",\"a:1\",b#2\n\"a:1\",1,3\nb#2,1/3,1\n");
  const Hierarchy h =
      parseIn(scratch, "goal: G\nalternatives: [\"a:1\", \"b#2\"]\nmatrix: m.csv\n");
  ASSERT_EQ(h.nodes[0].judgments.size(), 1u);
  const TreeJudgment& j = h.nodes[0].judgments[0];
  EXPECT_EQ(j.first, 0);
  EXPECT_EQ(j.second, 1);
  // Only the quotient is checked, which leaves open how the reader splits the cell's 3 into
  // numerator and denominator.
  EXPECT_DOUBLE_EQ(j.numerator / j.denominator, 3.0);
}

TEST(TreeReader, FirstInvalidUtf8) {
  struct {
    const char* text;
    int line, column;
  } cases[] = {{"abc", 0, 0},
               {"a\nb\xC3\xA9x\xFF", 2, 4},
               {"\xC0\x80", 1, 1},
               {"ok \xED\xA0\x80", 1, 4},   // a surrogate
               {"\xF4\x90\x80\x80", 1, 1},  // above U+10FFFF
               {"\xE2\x82", 1, 1}};
  for (const auto& c : cases) {
    const TreePlace place = firstInvalidUtf8(c.text, "f");
    EXPECT_EQ(place.line, c.line) << c.text;
    EXPECT_EQ(place.column, c.column) << c.text;
  }
}

}  // namespace
