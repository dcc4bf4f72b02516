// Project keywords and loaders: what each statement stores, the order rules
// with their messages, and the input display.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/show_mmap.h"
#include "base/stop.h"
#include "input/txt_choice.h"
#include "unit/child_run.h"

using namespace choice;

namespace {

using Names = std::vector<std::string>;
using Ratios = std::multimap<std::string, std::string>;

class Project : public txtChoice {
 public:
  Project() : txtChoice("p.txt") {}
  void load(const std::string& text) { loadStatements(splitProjectText(text)); }
  std::map<std::string, bool>& keyloaded() { return keyloaded_; }
};

const char kHead[] = "#!\ninterface: {choice};\nname: {P};\n";

TEST(Loaders, ValidStatementsAreStored) {
  static const struct {
    std::string text;
    const char* interface;
    const char* name;
    Names vertices;
    Ratios ratios;
    double flownorm;
  } cases[] = {
      {std::string(kHead) + "vertices: {A, B, C};\nratio: {A:B = 2:1};\nratio: {B:C = 3:1};\n"
                            "flownorm: {1};",
       "choice", "P", {"A", "B", "C"}, {{"A:B", "2:1"}, {"B:C", "3:1"}}, 1.0},
      {"#!\ninterface: {other};\nname : {My Project};\nbase: {3};", "other", "MyProject", {},
       {}, 0.0},
      {"#!\ninterface: {a};\ninterface: {b};\nname: {x};\nname: {y};", "b", "y", {}, {}, 0.0},
      // Pieces after the second '=' are dropped; the sides keep their order.
      {std::string(kHead) + "vertices: {a,b};\nratio: {b:a=1:2=9};\nratio: {a:b=3:1};\n"
                            "ratio: {a:b=5:1};",
       "choice", "P", {"a", "b"}, {{"a:b", "3:1"}, {"a:b", "5:1"}, {"b:a", "1:2"}}, 0.0},
      {std::string(kHead) + "flownorm: {-1};", "choice", "P", {}, {}, -1.0},
      {std::string(kHead) + "flownorm: {0.5x};", "choice", "P", {}, {}, 0.5},
      {std::string(kHead) + "flownorm: {1e-3};flownorm: {2};", "choice", "P", {}, {}, 2.0},
      {std::string(kHead) + "vertices: {};", "choice", "P", {}, {}, 0.0},
      {std::string(kHead) + "vertices: {a,,b};ratio: {a=7};", "choice", "P", {"a", "", "b"},
       {{"a", "7"}}, 0.0},
  };
  for (const auto& c : cases) {
    Project p;
    const ChildResult r = runInChild([&] { p.load(c.text); });
    ASSERT_EQ(r.status, 99) << c.text << "\n" << r.out;
    p.load(c.text);
    EXPECT_EQ(p.getInterface(), c.interface) << c.text;
    EXPECT_EQ(p.getProjectname(), c.name) << c.text;
    EXPECT_EQ(p.getVnames(), c.vertices) << c.text;
    EXPECT_EQ(p.getRatios().toMultimap(), c.ratios) << c.text;
    EXPECT_EQ(p.getProjflownorm(), c.flownorm) << c.text;
  }
}

TEST(Loaders, SecondVerticesStatementAppends) {
  Project p;
  p.load(std::string(kHead) + "vertices: {a, b};\nvertices: {c};");
  EXPECT_EQ(p.getVnames(), (Names{"a", "b", "c"}));
  EXPECT_EQ(p.getidxnodes(), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(p.getNnum(), 1u);
}

TEST(Loaders, BadStatementsStopWithTheirMessage) {
  static const struct {
    std::string text;
    const char* out;
  } cases[] = {
      {"#!\nName: {x};",
       " The word 'Name' is not correct.\n Should be one of:\n"
       "   interface,name,base,vertices,aggmethod,ratio,flownorm\n"},
      {"#!\ninterface: {a};\nflowname: {My   Flow};",
       " The word 'flowname' is not correct.\n Should be one of:\n"
       "   interface,name,base,vertices,aggmethod,ratio,flownorm\n"},
      {"#!\naggmethod: {sum};", "  Hmmmm?\n\n"},
      {"#!\nname: {x};", " Interface is not specified.\n"},
      {"#!\nna me: {x};", " Interface is not specified.\n"},  // the keyword name
      {"#!\ninterface: {a};\nvertices: {a,b};", "  Flow name is not loaded. \n"},
      {std::string(kHead) + "ratio: {A:B=2:1};",
       "  Vertices are not loaded. \n    - previous line should end by ';'\n"},
      {std::string(kHead) + "vertices: {A,B,C};ratio: {A:B:C = 1:2};",
       "\nDifferent size:\n  A:B:C\n  1:2\n\n"},
      {std::string(kHead) + "vertices: {A,B};ratio: {=2:1};", "\nDifferent size:\n  \n  2:1\n\n"},
      {std::string(kHead) + "vertices: {A,B};ratio: {A:B==2:1};",
       "\nDifferent size:\n  A:B\n  \n\n"},
      {std::string(kHead) + "vertices: {A,B};ratio: {A:B=2:1:};",  // trailing ':' adds nothing
       ""},
      {std::string(kHead) + "vertices: {A,B};ratio: {A:B=2::1};",
       "\nDifferent size:\n  A:B\n  2::1\n\n"},
      {std::string(kHead) + "vertices: {A,B};ratio: {};",
       "  Ratio is not complete: ''\n    - should read like 'A:B=2:1'\n"},
      {std::string(kHead) + "vertices: {A,B};ratio: {A:B 2:1};",
       "  Ratio is not complete: 'A:B2:1'\n    - should read like 'A:B=2:1'\n"},
      {std::string(kHead) + "vertices: {A,B};ratio: {A:B = };",
       "  Ratio is not complete: 'A:B='\n    - should read like 'A:B=2:1'\n"},
      {std::string(kHead) + "flownorm: {x1};", "  Flownorm is not a number: 'x1'\n"},
      {std::string(kHead) + "flownorm: {};", "  Flownorm is not a number: ''\n"},
      {std::string(kHead) + "flownorm: {inf};", "  Flownorm is not a number: 'inf'\n"},
      {std::string(kHead) + "flownorm: {1e400};", "  Flownorm is out of range: '1e400'\n"},
  };
  for (const auto& c : cases) {
    const ChildResult r = runInChild([&] { Project().load(c.text); });
    EXPECT_TRUE(r.exited) << c.text;
    EXPECT_EQ(r.status, *c.out ? 0 : 99) << c.text;
    EXPECT_EQ(r.out, c.out) << c.text;
    EXPECT_EQ(r.err, "") << c.text;
  }
}

TEST(Loaders, EachLoaderChecksItsOwnFlag) {
  // loadText sets the flownorm flag before loading; called alone, the loader
  // reports the missing flag.
  const ChildResult r = runInChild([] { Project().loadFlownorm("1"); });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "  Flownorm is not loaded. \n    - previous line should end by ';'\n");

  Project p;
  p.keyloaded()["flownorm"] = true;
  p.loadFlownorm("2.5");
  EXPECT_EQ(p.getProjflownorm(), 2.5);
}

TEST(Loaders, RatioStatementsOfAFailedLoadAreTakenBack) {
  // A library caller that catches the stop keeps the ratios of the loads
  // that completed, in order, and can go on loading.
  Project p;
  p.load(std::string(kHead) + "vertices: {a,b,c};\nratio: {b:a=2:1};");
  try {
    InputErrorScope scope;
    // Statements that pass the line checks; the keyword fails when loaded.
    p.loadStatements({"ratio:{c:a=2:1}", "ratio:{a:b=3:1}", "bogus:{x}"});
    FAIL() << "the unknown keyword was accepted";
  } catch (const InputError&) {
  }
  EXPECT_EQ(p.getRatios().toMultimap(), (Ratios{{"b:a", "2:1"}}));
  // Single statements, out of order and in order, as loadRatio enters them.
  p.loadRatio("c:b=5:1");
  p.loadRatio("a:c=7:1");
  p.loadRatio("c:b=6:1");
  const Ratios want = {{"a:c", "7:1"}, {"b:a", "2:1"}, {"c:b", "5:1"}, {"c:b", "6:1"}};
  const RatioStatements& got = p.getRatios();
  EXPECT_EQ(Ratios(got.begin(), got.end()), want);
}

TEST(Loaders, ReservedWordsAreExact) {
  Project p;
  for (const char* w : {"interface", "name", "base", "vertices", "aggmethod", "ratio", "flownorm"})
    EXPECT_TRUE(p.isReservedWord(w)) << w;
  for (const char* w : {"Name", "names", "", "flowname", "ratio "})
    EXPECT_FALSE(p.isReservedWord(w)) << w;
}

TEST(Loaders, LoadAggmethod) {
  static const struct {
    const char* value;
    const char* stored;
  } cases[] = {{"", ""}, {"{undef}", "undef"}, {"sum", "sum"}, {"{a}{b}", "ab"}};
  for (const auto& c : cases) {
    Project p;
    p.loadAggmethod(c.value);
    EXPECT_EQ(p.getProjaggmethod(), c.stored) << c.value;
  }
  Project p;
  p.loadAggmethod("average");
  p.loadAggmethod("");  // an empty value changes nothing
  EXPECT_EQ(p.getProjaggmethod(), "average");
}

TEST(ShowInput, OneLinePerLeftSideWithValuesInFileOrder) {
  static const struct {
    std::string text;
    const char* shown;
  } cases[] = {
      {std::string(kHead) + "vertices: {A, B, C};\nratio: {A:B = 2:1};\nratio: {B:C = 3:1};",
       "  input::\n       A:B => 2:1 \n       B:C => 3:1 \n"},
      {std::string(kHead) + "vertices: {a,b,c};ratio: {b:c=1:2};ratio: {a:b=5:1};"
                            "ratio: {b:c=4:1};ratio: {a:b=3:1};",
       "  input::\n       a:b => 5:1 3:1 \n       b:c => 1:2 4:1 \n"},
      {std::string(kHead), "  input::\n"},
      {std::string(kHead) + "vertices: {a,b};ratio: {alpha:beta:gamma=1:2:3};",
       "  input::\nalpha:beta:gamma => 1:2:3 \n"},  // a long key is printed whole
  };
  for (const auto& c : cases) {
    Project p;
    p.load(c.text);
    EXPECT_EQ(captureStdout([&] { p.showInput(); }), c.shown) << c.text;
  }
}

TEST(ShowMMap, TitleAndKeyFields) {
  const Ratios m{{"a:b", "1:3"}, {"a:b", "2:1"}};
  EXPECT_EQ(captureStdout([&] { showMMap(m, "show input", 0, 2); }),
            "show input::\na:b => 1:3 2:1 \n");
  EXPECT_EQ(captureStdout([&] { showMMap(m, "t", 5, 1); }),
            "     t::\n  a:b => 1:3 2:1 \n");
  EXPECT_EQ(captureStdout([&] { showMMap(Ratios{}, "t", 0, 2); }), " t::\n");
}

}  // namespace
