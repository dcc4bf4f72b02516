// Ratio comparisons: statements into pair ratios, pair ratios into arcs with
// base-2 logarithmic flows, the direct difference route, and the assembly of
// a project file into a flow.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/stop.h"
#include "input/txt_choice.h"
#include "model/choice.h"
#include "unit/child_run.h"
#include "unit/worked_example.h"

using namespace choice;

namespace {

using Statements = std::multimap<std::string, std::string>;
using PairRatios = std::map<std::pair<std::string, std::string>, double>;
using Ints = std::vector<int>;
using Doubles = std::vector<double>;

// Opens up the stored pair ratios, so that a test can plant them for loadRatioEdges without
// running aggregateRatio first. The names become the vertices; with none given the object still
// serves the tests that only aggregate or only check numbers.
class TestChoice : public Choice {
 public:
  explicit TestChoice(std::vector<std::string> names = {}) : Choice("c") {
    addNodes(std::move(names));
  }
  // A reference, not a copy: assigning to it replaces the map that loadRatioEdges goes through.
  PairRatios& aggratio() { return aggratio_; }
};

void expectNear(const Doubles& got, const Doubles& want, const std::string& input) {
  // The sizes are settled first because the loop indexes both lists. A fatal failure leaves only
  // this helper; the calling test goes on with its next check.
  ASSERT_EQ(got.size(), want.size()) << input;
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_NEAR(got[i], want[i], 1e-12) << input << " at " << i;
}

// Each pair is keyed by the earlier and the later name of its list and holds the quotient of their
// numbers: a:b:c=6:3:1 gives 6/3=2 for a,b, 6/1=6 for a,c and 3/1=3 for b,c. With a:b=2:1 read
// before it, a,b ends at 2*2=4. The two sign cases use one key twice and rely on a multimap
// keeping equal keys in the order they were inserted; swapped, they would give other results.
TEST(AggregateRatio, PairRatiosOfEveryStatement) {
  static const struct {
    const char* input;
    Statements statements;
    PairRatios ratios;
  } cases[] = {
      {"one pair", {{"a:b", "2:1"}}, {{{"a", "b"}, 2}}},
      {"list order", {{"a:b:c", "4:2:1"}}, {{{"a", "b"}, 2}, {{"a", "c"}, 4}, {{"b", "c"}, 2}}},
      {"repeated pair multiplies",
       {{"a:b", "2:1"}, {"a:b:c", "6:3:1"}},
       {{{"a", "b"}, 4}, {{"a", "c"}, 6}, {{"b", "c"}, 3}}},
      {"reverse order is its own key",
       {{"a:b", "2:1"}, {"b:a", "1:2"}},
       {{{"a", "b"}, 2}, {{"b", "a"}, 0.5}}},
      {"single name adds nothing", {{"a", "5"}}, {}},
      {"nothing", {}, {}},
      {"same name twice", {{"a:a", "3:1"}}, {{{"a", "a"}, 3}}},
      // A stored ratio that is not positive is replaced, not multiplied.
      {"negative then positive", {{"a:b", "-2:1"}, {"a:b", "3:1"}}, {{{"a", "b"}, 3}}},
      {"positive then negative", {{"a:b", "3:1"}, {"a:b", "-2:1"}}, {{{"a", "b"}, -6}}},
      {"number prefixes", {{"a:b", "2x:0.5e1"}}, {{{"a", "b"}, 0.4}}},
  };
  for (const auto& c : cases) {
    TestChoice ch;
    const std::string out = captureStdout([&] { ch.aggregateRatio(c.statements); });
    // The line end is printed once per call, however many statements there are, even with none at
    // all.
    EXPECT_EQ(out, "\n") << c.input;
    // Equal sizes together with the lookups below prove the maps have the same keys: an extra pair
    // fails here, and a missing one makes at() throw, which also fails the test.
    ASSERT_EQ(ch.getAggratio().size(), c.ratios.size()) << c.input;
    for (const auto& [key, r] : c.ratios)
      EXPECT_NEAR(ch.getAggratio().at(key), r, 1e-12) << c.input << " " << key.first << key.second;
  }
}

// A word, a NaN or an overflowing number is reported with the statement as it was written, while
// the zero message prints the converted numbers, so 0.0:4 appears as [0,4]. Minus zero counts as
// zero too. In the case of two statements the first one is valid, and still nothing is printed for
// it before the stop.
TEST(AggregateRatio, BadNumbersStopBeforeAnyRatio) {
  static const struct {
    Statements statements;
    const char* out;
  } cases[] = {
      {{{"a:b", "2:0"}},
       "\nRatio: [2,0]\nhas zero values. Do not know how to treat that situation.\n"},
      {{{"a:b:c", "-0:1:2"}},
       "\nRatio: [-0,1,2]\nhas zero values. Do not know how to treat that situation.\n"},
      {{{"a:b", "2:1"}, {"b:c", "0.0:4"}},
       "\nRatio: [0,4]\nhas zero values. Do not know how to treat that situation.\n"},
      {{{"a:b", "2:x"}}, "  Ratio value is not a number: 'x'\n    - in ratio 'a:b=2:x'\n"},
      {{{"a:b:c", "2::1"}}, "  Ratio value is not a number: ''\n    - in ratio 'a:b:c=2::1'\n"},
      {{{"a:b", "nan:1"}}, "  Ratio value is not a number: 'nan'\n    - in ratio 'a:b=nan:1'\n"},
      {{{"a:b", "1e999:1"}},
       "  Ratio value is out of range: '1e999'\n    - in ratio 'a:b=1e999:1'\n"},
      // The conversion of the whole list comes before the zero test.
      {{{"a:b:c", "0:1:y"}}, "  Ratio value is not a number: 'y'\n    - in ratio 'a:b:c=0:1:y'\n"},
  };
  for (const auto& c : cases) {
    // Serves only as a label in failure messages. For the case of two statements it joins the
    // first names to the last numbers, a:b=0.0:4.
    const std::string input = c.statements.begin()->first + "=" + c.statements.rbegin()->second;
    const ChildResult r = runInChild([&] { TestChoice().aggregateRatio(c.statements); });
    EXPECT_TRUE(r.exited) << input;
    // Status 0 is the program's own stop. A child whose body simply returns ends with 99, as the
    // testRatio cases below show, so this check also proves that the call did not come back.
    EXPECT_EQ(r.status, 0) << input;
    EXPECT_EQ(r.out, c.out) << input;
  }
}

TEST(AggregateRatio, ManyStatementsStopAtTheFirstBadOne) {
  // Enough statements to be read on two cores, the first half here and the
  // second on a helper; whichever half the bad statements lie in, the
  // message is that of the first of them in key order, as on one core. The
  // statements sort as numbered: s00000:t, s00001:t, ...
  const int n = 40000;
  // Five digits with leading zeros make the order of the strings the order of the numbers; without
  // the padding s10000 would sort before s2. The text has eight characters, so it fits the buffer
  // with its end mark.
  auto names = [](int k) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "s%05d:t", k);
    return std::string(buffer);
  };
  const char* const zero = "2:0";
  const char* const word = "2:x";
  const std::string zeroMessage =
      "\nRatio: [2,0]\nhas zero values. Do not know how to treat that situation.\n";
  auto wordMessage = [&](int k) {
    return "  Ratio value is not a number: 'x'\n    - in ratio '" + names(k) + "=2:x'\n";
  };
  // With n = 40000 the middle lies at 20000, so the cases place a bad statement at 19999 and at
  // 20000, on either side of it. Where two are bad they are of different kinds, so the message
  // tells which one was reported: for 100 and 30000 it must be the zero at 100, even if the other
  // half meets its word sooner.
  const struct {
    const char* where;
    std::vector<std::pair<int, const char*>> bad;
    std::string out;
  } cases[] = {
      {"first half", {{100, word}}, wordMessage(100)},
      {"second half", {{30000, zero}}, zeroMessage},
      {"both halves", {{100, zero}, {30000, word}}, zeroMessage},
      {"second half twice", {{30000, word}, {30001, zero}}, wordMessage(30000)},
      {"last of the first half", {{n / 2 - 1, word}}, wordMessage(n / 2 - 1)},
      {"first of the second half", {{n / 2, word}}, wordMessage(n / 2)},
      {"last statement", {{n - 1, zero}}, zeroMessage},
  };
  for (const auto& c : cases) {
    Statements statements;
    // The second number runs from 1 to 5 and is never zero, so the statements planted by the next
    // loop are the only ones that can stop the run.
    for (int k = 0; k < n; ++k) statements.emplace(names(k), "3:" + std::to_string(k % 5 + 1));
    // Only the value is overwritten. The key stays, and with it the statement's place in the
    // order; find succeeds because each planted k is below n and was inserted above.
    for (const auto& [k, numbers] : c.bad) statements.find(names(k))->second = numbers;
    // The program's handler ends the run, a throwing one leaves it.
    const ChildResult r = runInChild([&] { TestChoice({"t"}).aggregateRatioEdges(statements); });
    EXPECT_TRUE(r.exited) << c.where;
    EXPECT_EQ(r.status, 0) << c.where;
    EXPECT_EQ(r.out, c.out) << c.where;
    // The same statements again, now in this process and through aggregateRatio rather than
    // aggregateRatioEdges. Inside the scope a stop arrives as an InputError whose text must equal
    // what the child printed, so both entry points and both ways of stopping are held to one
    // message.
    try {
      InputErrorScope scope;
      TestChoice({"t"}).aggregateRatio(statements);
      // Reached only if the call returns. Without it a missing stop would pass unnoticed, since
      // the comparison below runs only in the handler.
      ADD_FAILURE() << c.where << ": no stop";
    } catch (const InputError& e) {
      EXPECT_EQ(e.what(), c.out) << c.where;
    }
  }
}

// Negative numbers and an empty list pass silently: the body returns and the child ends with 99. A
// single zero anywhere in the list ends it with 0 and the message.
TEST(TestRatio, StopsOnlyOnAZero) {
  const ChildResult ok = runInChild([] { TestChoice().testRatio({1, -2, 0.5}); });
  EXPECT_EQ(ok.status, 99);
  EXPECT_EQ(ok.out, "");
  const ChildResult empty = runInChild([] { TestChoice().testRatio({}); });
  EXPECT_EQ(empty.status, 99);
  const ChildResult zero = runInChild([] { TestChoice().testRatio({3, 0, 1.5}); });
  EXPECT_EQ(zero.status, 0);
  EXPECT_EQ(zero.out,
            "\nRatio: [3,0,1.5]\nhas zero values. Do not know how to treat that situation.\n");
}

TEST(LoadRatioEdges, OneArcPerPairFromTheLaterToTheEarlier) {
  static const struct {
    const char* input;
    std::vector<std::string> names;
    PairRatios ratios;
    Ints heads;
    Ints tails;
    Doubles flows;
    const char* out;
  } cases[] = {
      {"a:b:c=4:2:1",
       {"a", "b", "c"},
       {{{"a", "b"}, 2}, {{"a", "c"}, 4}, {{"b", "c"}, 2}},
       {0, 0, 1},
       {1, 2, 2},
       {1, 2, 1},
       ""},
      {"antiparallel",
       {"a", "b"},
       {{{"a", "b"}, 8}, {{"b", "a"}, 0.5}},
       {0, 1},
       {1, 0},
       {3, -1},
       ""},
      {"ratio 1", {"a", "b"}, {{{"b", "a"}, 1}}, {1}, {0}, {0}, ""},
      {"log2 3", {"a", "b"}, {{{"a", "b"}, 3}}, {0}, {1}, {std::log2(3.0)}, ""},
      {"empty", {"a"}, {}, {}, {}, {}, ""},
      {"unknown tail", {"a", "b", "c"}, {{{"a", "x"}, 2}}, {0}, {}, {1}, "???\n"},
      {"unknown both", {"a"}, {{{"x", "y"}, 4}}, {}, {}, {2}, "???\n???\n"},
      {"first of a repeated name", {"b", "a", "b"}, {{{"a", "b"}, 2}}, {1}, {0}, {1}, ""},
      {"loop", {"a", "b"}, {{{"b", "b"}, 2}}, {1}, {1}, {1}, ""},
  };
  for (const auto& c : cases) {
    TestChoice ch(c.names);
    // Planted directly, so that the result depends on loadRatioEdges alone and not on how the
    // ratios were aggregated.
    ch.aggratio() = c.ratios;
    const std::string out = captureStdout([&] { ch.loadRatioEdges(); });
    EXPECT_EQ(out, c.out) << c.input;
    EXPECT_EQ(ch.getidxin(), c.heads) << c.input;
    EXPECT_EQ(ch.getidxout(), c.tails) << c.input;
    expectNear(ch.getdf(), c.flows, c.input);
    // Single appends: the edge count and the flow copy stay as they were.
    EXPECT_EQ(ch.getEnum(), 0u) << c.input;
    EXPECT_TRUE(ch.getdf_source().empty()) << c.input;
  }
}

TEST(LoadRatioEdges, ManyAlternativesAndPairs) {
  // A chain v0 > v1 > ... with ratio 2 between neighbours: every arc found,
  // pointing from v(i+1) to v(i) with flow 1.
  const int n = 50000;
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back("v" + std::to_string(i));
  TestChoice ch(names);
  Statements statements;
  for (int i = 0; i + 1 < n; ++i) statements.emplace(names[i] + ":" + names[i + 1], "2:1");
  captureStdout([&] {
    ch.aggregateRatio(statements);
    ch.loadRatioEdges();
  });
  ASSERT_EQ(ch.getidxin().size(), static_cast<std::size_t>(n - 1));
  ASSERT_EQ(ch.getidxout().size(), static_cast<std::size_t>(n - 1));
  // The map sorts its keys as text, v10 before v2, so arc e need not belong to the e-th statement.
  // The checks therefore compare the two ends of the same arc rather than either end with e.
  for (std::size_t e = 0; e < ch.getidxin().size(); ++e) {
    EXPECT_EQ(ch.getidxout()[e], ch.getidxin()[e] + 1) << e;
    // An exact comparison holds here because the logarithm of 2 divided by itself is exactly 1.
    EXPECT_EQ(ch.getdf()[e], 1.0) << e;
  }
}

// Each pair gives the difference of its numbers, and the name with the larger number becomes the
// head, so no flow here is negative. For a:b:c=1:3:2 the differences are -2, -1 and 1: the first
// two arcs are turned to point at b and c, the third keeps b as its head. Nothing is merged, so
// a:b=1:2 and b:a=5:1 give two arcs from a to b with flows 1 and 4, in key order and not in the
// order written.
TEST(LoadAvoidingRatioAggregation, DifferencesTurnedPositive) {
  static const struct {
    const char* input;
    Statements statements;
    Ints heads;
    Ints tails;
    Doubles flows;
    const char* out;
  } cases[] = {
      {"a:b:c=1:3:2",
       {{"a:b:c", "1:3:2"}},
       {1, 2, 1},
       {0, 0, 2},
       {2, 1, 1},
       "\nshow input::\na:b:c => 1:3:2 \n[a,b,c]\n[1,3,2]\n"},
      {"repeated pair stays parallel",
       {{"b:a", "5:1"}, {"a:b", "1:2"}},
       {1, 1},
       {0, 0},
       {1, 4},
       "\nshow input::\na:b => 1:2 \nb:a => 5:1 \n[a,b]\n[1,2]\n[b,a]\n[5,1]\n"},
      {"single name", {{"c", "4"}}, {}, {}, {}, "\nshow input::\nc => 4 \n[c]\n[4]\n"},
      {"empty", {}, {}, {}, {}, "\nshow input::\n"},
  };
  for (const auto& c : cases) {
    TestChoice ch({"a", "b", "c"});
    const std::string out = captureStdout([&] { ch.loadAvoidingRatioAggregation(c.statements); });
    EXPECT_EQ(out, c.out) << c.input;
    EXPECT_EQ(ch.getidxin(), c.heads) << c.input;
    EXPECT_EQ(ch.getidxout(), c.tails) << c.input;
    EXPECT_EQ(ch.getdf(), c.flows) << c.input;
    // Bulk loads: the edge count and the flow copy follow.
    EXPECT_EQ(ch.getEnum(), c.heads.size()) << c.input;
    EXPECT_EQ(ch.getdf_source().size(), c.flows.size()) << c.input;
  }
}

TEST(LoadAvoidingRatioAggregation, StopsOnZeroAndOnUnknownVertex) {
  const ChildResult zero = runInChild([] {
    TestChoice({"a", "b"}).loadAvoidingRatioAggregation(Statements{{"a:b", "0:1"}});
  });
  EXPECT_EQ(zero.status, 0);
  EXPECT_EQ(zero.out,
            "\nshow input::\na:b => 0:1 \n[a,b]\n[0,1]\n"
            "\nRatio: [0,1]\nhas zero values. Do not know how to treat that situation.\n");
  const ChildResult unknown = runInChild([] {
    TestChoice({"a", "b"}).loadAvoidingRatioAggregation(Statements{{"a:x", "2:1"}});
  });
  EXPECT_EQ(unknown.status, 0);
  EXPECT_EQ(unknown.out,
            "\nshow input::\na:x => 2:1 \n[a,x]\n[2,1]\n"
            "  Vertex 'x' is not among the vertices.\n    - in ratio 'a:x=2:1'\n");
}

// loadFlow reads a real file.
class LoadFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array and not a pointer to a literal, because mkstemp puts the name it chose in
    // place of the X's. It also creates the file, so only the path is kept and the descriptor is
    // closed at once.
    char name[] = "/tmp/ratio_testXXXXXX";
    const int fd = mkstemp(name);
    ASSERT_NE(fd, -1);
    close(fd);
    path_ = name;
  }
  void TearDown() override { std::remove(path_.c_str()); }
  // The stream is a temporary that is closed at the end of the statement, so the text is on disk
  // before a project reads it. Opening it again empties the file, which lets one test write
  // several projects to the same path.
  void write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string path_;
};

TEST_F(LoadFlow, WorkedExampleBecomesANormalisedNamedFlow) {
  write(kWorkedExample);
  txtChoice project(path_);
  std::shared_ptr<Flow> flow;
  const std::string out = captureStdout([&] { flow = project.loadFlow(); });
  EXPECT_EQ(out, "\n");  // the line end of the ratio aggregation
  // Fatal, because every check after it goes through the pointer.
  ASSERT_TRUE(flow);
  EXPECT_EQ(flow->getName(), "Example");
  EXPECT_EQ(flow->getVnames(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(flow->getidxin(), (Ints{0, 1}));
  EXPECT_EQ(flow->getidxout(), (Ints{1, 2}));
  // Flows log2 2 and log2 3 scaled so that the largest is 1.
  expectNear(flow->getdf(), {1 / std::log2(3.0), 1}, kWorkedExample);
  expectNear(flow->getdf_source(), {1 / std::log2(3.0), 1}, kWorkedExample);
  EXPECT_EQ(flow->getEnum(), 2u);
  EXPECT_EQ(flow->getNnum(), 3u);
  EXPECT_EQ(flow->getAggmethod(), "sum");
  EXPECT_EQ(flow->getFlownorm(), 1.0);
  EXPECT_EQ(flow->getInfo().at("aggmethod"), "sum");
  EXPECT_EQ(flow->getInfo().at("flownorm"), "flow normalized to: 1");
  EXPECT_TRUE(flow->isLoaded("aggmethod"));
  EXPECT_TRUE(flow->isFlowLoaded("edges"));
  // The project model keeps its own arcs, unnormalised.
  expectNear(project.getdf(), {1, std::log2(3.0)}, kWorkedExample);
  EXPECT_EQ(captureStdout([&] { project.showInput(); }),
            "  input::\n       A:B => 2:1 \n       B:C => 3:1 \n");
}

// The norm scales the flows so that the largest equals it: a:b:c=8:4:1 gives the logarithms 1, 3
// and 2, and with flownorm 6 each is doubled to 2, 6 and 4. A norm of -1 is stored and reported
// but leaves the flow at 3.
TEST_F(LoadFlow, InterfaceNormAndArcsVaryWithTheProject) {
  static const struct {
    const char* text;
    const char* out;
    std::size_t arcs;
    double flownorm;
    Doubles flows;
  } cases[] = {
      // Another interface: no aggregation, so no arcs and no empty line.
      {"#!\ninterface: {other};\nname: {N};\nvertices: {a,b};\nratio: {a:b=2:1};", "", 0, 0.0, {}},
      // No flownorm statement, or one not above 0: flows as loaded.
      {"#!\ninterface: {choice};\nname: {N};\nvertices: {a,b};\nratio: {a:b=8:1};",
       "\n",
       1,
       0.0,
       {3}},
      {"#!\ninterface: {choice};\nname: {N};\nvertices: {a,b};\nratio: {a:b=8:1};"
       "flownorm: {-1};",
       "\n",
       1,
       -1.0,
       {3}},
      {"#!\ninterface: {choice};\nname: {N};\nvertices: {a,b,c};\nratio: {a:b:c=8:4:1};"
       "flownorm: {6};",
       "\n",
       3,
       6.0,
       {2, 6, 4}},
      // Antiparallel statements stay two arcs until the flow is made.
      {"#!\ninterface: {choice};\nname: {N};\nvertices: {a,b};\nratio: {a:b=2:1};"
       "ratio: {b:a=1:2};",
       "\n",
       2,
       0.0,
       {1, -1}},
  };
  for (const auto& c : cases) {
    write(c.text);
    const ChildResult r = runInChild([&] {
      txtChoice project(path_);
      std::shared_ptr<Flow> flow = project.loadFlow();
      std::cout << "|" << flow->getEnum() << "|" << flow->getFlownorm() << "|";
      for (double x : flow->getdf()) std::cout << x << ",";
    });
    EXPECT_EQ(r.status, 99) << c.text << r.out << r.err;
    // The expected text is built with the same default stream formatting the child uses, so
    // numbers are compared as printed, to six significant digits.
    std::ostringstream want;
    want << c.out << "|" << c.arcs << "|" << c.flownorm << "|";
    for (double x : c.flows) want << x << ",";
    EXPECT_EQ(r.out, want.str()) << c.text;
  }
}

// The leading line end in the output shows whether the ratios were aggregated before the stop; it
// is absent for the empty project and for interface x. The unknown tail and the loop both get
// through the aggregation and are refused only when the flow is loaded: the first leaves one head
// against no tail, the second an arc 0 -> 0.
TEST_F(LoadFlow, StopsWhereTheArraysCannotBeLoaded) {
  static const struct {
    const char* text;
    const char* out;
    const char* err;
  } cases[] = {
      {"#!\ninterface: {choice};\nname: {P};\nvertices: {a,b,c};\nratio: {a:x=2:1};",
       "\n???\n\nError! Wrong edge size. \n  Showing edges: (P)\n    idxin: {0} (size: 1)\n"
       "   idxout: {}\n       df: {1}\n",
       ""},
      {"#!\ninterface: {choice};\nname: {P};\nvertices: {a,b};\nratio: {a:a=2:1};",
       "\n  Loops are not allowed.\n  0 -> 0\n", ""},
      // No name statement: the flow has no name, and loading it stops on
      // standard error before the flow's own input test is reached.
      {"#!\ninterface: {choice};\n", "\n",
       "\n  Error! Edgelist name is undefined .... exiting\n\n"},
      {"", "", "\n  Error! Edgelist name is undefined .... exiting\n\n"},
      {"#!\ninterface: {x};\nname: {P};",
       "  Input error! Edgelist::checkNodes()  Nodes are not loaded.\n\n", ""},
  };
  for (const auto& c : cases) {
    write(c.text);
    const ChildResult r = runInChild([&] { txtChoice(path_).loadFlow(); });
    EXPECT_EQ(r.status, 0) << c.text;
    // Both streams are joined into one string, so a message on the wrong stream fails and a
    // failure shows the two together.
    EXPECT_EQ(r.out + "|" + r.err, std::string(c.out) + "|" + c.err) << c.text;
  }
}

// With a method already set, loadFlow takes differences instead of logarithms: a:b=1:3 gives
// 1-3=-2, turned into an arc with head b, tail a and flow 2. For undef the statements are still
// echoed before the stop.
TEST_F(LoadFlow, AggregationMethodSetBeforehandTakesTheDirectRoute) {
  write("#!\ninterface: {choice};\nname: {P};\nvertices: {a,b};\nratio: {a:b=1:3};");
  const ChildResult undef = runInChild([&] {
    txtChoice project(path_);
    project.loadAggmethod("{undef}");
    project.loadFlow();
  });
  EXPECT_EQ(undef.status, 0);
  EXPECT_EQ(undef.out,
            "\nshow input::\na:b => 1:3 \n[a,b]\n[1,3]\n"
            " - 'undef' option is not yet implemented for choice.\n");

  txtChoice project(path_);
  project.loadAggmethod("average");
  std::shared_ptr<Flow> flow;
  captureStdout([&] { flow = project.loadFlow(); });
  EXPECT_EQ(flow->getAggmethod(), "average");
  EXPECT_EQ(flow->getInfo().at("aggmethod"), "average");
  EXPECT_EQ(flow->getidxin(), (Ints{1}));
  EXPECT_EQ(flow->getidxout(), (Ints{0}));
  EXPECT_EQ(flow->getdf(), (Doubles{2}));
  // Empty because this route never fills the pair ratios, which confirms that the arc above did
  // not come from them.
  EXPECT_TRUE(project.getAggratio().empty());
}

}  // namespace
