// Matrix and table readers: the judgments of valid files, the detection of
// the form, and the exact message of every fault.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "import/comparisons.h"
#include "import/csv.h"
#include "import/import_error.h"
#include "import/matrix_reader.h"
#include "import/table_reader.h"

// Inside namespace choice, so that the library's names are found unqualified
// whether they are declared in it or at global scope.
namespace choice {
namespace {

using choice::Comparisons;
using choice::parseCsv;

// (judge, first, second, numerator, denominator) with names for indices.
using Seen = std::tuple<std::string, std::string, std::string, double, double>;

// Replaces the indices of each judgment by names, so an expected value stays readable and does not
// depend on the numbers the reader gave the alternatives. The order of the judgments is kept, and
// the tests compare it too.
std::vector<Seen> seen(const Comparisons& c) {
  std::vector<Seen> out;
  for (const auto& j : c.judgments)
    out.emplace_back(c.judges[j.judge], c.names.names()[j.first], c.names.names()[j.second],
                     j.numerator, j.denominator);
  return out;
}

// Reads text as one judge's matrix. The judge is entered in c before readMatrix runs, because its
// result is an argument of that call; this is why the expected judgments carry "m.csv" as their
// judge. An ImportError passes through to the caller.
Comparisons matrix(const std::string& text) {
  Comparisons c;
  choice::readMatrix(parseCsv(text, "m.csv"), "m.csv", c.judge("m.csv"), c);
  return c;
}

// Reads text as a table. Where the text has no judge column, the expected judgments name "t.csv",
// the name passed in here, as the judge; with such a column the rows name their own judges.
Comparisons table(const std::string& text) {
  Comparisons c;
  choice::readTable(parseCsv(text, "t.csv"), "t.csv", "t.csv", true, c);
  return c;
}

TEST(MatrixReader, ValidMatrices) {
  static const struct {
    const char* text;
    std::vector<std::string> names;
    std::vector<Seen> judgments;
  } cases[] = {
      // Complete: the upper half is taken.
      {",A,B,C\nA,1,2,4\nB,1/2,1,2\nC,0.25,0.5,1\n",
       {"A", "B", "C"},
       {{"m.csv", "A", "B", 2, 1}, {"m.csv", "A", "C", 4, 1}, {"m.csv", "B", "C", 2, 1}}},
      // Lower half only, blanks, NA, blank diagonal: a_ji turned round.
      {"x,A,B,C\nA,,NA,\nB,1/3,,\nC,,2.5,\n",
       {"A", "B", "C"},
       {{"m.csv", "A", "B", 3, 1}, {"m.csv", "B", "C", 1, 2.5}}},
      // Exact reciprocals as decimals: the cell above as written.
      {",A,B\nA,1,4\nB,0.25,1\n", {"A", "B"}, {{"m.csv", "A", "B", 4, 1}}},
      // Rows in another order than the columns are matched by name.
      {",A,B,C\nC,1/4,1/2,1\nA,1,2,4\nB,,1,2\n",
       {"A", "B", "C"},
       {{"m.csv", "A", "B", 2, 1}, {"m.csv", "A", "C", 4, 1}, {"m.csv", "B", "C", 2, 1}}},
      // ';' with the decimal comma, quoted names, blank rows, CR LF.
      {";\"Mr \"\"A\"\"\";B\r\n\r\n\"Mr \"\"A\"\"\";1;0,5\r\n;;\r\nB;2;1\r\n",
       {"Mr_\"A\"", "B"},
       {{"m.csv", "Mr_\"A\"", "B", 0.5, 1}}},
      // Nothing compared is no fault of the matrix.
      {",A,B\nA,1,\nB,,1\n", {"A", "B"}, {}},
  };
  for (const auto& c : cases) {
    Comparisons read;
    try {
      read = matrix(c.text);
    } catch (const choice::ImportError& e) {
      ADD_FAILURE() << c.text << "\n" << e.what();
      continue;
    }
    EXPECT_EQ(read.names.names(), c.names) << c.text;
    EXPECT_EQ(seen(read), c.judgments) << c.text;
    EXPECT_TRUE(choice::looksLikeMatrix(parseCsv(c.text, "m.csv"))) << c.text;
  }
}

TEST(MatrixReader, FaultsNameTheirPlace) {
  static const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"", "m.csv: the file holds no matrix (it is empty)"},
      {"\n,,\n", "m.csv: the file holds no matrix (it is empty)"},
      {"corner\n",
       "m.csv, row 1: the matrix names no alternatives (its first row holds one field)"},
      {",A,\nA,1,\n", "m.csv, row 1, column 3 (C1): the column has no name"},
      {",A,B,A\nA,1,,\nB,,1,\nA,,,1\n",
       "m.csv, row 1, column 4 (D1): the name 'A' is given twice (also in column 2)"},
      {",A,B\nA,1,2\nB,1\n", "m.csv, row 3, column 3 (C3): the row has 2 fields, the first row 3"},
      {",A,B\nA,1,2,\nB,,1\n",
       "m.csv, row 2, column 4 (D2): the row has 4 fields, the first row 3"},
      {",A,B\nA,1,2\nC,,1\n",
       "m.csv, row 3, column 1 (A3): the row is named 'C', which no column of the first row is "
       "(a matrix names the same alternatives along its first row and its first column; --table "
       "reads the file as a table)"},
      {",A,B\nA,1,2\nA,,1\n",
       "m.csv, row 3, column 1 (A3): the row of 'A' is given twice (also in row 2)"},
      {",A,B\nA,1,2\n",
       "m.csv: the row of 'B' is missing (a matrix has a row for every alternative of its "
       "first row)"},
      {",A,B\nA,1,2\nB,,1\nC,,\n",
       "m.csv, row 4: the matrix has more rows than its first row names alternatives (2)"},
      {",A,B\nA,1,two\nB,,1\n",
       "m.csv, row 2, column 3 (C2): 'two' is not a number (a ratio is a decimal such as 0.25 "
       "or a fraction such as 1/3; blank or NA stands for a pair not compared)"},
      {",A,B\nA,1,2\nB,0,1\n",
       "m.csv, row 3, column 2 (B3): '0' is not a positive number (a ratio says how many times "
       "one alternative is worth the other)"},
      {",A,B\nA,1,-3\nB,,1\n",
       "m.csv, row 2, column 3 (C2): '-3' is not a positive number (a ratio says how many times "
       "one alternative is worth the other)"},
      {",A,B\nA,2,\nB,,1\n",
       "m.csv, row 2, column 2 (B2): the diagonal compares 'A' with itself: it must be 1 or "
       "blank"},
      {",A,B\nA,1,3\nB,0.33,1\n",
       "m.csv, row 2, column 3 (C2): this cell and B3 are not reciprocal: '3' times '0.33' is "
       "0.99, not 1 (within a relative 0.001); leave one of the two blank or make them "
       "reciprocal, allow rounded reciprocals with --tolerance REL, or read one triangle with "
       "--upper or --lower"},
      {",A,B\nA,1,2\nB,2,1\n",
       "m.csv, row 2, column 3 (C2): this cell and B3 are not reciprocal: '2' times '2' is 4, "
       "not 1 (within a relative 0.001); leave one of the two blank or make them reciprocal, "
       "allow rounded reciprocals with --tolerance REL, or read one triangle with --upper or "
       "--lower"},
      {",Database,B\nDatabase,1,2\nB,,1\n",
       "m.csv, row 1, column 2 (B1): the name 'Database' holds 'base', a keyword of the project "
       "format (choice would answer \"missing ';' at the end of line\"); choose another name "
       "with --rename 'Database=NEW'"},
  };
  for (const auto& c : cases) {
    try {
      matrix(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const choice::ImportError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.text;
    }
  }
}

TEST(MatrixReader, TablesAndRaggedFilesAreNoMatrices) {
  for (const char* text : {"", "a,b,ratio\nA,B,2\n", "A,B,2\nB,C,3\n", ",A,B\nB,1,2\nC,,1\n",
                           ",A,B\nA,1,2\n", "A\n", "judge,a,b,ratio\nann,A,B,2\n"})
    EXPECT_FALSE(choice::looksLikeMatrix(parseCsv(text, "m.csv"))) << text;
}

// Spreadsheets fill both triangles and show rounded reciprocals (0.33 beside
// 3): a wider tolerance takes them, and the ratio is the geometric mean of
// a_ij and 1 / a_ji; or one triangle is read and the other ignored whatever
// it holds.
TEST(MatrixReader, RoundedReciprocalsAndOneTriangle) {
  const std::string text = ",A,B,C\nA,1,3,0.2\nB,0.33,1,7\nC,5,0.14,1\n";
  MatrixOptions wide;
  wide.tolerance = 0.05;
  Comparisons read;
  choice::readMatrix(parseCsv(text, "m.csv"), "m.csv", read.judge("m.csv"), read, wide);
  ASSERT_EQ(read.judgments.size(), 3u);
  const double expected[] = {std::sqrt(3 / 0.33), std::sqrt(0.2 / 5), std::sqrt(7 / 0.14)};
  for (int k = 0; k < 3; ++k) {
    const auto& j = read.judgments[k];
    EXPECT_NEAR(j.numerator / j.denominator, expected[k], 1e-14 * expected[k]) << k;
  }
  // At the default tolerance the same file is refused.
  EXPECT_THROW(matrix(text), choice::ImportError);

  // Above the diagonal only: the 'x' and the -1 below it are not read.
  const std::string halves = ",A,B,C\nA,1,3,1/5\nB,x,1,7\nC,9,-1,1\n";
  MatrixOptions upper;
  upper.triangle = Triangle::kUpper;
  Comparisons above;
  choice::readMatrix(parseCsv(halves, "m.csv"), "m.csv", above.judge("m.csv"), above, upper);
  EXPECT_EQ(seen(above),
            (std::vector<Seen>{
                {"m.csv", "A", "B", 3, 1}, {"m.csv", "A", "C", 1, 5}, {"m.csv", "B", "C", 7, 1}}));
  MatrixOptions lower;
  lower.triangle = Triangle::kLower;
  Comparisons below;
  choice::readMatrix(parseCsv(",A,B,C\nA,1,x,-1\nB,1/3,1,\nC,5,2,1\n", "m.csv"), "m.csv",
                     below.judge("m.csv"), below, lower);
  // B2 = 1/3 says B is a third of A: A:B = 3:1.
  EXPECT_EQ(seen(below),
            (std::vector<Seen>{
                {"m.csv", "A", "B", 3, 1}, {"m.csv", "A", "C", 1, 5}, {"m.csv", "B", "C", 1, 2}}));
  // The other triangle is still parsed when both are read.
  EXPECT_THROW(matrix(halves), choice::ImportError);
}

// A pair keeps the direction in which its row gives it: B,A,1/2 stays B to A and is not turned
// round as in a matrix. Two values form one ratio, so 30,10 stays 30 over 10, while 1/2 and 2 give
// 1 over 2 times 2, that is 1 over 4.
TEST(TableReader, ValidTables) {
  static const struct {
    const char* text;
    // Names appear in the order of their first use in a row that has a value. In the last case B
    // and D occur only in rows without one, so just A and C are entered.
    std::vector<std::string> names;
    std::vector<Seen> judgments;
  } cases[] = {
      {"A,B,2\nB,C,1/3\n", {"A", "B", "C"}, {{"t.csv", "A", "B", 2, 1}, {"t.csv", "B", "C", 1, 3}}},
      {"a,b,ratio\nA,B,2\n", {"A", "B"}, {{"t.csv", "A", "B", 2, 1}}},
      {"a,b,value_a,value_b\nA,B,30,10\nC,A,1/2,2\n",
       {"A", "B", "C"},
       {{"t.csv", "A", "B", 30, 10}, {"t.csv", "C", "A", 1, 4}}},
      {"A,B,3,4\n", {"A", "B"}, {{"t.csv", "A", "B", 3, 4}}},
      // The judge column anywhere, named in any case; repeated pairs kept.
      {"a,b,Judge,ratio\nA,B,ann,2\nA,B,bob,3\nB,A,ann,1/2\n",
       {"A", "B"},
       {{"ann", "A", "B", 2, 1}, {"bob", "A", "B", 3, 1}, {"ann", "B", "A", 1, 2}}},
      {" judge ;a;b;ratio\nann;A;B;1,5\n", {"A", "B"}, {{"ann", "A", "B", 1.5, 1}}},
      // Rows without a value compare nothing; blank rows are skipped.
      {"A,B,\nC,D,NA\n,,\nA,C,2\n", {"A", "C"}, {{"t.csv", "A", "C", 2, 1}}},
  };
  for (const auto& c : cases) {
    Comparisons read;
    try {
      read = table(c.text);
    } catch (const choice::ImportError& e) {
      ADD_FAILURE() << c.text << "\n" << e.what();
      continue;
    }
    EXPECT_EQ(read.names.names(), c.names) << c.text;
    EXPECT_EQ(seen(read), c.judgments) << c.text;
  }
}

// A judge column under a header of its own, and names that are numbers
// (what a matrix read as a table gives) taken with one warning per file.
TEST(TableReader, JudgeColumnAndNumberNames) {
  choice::TableOptions expert;
  expert.judgeColumn = "expert";
  Comparisons read;
  choice::readTable(parseCsv("a,b,ratio, Expert \nA,B,2,ann\nB,C,3,bob\n", "t.csv"), "t.csv",
                    "t.csv", expert, read);
  EXPECT_EQ(seen(read), (std::vector<Seen>{{"ann", "A", "B", 2, 1}, {"bob", "B", "C", 3, 1}}));
  EXPECT_TRUE(read.warnings.empty());

  Comparisons none;
  try {
    choice::readTable(parseCsv("a,b,ratio\nA,B,2\n", "t.csv"), "t.csv", "t.csv", expert, none);
    ADD_FAILURE() << "accepted without the judge column";
  } catch (const choice::ImportError& e) {
    EXPECT_STREQ(e.what(),
                 "t.csv, row 1: no column of the first row is headed 'expert' "
                 "(--judge-column)");
  }

  const Comparisons numbers = table(",Cost,Quality,Delivery\nCosts,1,3,5\nQuality,1/3,1,3\n");
  EXPECT_EQ(numbers.warnings,
            (std::vector<std::string>{
                "t.csv, row 2, column 2 (B2): the alternative '1' is named by a number; a matrix "
                "whose rows are not named as its columns reads like this as a table (check the "
                "names, or read the file with --matrix)"}));
}

TEST(TableReader, FaultsNameTheirPlace) {
  static const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"", "t.csv: the file holds no comparisons (it is empty)"},
      {"A,B\n",
       "t.csv, row 1: a table row holds a, b and a ratio (a,b,ratio) or a, b and their values "
       "(a,b,value_a,value_b), besides a column headed 'judge'; this row has 2 fields (a matrix "
       "names the same alternatives along its first row and its first column; --matrix reads "
       "the file as a matrix)"},
      {"A,B,2\nB,C\n", "t.csv, row 2, column 3 (C2): the row has 2 fields, the first row 3"},
      {"A,B,2\nB,C,x\n",
       "t.csv, row 2, column 3 (C2): 'x' is not a number: column 3 is read as the ratio (a ratio "
       "is a decimal such as 0.25 or a fraction such as 1/3); a column of judges headed other "
       "than 'judge' is named with --judge-column NAME"},
      // A judge column under another header.
      {"Expert,a,b,ratio\nann,A,B,2\n",
       "t.csv, row 2, column 3 (C2): 'B' is not a number: column 3 ('b') is read as value_a (a "
       "ratio is a decimal such as 0.25 or a fraction such as 1/3); a column of judges headed "
       "other than 'judge' is named with --judge-column NAME"},
      {"A,B,0\n",
       "t.csv, row 1, column 3 (C1): '0' is not a positive number (a ratio says how many times "
       "one alternative is worth the other)"},
      {"A,B,3,\n",
       "t.csv, row 1, column 4 (D1): the value is blank while the row's other value "
       "is given"},
      {"A,A,2\n", "t.csv, row 1, column 2 (B1): the row compares 'A' with itself"},
      {"judge,a,b,ratio\n,A,B,2\n", "t.csv, row 2, column 1 (A2): the judge is blank"},
      {"A,,2\n", "t.csv, row 1, column 2 (B1): an alternative's name is empty"},
      {"A,B,1/1e300,1e300\n",
       "t.csv, row 1, column 4 (D1): the values of the row are out of range together"},
  };
  for (const auto& c : cases) {
    try {
      table(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const choice::ImportError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.text;
    }
  }
}

}  // namespace
}  // namespace choice
