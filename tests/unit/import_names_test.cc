// Names: the rule that a name is written only when the project reader reads
// it back as it is, checked against the real reader for every byte and every
// keyword; white space to '_'; the name table's renames and its messages.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "import/names.h"
#include "import/project_writer.h"
#include "input/txt_choice.h"
#include "unit/project_read_back.h"

// Inside namespace choice, so that the library's names are found unqualified
// whether they are declared in it or at global scope.
namespace choice {
namespace {

using choice::CellPlace;
using choice::ImportError;
using choice::NameTable;
using testing_import::readBack;

// A project of two alternatives, name and "Other", with name worth twice
// Other, as choice-import writes it.
std::string projectWith(const std::string& name) {
  choice::ProjectText project;
  project.name = "P";
  project.sources = {"t.csv (table)"};
  project.alternatives = {name, "Other"};
  choice::PairRatio pair;
  pair.first = 0;
  pair.second = 1;
  pair.numerator = 2;
  project.pairs = {pair};
  std::ostringstream out;
  choice::writeProject(project, out);
  return out.str();
}

// Whether the reader takes the project of name back with name as it is.
bool readsBackAsIs(const std::string& name) {
  const testing_import::ReadBack back = readBack(projectWith(name));
  if (!back.accepted) return false;
  const std::map<std::pair<std::string, std::string>, double> ratios = {{{name, "Other"}, 2.0}};
  return back.names == std::vector<std::string>{name, "Other"} && back.ratios == ratios;
}

// nameProblem is the reader's rule exactly: for every byte in the middle of
// a name, it finds no problem if and only if the reader reads the name back.
TEST(ImportNames, EveryByteIsAcceptedExactlyWhenTheReaderReadsItBack) {
  int accepted = 0;
  for (int b = 0; b < 256; ++b) {
    const std::string name = std::string("x") + static_cast<char>(b) + "y";
    const bool ok = choice::nameProblem(name).empty();
    EXPECT_EQ(ok, readsBackAsIs(name)) << "byte " << b << ": " << choice::nameProblem(name);
    accepted += ok;
  }
  // White space (6 bytes) and the 7 characters of the syntax are refused.
  EXPECT_EQ(accepted, 256 - 13);
}

class ReaderKeywords : public txtChoice {
 public:
  ReaderKeywords() : txtChoice("p.txt") {}
  using txtChoice::keywords_;
};

TEST(ImportNames, KeywordsAreTheReadersAndRefusedAnywhereInAName) {
  std::vector<std::string> ours;
  for (std::string_view k : choice::kProjectKeywords) ours.emplace_back(k);
  EXPECT_EQ(ours, ReaderKeywords().keywords_);
  for (const std::string& keyword : ours) {
    for (const std::string& name : {keyword, "A" + keyword, keyword + "B", "Data" + keyword}) {
      EXPECT_FALSE(choice::nameProblem(name).empty()) << name;
      EXPECT_FALSE(readsBackAsIs(name)) << name;
    }
  }
  // Keywords are found as the reader finds them: by case and in one piece.
  for (const std::string name : {"Base", "NAME", "nam_e", "rati", "Vertices"}) {
    EXPECT_EQ(choice::nameProblem(name), "") << name;
    EXPECT_TRUE(readsBackAsIs(name)) << name;
  }
}

TEST(ImportNames, ProblemsAreNamed) {
  static const struct {
    const char* name;
    const char* problem;
  } cases[] = {
      {"", "is empty"},
      {"a b", "holds white space, which the project reader removes"},
      {"a:b", "holds ':', which separates the names of a ratio statement"},
      {"a=b", "holds '=', which separates names from numbers in a ratio statement"},
      {"a;b", "holds ';', which ends a statement"},
      {"a,b", "holds ',', which separates the names of a vertices statement"},
      {"#1", "holds '#', which starts a comment"},
      {"{a}", "holds '{', which the project reader removes"},
      {"Surname",
       "holds 'name', a keyword of the project format (choice would answer \"missing ';' at "
       "the end of line\")"},
      {"Option_1", ""},
      {"3.2", ""},
      {"Caf\xC3\xA9", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(choice::nameProblem(c.name), c.problem) << c.name;
}

TEST(ImportNames, WhiteSpaceBecomesOneUnderscore) {
  static const struct {
    const char* raw;
    const char* clean;
  } cases[] = {
      {"Option 1", "Option_1"},
      {"  Option \t 1 ", "Option_1"},
      {"a\nb\r\nc", "a_b_c"},
      {"A", "A"},
      {" ", ""},
      {"", ""},
      {"x\vy\fz", "x_y_z"},
  };
  for (const auto& c : cases) EXPECT_EQ(choice::cleanName(c.raw), c.clean) << c.raw;
}

std::string failure(NameTable& table, const std::string& raw, const CellPlace& place) {
  try {
    table.add(raw, place);
  } catch (const ImportError& e) {
    return e.what();
  }
  return "accepted";
}

TEST(ImportNames, TableNumbersNamesAndRenames) {
  NameTable table(std::map<std::string, std::string>{{" Database ", "DB"}, {"Unused", "U"}});
  EXPECT_EQ(table.add("A", {"t.csv", 1, 2}), 0);
  EXPECT_EQ(table.add(" A ", {"t.csv", 2, 1}), 0);  // the same alternative
  EXPECT_EQ(table.add("Option 1", {"t.csv", 1, 3}), 1);
  EXPECT_EQ(table.add("Database", {"t.csv", 1, 4}), 2);
  EXPECT_EQ(table.names(), (std::vector<std::string>{"A", "Option_1", "DB"}));
  ASSERT_EQ(table.renamings().size(), 2u);
  EXPECT_EQ(table.renamings()[0].read, "Option 1");
  EXPECT_EQ(table.renamings()[0].written, "Option_1");
  EXPECT_FALSE(table.renamings()[0].requested);
  EXPECT_EQ(table.renamings()[1].read, "Database");
  EXPECT_TRUE(table.renamings()[1].requested);
  EXPECT_EQ(table.unusedRenames(),
            (std::vector<std::pair<std::string, std::string>>{{"Unused", "U"}}));
}

TEST(ImportNames, TableRefusals) {
  NameTable table(std::map<std::string, std::string>{{"Bad", "x:y"}});
  table.add("Option 1", {"t.csv", 1, 2});
  EXPECT_EQ(failure(table, "Option_1", {"t.csv", 1, 3}),
            "t.csv, row 1, column 3 (C1): the names 'Option 1' (t.csv, row 1, column 2 (B1)) and "
            "'Option_1' would both be written 'Option_1'; tell them apart with --rename "
            "'Option_1=NEW'");
  EXPECT_EQ(failure(table, "Surname", {"t.csv", 4, 1}),
            "t.csv, row 4, column 1 (A4): the name 'Surname' holds 'name', a keyword of the "
            "project format (choice would answer \"missing ';' at the end of line\"); choose "
            "another name with --rename 'Surname=NEW'");
  EXPECT_EQ(failure(table, "it's:", {"t.csv", 4, 2}),
            "t.csv, row 4, column 2 (B4): the name 'it's:' holds ':', which separates the names "
            "of a ratio statement; choose another name with --rename 'it'\\''s:=NEW'");
  EXPECT_EQ(failure(table, "Bad", {"t.csv", 5, 1}),
            "t.csv, row 5, column 1 (A5): the new name 'x:y' that --rename gives 'Bad' holds "
            "':', which separates the names of a ratio statement");
  EXPECT_EQ(failure(table, "  ", {"t.csv", 6, 2}),
            "t.csv, row 6, column 2 (B6): an alternative's name is empty");
}

}  // namespace
}  // namespace choice
