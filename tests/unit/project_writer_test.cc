// Project writer: the whole text of a small project, numbers that read back
// to the same double with the project reader's own parser, and a written
// project read back by the real reader to the same names and ratios.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include "import/import_error.h"
#include "import/project_writer.h"
#include "input/text.h"
#include "unit/project_read_back.h"

// Inside namespace choice, so that the library's names are found unqualified
// whether they are declared in it or at global scope.
namespace choice {
namespace {

using choice::PairRatio;
using choice::ProjectText;

// The two ints are positions in ProjectText::alternatives, so pair(0, 2, 1, 3, 1) in twoJudges()
// is written as Option_1:C = 1:3 with one judge.
PairRatio pair(int first, int second, double numerator, double denominator, int judges) {
  PairRatio p;
  p.first = first;
  p.second = second;
  p.numerator = numerator;
  p.denominator = denominator;
  p.judges = judges;
  return p;
}

ProjectText twoJudges() {
  ProjectText project;
  project.name = "Team";
  // The line break in the second name is deliberate: copied raw into a # line, it would end the
  // comment and leave the rest of the name as project text. WholeText expects a ? in its place.
  project.sources = {"ann.csv (matrix)", "bob\n.csv (matrix)"};
  project.judges = {"ann.csv", "bob\n.csv"};
  project.renamings = {{"Option 1", "Option_1", false}, {"Database", "DB", true}};
  project.alternatives = {"Option_1", "DB", "C"};
  project.pairs = {pair(0, 1, 2.4494897427831779, 1, 2), pair(0, 2, 1, 3, 1),
                   pair(1, 2, 0.2, 1, 2)};
  return project;
}

TEST(ProjectWriter, WholeText) {
  std::ostringstream out;
  choice::writeProject(twoJudges(), out);
  // Compared as one string, so order, tabs and the singular "1 judge" all count. Numerator and
  // denominator are written separately: 1:3 stays 1:3 and is not divided into a rounded decimal.
  EXPECT_EQ(out.str(),
            "#!\n"
            "# Imported by choice-import from ann.csv (matrix), bob?.csv (matrix).\n"
            "# Judges: ann.csv, bob?.csv.\n"
            "# Each ratio is the geometric mean of the ratios of the judges who compared the "
            "pair.\n"
            "# Renamed: Option 1 -> Option_1\n"
            "# Renamed: Database -> DB (--rename)\n"
            "interface: {choice};\n"
            "name: {Team};\n"
            "vertices: {Option_1, DB, C};\n"
            "ratio: {Option_1:DB = 2.449489742783178:1};\t# 2 judges\n"
            "ratio: {Option_1:C = 1:3};\t# 1 judge\n"
            "ratio: {DB:C = 0.2:1};\t# 2 judges\n");
}

TEST(ProjectWriter, TheReaderReadsBackNamesAndRatios) {
  std::ostringstream out;
  choice::writeProject(twoJudges(), out);
  const testing_import::ReadBack back = testing_import::readBack(out.str());
  // A refused text leaves names and ratios empty, so stop here and show the reader's message.
  ASSERT_TRUE(back.accepted) << back.message;
  EXPECT_EQ(back.projectName, "Team");
  EXPECT_EQ(back.names, (std::vector<std::string>{"Option_1", "DB", "C"}));
  const std::map<std::pair<std::string, std::string>, double> ratios = {
      {{"Option_1", "DB"}, 2.4494897427831779}, {{"Option_1", "C"}, 1.0 / 3.0}, {{"DB", "C"}, 0.2}};
  // Exact equality of doubles, without tolerance: the reader must get 1.0 / 3.0 from 1:3 and the
  // same double from the shortened 2.449489742783178.
  EXPECT_EQ(back.ratios, ratios);
}

// The fewest digits that still give the same double: 0.2 needs one, 0.1 + 0.2 needs seventeen. The
// last two cases are the largest double and the smallest normal one.
TEST(ProjectWriter, ShortestNumbers) {
  static const struct {
    double x;
    const char* text;
  } cases[] = {{0.2, "0.2"},
               {5, "5"},
               {1e-5, "1e-05"},
               {0.1 + 0.2, "0.30000000000000004"},
               {2.4494897427831779, "2.449489742783178"},
               {1.7976931348623157e308, "1.7976931348623157e+308"},
               {2.2250738585072014e-308, "2.2250738585072014e-308"}};
  for (const auto& c : cases) EXPECT_EQ(choice::shortestNumber(c.x), c.text) << c.x;
}

// Whatever positive normal double a ratio holds, the project reader's number
// parser gives it back exactly.
TEST(ProjectWriter, NumbersReadBackExactly) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> exponent(-1000.0, 1000.0);
  for (int k = 0; k < 20000; ++k) {
    // The power lies between 2^-1000 and 2^1000 and the factor between 1 and 2, so x neither
    // overflows nor becomes subnormal. The fixed seed repeats the same values on each run.
    const double x = std::exp2(exponent(rng)) * (1.0 + static_cast<double>(rng() % 1000) / 999.0);
    const std::string text = choice::shortestNumber(x);
    double back = 0.0;
    ASSERT_EQ(parseNumber(text, back), NumberStatus::kOk) << text;
    EXPECT_EQ(back, x) << text;
  }
}

// A space becomes an underscore, while digits and dots stay. The second argument only tells the
// user where the name came from, and is quoted in the error.
TEST(ProjectWriter, ProjectNames) {
  EXPECT_EQ(choice::checkProjectName("my ranking", "given with --name"), "my_ranking");
  EXPECT_EQ(choice::checkProjectName("Q3.2024", "given with --name"), "Q3.2024");
  try {
    choice::checkProjectName("names", "the base name of names.csv");
    // Without this, a call that throws nothing would skip the handler and the test would pass.
    ADD_FAILURE() << "accepted";
  } catch (const choice::ImportError& e) {
    EXPECT_STREQ(e.what(),
                 "the project name 'names' (the base name of names.csv) holds 'name', a keyword "
                 "of the project format (choice would answer \"missing ';' at the end of "
                 "line\"); choose another one with --name NAME");
  }
}

}  // namespace
}  // namespace choice
