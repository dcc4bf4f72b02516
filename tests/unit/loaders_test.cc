// Project keywords and loaders: what each statement stores, the order rules
// with their messages, and the input display.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/show_mmap.h"
#include "base/stop.h"
#include "input/txt_choice.h"
#include "unit/child_run.h"
#include "unit/scratch_folder.h"

using namespace choice;

namespace {

using Names = std::vector<std::string>;
using Ratios = std::multimap<std::string, std::string>;

class Project : public txtChoice {
 public:
  Project() : txtChoice("p.txt") {}
  explicit Project(const std::string& path) : txtChoice(path) {}
  void load(const std::string& text) { loadStatements(splitProjectText(text)); }
  std::map<std::string, bool>& keyloaded() { return keyloaded_; }
  using txtChoice::secondPiece;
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
       "choice",
       "P",
       {"A", "B", "C"},
       {{"A:B", "2:1"}, {"B:C", "3:1"}},
       1.0},
      {"#!\ninterface: {other};\nname : {My Project};\nbase: {3};",
       "other",
       "MyProject",
       {},
       {},
       0.0},
      {"#!\ninterface: {a};\ninterface: {b};\nname: {x};\nname: {y};", "b", "y", {}, {}, 0.0},
      // Pieces after the second '=' are dropped; the sides keep their order.
      {std::string(kHead) + "vertices: {a,b};\nratio: {b:a=1:2=9};\nratio: {a:b=3:1};\n"
                            "ratio: {a:b=5:1};",
       "choice",
       "P",
       {"a", "b"},
       {{"a:b", "3:1"}, {"a:b", "5:1"}, {"b:a", "1:2"}},
       0.0},
      {std::string(kHead) + "flownorm: {-1};", "choice", "P", {}, {}, -1.0},
      {std::string(kHead) + "flownorm: {0.5x};", "choice", "P", {}, {}, 0.5},
      {std::string(kHead) + "flownorm: {1e-3};flownorm: {2};", "choice", "P", {}, {}, 2.0},
      {std::string(kHead) + "vertices: {};", "choice", "P", {}, {}, 0.0},
      {std::string(kHead) + "vertices: {a,,b};ratio: {a=7};",
       "choice",
       "P",
       {"a", "", "b"},
       {{"a", "7"}},
       0.0},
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

// A project given as text loads as the same text read from a file: the same
// flow, and the same message where the text is refused.
TEST(Loaders, TextLoadsAsTheFileDoes) {
  const choice_testing::ScratchFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string path = folder.file("text_project.txt");
  const auto describe = [](Flow& flow) {
    std::ostringstream s;
    s << flow.getName() << '|';
    for (const std::string& name : flow.getVnames()) s << name << ',';
    for (std::size_t i = 0; i < flow.getdf().size(); ++i)
      s << '|' << flow.getidxout()[i] << '>' << flow.getidxin()[i] << '=' << flow.getdf()[i];
    return s.str();
  };
  for (const std::string& text :
       {std::string(kHead) + "vertices: {A, B, C};\nratio: {A:B = 2:1};\nratio: {B:C = 3:1};\n",
        std::string(kHead) + "vertices: {A, B};\nratio: {A:B:C = 2:1};\n"}) {
    ASSERT_TRUE(folder.write("text_project.txt", text));
    const ChildResult fromFile = runInChild([&] {
      txtChoice project(path);
      std::cout << describe(*project.loadFlow());
    });
    const ChildResult fromText = runInChild([&] {
      txtChoice project(path);
      std::cout << describe(*project.loadFlowFromText(text));
    });
    EXPECT_EQ(fromText.status, fromFile.status) << text;
    EXPECT_EQ(fromText.out, fromFile.out) << text;
    EXPECT_NE(fromFile.out, "") << text;
  }
}

TEST(TwoCores, TheSecondPieceStartsAfterALineThatEndsAStatement) {
  static const struct {
    std::string text;
    std::size_t second;
  } cases[] = {
      {"#!\nab;\ncd;\nef;\n", 11},         // the line at the middle (7) ends a statement
      {"#!\nab;\ncd;\r\t\nef;\n", 13},     // carriage returns and tabs are dropped
      {"#!\nab;\ncd;#;\nef;\ngh;\n", 17},  // a comment could hide the ';'
      {"#!\nab;\ncd;x\nef;\ngh;\n", 16},   // "x" begins a statement
      {"#!\nab\ncd;\n", 0},                // nothing follows the only such line
      {"#!;\nab;", 0},                     // only the first line would do
      {"#!", 0},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Project::secondPiece(c.text), c.second) << c.text;
}

// The first line where a and b differ, as "line N: A | B"; "" when equal.
std::string firstDifference(const std::string& a, const std::string& b) {
  std::istringstream sa(a);
  std::istringstream sb(b);
  std::string la;
  std::string lb;
  for (int n = 1;; ++n) {
    const bool ea = !std::getline(sa, la);
    const bool eb = !std::getline(sb, lb);
    if (ea && eb) return "";
    if (ea != eb || la != lb)
      return "line " + std::to_string(n) + ": " + (ea ? "(end)" : la) + " | " + (eb ? "(end)" : lb);
  }
}

// A project of at least 1 MB (loaded in two pieces at once) with extra
// statements in its first or second half, loaded from a file and, as a
// reference, statement by statement from its list of statements.
std::string bigProject(const std::string& firstHalf, const std::string& secondHalf) {
  std::string text = std::string(kHead) + "vertices: {a,b,c,d};\n";
  const char* pairs[] = {"a:b", "b:c", "c:d", "d:a", "a:c"};
  for (int i = 0; i < 52000; ++i) {
    if (i == 12000) text += firstHalf;
    if (i == 39000) text += secondHalf;
    text += std::string("ratio: {") + pairs[i % 5] + " = " + std::to_string(i % 97 + 1) + ":" +
            std::to_string(i % 89 + 1) + "};\n";
  }
  return text + "flownorm: {0};\n";
}

TEST(TwoCores, ALargeFileLoadsAsItsStatementsDo) {
  static const struct {
    const char* first;
    const char* second;
  } cases[] = {
      {"", ""},
      {"", "base: {1};\n# a comment\n"},  // passed over by the second thread
      {"", "base: {1};\n;;\n"},           // empty statements fail their check
      {"vertices: {e};\n",
       "vertices: {f};\nratio: {e:f = 1:3};\n"},  // a ratio after another keyword
      {"ratio: {e:f = 2:1};\n", "flownorm: {1};\nbase: {2};\n"},
      // Every other keyword of the table in the second piece.
      {"", "interface: {choice};\nratio: {e:f = 1:3};\n"},
      {"", "name: {again};\n"},
      // Faults: the first in the file is reported, checks of all lines before any load.
      {"", "ratio: {a:b = 2:1}\n"},
      {"", "ratio: {a:b = 2}\n;"},
      {"ratio: {a:b = 2}\n;", "ratio: {a:b = 2:1}\n"},
      {"ratio: {a:b = 2}\n;", "ratio: {a:b 2:1};"},
      {"", "ratio: {a:b 2:1};"},
      {"", "ratio: a:b = 2:1;"},
      {"", "bogus: {x};"},
      {"", "aggmethod: {sum};"},
  };
  // A folder of its own: test runs of other checkouts share the temporary folder.
  const choice_testing::ScratchFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string path = folder.file("two_cores_project.txt");
  for (const auto& c : cases) {
    const std::string text = bigProject(c.first, c.second);
    ASSERT_GE(text.size(), std::size_t{1} << 20);
    ASSERT_TRUE(folder.write("two_cores_project.txt", text));
    const auto loaded = [](Project& p) {
      std::ostringstream s;
      for (const auto& [names, numbers] : p.getRatios()) s << names << ' ' << numbers << '\n';
      for (const auto& [key, set] : p.keyloaded()) s << key << '=' << set << '\n';
      s << p.getVnames().size() << ' ' << p.getProjflownorm() << '\n';
      std::cout << s.str();
    };
    const ChildResult want = runInChild([&] {
      Project p;
      p.load(text);
      loaded(p);
    });
    const ChildResult got = runInChild([&] {
      Project p(path);
      p.loadText();
      loaded(p);
    });
    // Compared whole, reported by their first differing line (a diff of
    // two texts of a megabyte would take long).
    EXPECT_EQ(got.status, want.status) << c.first << " | " << c.second;
    EXPECT_EQ(firstDifference(got.out, want.out), "") << c.first << " | " << c.second;
    EXPECT_EQ(got.err, want.err) << c.first << " | " << c.second;
  }
  // A stop handler that throws: the second thread is stopped, while it
  // checks or while it loads, and the statements of the failed load are
  // taken back.
  for (const char* fault : {"ratio: {a:b = 2:1}\n", "ratio: {a:b = 2}\n;"}) {
    const std::string text = bigProject(fault, "");
    ASSERT_TRUE(folder.write("two_cores_project.txt", text));
    const auto stopped = [](const std::function<void()>& load) {
      try {
        InputErrorScope scope;
        load();
      } catch (const InputError& e) {
        return std::string(e.what());
      }
      return std::string("no stop");
    };
    Project want;
    Project got(path);
    EXPECT_EQ(stopped([&] { got.loadText(); }), stopped([&] { want.load(text); })) << fault;
    EXPECT_TRUE(got.getRatios().empty()) << fault;
  }

  // Without vertices, the first ratio statement is refused, in either piece.
  for (const bool ratiosInFirst : {true, false}) {
    std::string text = bigProject("", "");
    text.replace(text.find("vertices"), 8, "base");
    if (!ratiosInFirst)
      for (std::size_t at = text.find("ratio"); at < text.size() / 2; at = text.find("ratio", at))
        text.replace(at, 5, "base ");
    ASSERT_TRUE(folder.write("two_cores_project.txt", text));
    const ChildResult r = runInChild([&] { Project(path).loadText(); });
    EXPECT_EQ(r.out, "  Vertices are not loaded. \n    - previous line should end by ';'\n")
        << ratiosInFirst;
  }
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
  EXPECT_EQ(captureStdout([&] { showMMap(m, "t", 5, 1); }), "     t::\n  a:b => 1:3 2:1 \n");
  EXPECT_EQ(captureStdout([&] { showMMap(Ratios{}, "t", 0, 2); }), " t::\n");
}

}  // namespace
