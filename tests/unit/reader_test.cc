// Project file reader: lines, comments and the marker become statements;
// the three statement checks stop with their exact messages.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "input/txt_choice.h"
#include "model/memory_budget.h"
#include "unit/child_run.h"
#include "unit/worked_example.h"

using namespace choice;

namespace {

using Statements = std::vector<std::string>;

// Takes the text itself, so no file p.txt has to exist. A text that fails a check ends the whole
// process, so such texts must be read inside runInChild or the test program would end with them.
Statements read(const std::string& text) {
  txtChoice project("p.txt");
  return project.splitProjectText(text);
}

TEST(ProjectReader, ValidTextsBecomeStatements) {
  static const struct {
    const char* text;
    Statements statements;
  } cases[] = {
      // The worked example: the blanks before a comment lead the next
      // statement.
      {kWorkedExample,
       {"interface: {choice}", "name: {Example}", "vertices: {A, B, C}", "   ratio: {A:B = 2:1}",
        "ratio: {B:C = 3:1}", "flownorm: {1}"}},
      {"", {}},
      {"#!", {}},
      {"#!\n", {}},
      {"#!\n\n\n", {}},
      {"#!name: {x};", {"name: {x}"}},                    // the rest of line 1 is read
      {"#!#name: {x};", {}},                              // ... and may be a comment
      {"#!\r\nname: {x};\r\n", {"name: {x}"}},            // CR LF
      {"#!\nna\rme: {x};", {"name: {x}"}},                // every CR goes
      {"#!\n\tname:\t{x};", {"name:{x}"}},                // tabs go
      {"#!\nver\ntices: {A, B};", {"vertices: {A, B}"}},  // lines join bare
      {"#!\nname: {x};# note ; not a statement\n", {"name: {x}"}},
      {"#!\nname: {x}", {"name: {x}"}},  // no final ';'
      {"#!\nname: {x}; base: {2};", {"name: {x}", " base: {2}"}},
      {"#!\n\t\t\n# only\n\tname: {a}\t;\n", {"name: {a}"}},
  };
  for (const auto& c : cases) {
    Statements got;
    const ChildResult r = runInChild([&] {
      const Statements s = read(c.text);
      // Hand the statements back through standard output, one per line.
      for (const auto& st : s) std::cout << st << "\n";
    });
    EXPECT_EQ(r.status, 99) << c.text << "\n" << r.out << r.err;
    std::string expected;
    for (const auto& st : c.statements) expected += st + "\n";
    EXPECT_EQ(r.out, expected) << c.text;
    EXPECT_EQ(r.err, "") << c.text;
  }
}

TEST(ProjectReader, BadTextsStopWithTheirMessage) {
  static const struct {
    const char* text;
    const char* out;
    const char* err;
  } cases[] = {
      {"interface: {choice};\n", "interface is not specified.\n", ""},
      {"\n#!\nname: {x};", "interface is not specified.\n", ""},
      {"\r\n#!", "interface is not specified.\n", ""},
      {" #!\nname: {x};", " The marker '#!' should begin the first line:\n   - #!\n", ""},
      {"name: {x}; #!\r\n", " The marker '#!' should begin the first line:\n   -name: {x}; #!\n",
       ""},
      // Braces, on standard error.
      {"#!\nflownorm: {1};  \n", "",
       "\n Parentheses '{}' should be present in\n   line 2 -->    \n\n"},
      {"#!\n  # an indented comment leaves its blanks\n", "",
       "\n Parentheses '{}' should be present in\n   line 1 -->    \n\n"},
      {"#!\nname: {x};;", "", "\n Parentheses '{}' should be present in\n   line 2 -->  \n\n"},
      {"#!\nname: {x;\n", "",
       "\n Parentheses '{}' are not balanced in\n   line 1 -->  name: {x\n\n"},
      {"#!\ninterface: {c};\nname: {x}};", "",
       "\n Parentheses '{}' are not balanced in\n   line 2 -->  name: {x}}\n\n"},
      // One keyword per statement.
      {"#!\nname: {Example}\nvertices: {A, B};",
       " line:\n   name: {Example}vertices: {A, B}\n   - missing ';' at the end of line.\n", ""},
      {"#!\nvertices: {database, A};",
       " line:\n   vertices: {database, A}\n   - missing ';' at the end of line.\n", ""},
      // ':' before the value.
      {"#!\ninterface choice {x};",
       " Missing  ':' after 'interface choice ' in line:\n   -interface choice {x}\n", ""},
      {"#!\nname {a:b};", " Missing  ':' after 'name ' in line:\n   -name {a:b}\n", ""},
      {"#!\n{x}: a;", " Missing  ':' after '' in line:\n   -{x}: a\n", ""},
  };
  for (const auto& c : cases) {
    const ChildResult r = runInChild([&] { read(c.text); });
    EXPECT_TRUE(r.exited) << c.text;
    EXPECT_EQ(r.status, 0) << c.text;
    EXPECT_EQ(r.out, c.out) << c.text;
    EXPECT_EQ(r.err, c.err) << c.text;
  }
}

TEST(ProjectReader, ChecksRunInOrderPerStatement) {
  // Statement 1 fails the keyword check, statement 2 the brace check: the
  // first failing statement decides, whatever its check.
  const ChildResult r = runInChild([] { read("#!\nname: {x} name: {y};name: z;"); });
  EXPECT_EQ(r.out, " line:\n   name: {x} name: {y}\n   - missing ';' at the end of line.\n");
  EXPECT_EQ(r.err, "");
  // Within one statement the brace check comes before the keyword check.
  const ChildResult s = runInChild([] { read("#!\nname: {x name: y;"); });
  EXPECT_EQ(s.out, "");
  EXPECT_EQ(s.err, "\n Parentheses '{}' are not balanced in\n   line 1 -->  name: {x name: y\n\n");
}

class ProjectFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X in place, so this must be a writable array and not a pointer to
    // a literal.
    char dir[] = "/tmp/reader_testXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  void TearDown() override {
    // rmdir removes only empty directories, so the file has to go first. In a test that wrote no
    // file this call fails, and the result is ignored.
    std::remove((dir_ + "/p.txt").c_str());
    rmdir((dir_ + "/sub").c_str());
    rmdir(dir_.c_str());
  }
  std::string dir_;
};

TEST_F(ProjectFile, ReadsTheFileByPath) {
  const std::string path = dir_ + "/p.txt";
  // The temporary stream is closed at the end of this statement, so the bytes are on disk before
  // the child reads them. Binary mode keeps each CR LF exactly as written.
  std::ofstream(path, std::ios::binary) << "#!\r\nname: {x};\r\nbase: {2};";
  const ChildResult r = runInChild([&] {
    txtChoice project(path);
    for (const auto& st : project.preloadText()) std::cout << st << "|";
  });
  EXPECT_EQ(r.status, 99);
  EXPECT_EQ(r.out, "name: {x}|base: {2}|");
}

TEST_F(ProjectFile, MissingFileAndDirectoryCannotBeOpened) {
  // A directory needs its own case, because on Linux a file stream can open one and fail only on
  // reading. The message must repeat the path as given, trailing slash included.
  for (const std::string& path : {dir_ + "/none.txt", dir_, dir_ + "/"}) {
    const ChildResult r = runInChild([&] { txtChoice(path).preloadText(); });
    EXPECT_TRUE(r.exited) << path;
    EXPECT_EQ(r.status, 0) << path;
    EXPECT_EQ(r.out, "Problem opening file: " + path + "\n\n") << path;
  }
}

TEST(ProjectReader, LongSingleLineIsReadWhole) {
  // One line of 200000 statements: every one is kept, in order.
  std::string text = "#!interface: {choice};name: {N};vertices: {a,b};";
  for (int i = 0; i < 200000; ++i) text += "ratio: {a:b=" + std::to_string(i + 1) + ":1};";
  txtChoice project("p.txt");
  const Statements s = project.splitProjectText(text);
  // 3 leading statements plus 200000 ratios. ASSERT leaves the test on a wrong count, so the
  // indexing below never touches a vector that is too short.
  ASSERT_EQ(s.size(), 200003u);
  // Index 3 is the first ratio (i = 0, hence 1:1), and the last has i = 199999, hence 200000:1.
  EXPECT_EQ(s[3], "ratio: {a:b=1:1}");
  EXPECT_EQ(s.back(), "ratio: {a:b=200000:1}");
}

}  // namespace

namespace {

// The text is read against a budget: an endless device stops once it is
// passed, a regular file larger than it is refused by its size, and both
// end as memory running out does (std::bad_alloc). A text within the budget
// reads whole, whatever the file's kind.
TEST(ProjectReader, TextBeyondTheBudgetStopsAsMemoryRunningOut) {
  EXPECT_THROW(txtChoice("/dev/zero").readProjectFile(std::uint64_t{1} << 20), std::bad_alloc);
  char path[] = "/tmp/choice_reader_budgetXXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  const std::string text = kWorkedExample;
  std::ofstream(path, std::ios::binary) << text;
  EXPECT_THROW(txtChoice(path).readProjectFile(text.size() - 1), TextOverBudget);
  EXPECT_EQ(txtChoice(path).readProjectFile(text.size()), text);
  // The default budget leaves room for any ordinary project.
  EXPECT_EQ(txtChoice(path).readProjectFile(), text);
  std::remove(path);
}

}  // namespace
