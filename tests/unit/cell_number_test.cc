// Numbers in cells: decimals, fractions, the decimal comma, blanks and NA;
// the kind of every fault and the message that names its cell.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "import/cell_number.h"
#include "import/import_error.h"

// Inside namespace choice, so that the library's names are found unqualified
// whether they are declared in it or at global scope.
namespace choice {
namespace {

using choice::CellNumber;
using choice::parseCellNumber;
using Kind = CellNumber::Kind;

// The parser reports a fault through the kind and does not throw here. Blanks and every faulty
// cell in the table keep numerator and denominator at 1, so a half-read value such as the 1 of
// "1/0" or the 2 of "2x" must not show up in the result.
TEST(CellNumber, NumbersBlanksAndFaults) {
  static const struct {
    const char* cell;
    // With true a comma is read as the decimal sign and the point still works, so "0,5" and "0.5"
    // both give 0.5. The two may not be mixed: "1,000.5" is not a number.
    bool decimalComma;
    Kind kind;
    // A fraction stays in two parts and is not divided: " 1 / 3 " gives 1 and 3, "1/0,5" gives 1
    // and 0.5. A plain number has denominator 1. Range is judged before sign, so "-1e999" is out
    // of range while "-2" is not positive.
    double numerator;
    double denominator;
  } cases[] = {
      {"", false, Kind::kBlank, 1, 1},
      {"  \t ", false, Kind::kBlank, 1, 1},
      {"NA", false, Kind::kBlank, 1, 1},
      {" na ", false, Kind::kBlank, 1, 1},
      {"2", false, Kind::kNumber, 2, 1},
      {" 0.25 ", false, Kind::kNumber, 0.25, 1},
      {"+3", false, Kind::kNumber, 3, 1},
      {".5", false, Kind::kNumber, 0.5, 1},
      {"5.", false, Kind::kNumber, 5, 1},
      {"1e-3", false, Kind::kNumber, 0.001, 1},
      {"2E+2", false, Kind::kNumber, 200, 1},
      {"1/3", false, Kind::kNumber, 1, 3},
      {" 1 / 3 ", false, Kind::kNumber, 1, 3},
      {"0.5/2", false, Kind::kNumber, 0.5, 2},
      {"0,5", true, Kind::kNumber, 0.5, 1},
      {"1/0,5", true, Kind::kNumber, 1, 0.5},
      {"0.5", true, Kind::kNumber, 0.5, 1},
      {"0,5", false, Kind::kNotANumber, 1, 1},
      {"1,000.5", true, Kind::kNotANumber, 1, 1},
      {"2x", false, Kind::kNotANumber, 1, 1},
      {"x", false, Kind::kNotANumber, 1, 1},
      {"N/A", false, Kind::kNotANumber, 1, 1},
      {"1/", false, Kind::kNotANumber, 1, 1},
      {"/3", false, Kind::kNotANumber, 1, 1},
      {"1/2/3", false, Kind::kNotANumber, 1, 1},
      {"inf", false, Kind::kNotANumber, 1, 1},
      {"nan", false, Kind::kNotANumber, 1, 1},
      {"0x10", false, Kind::kNotANumber, 1, 1},
      {"1e", false, Kind::kNotANumber, 1, 1},
      {".", false, Kind::kNotANumber, 1, 1},
      {"--1", false, Kind::kNotANumber, 1, 1},
      {"0", false, Kind::kNotPositive, 1, 1},
      {"-0", false, Kind::kNotPositive, 1, 1},
      {"-2", false, Kind::kNotPositive, 1, 1},
      {"1/0", false, Kind::kNotPositive, 1, 1},
      {"0/1", false, Kind::kNotPositive, 1, 1},
      {"1e999", false, Kind::kOutOfRange, 1, 1},
      {"1e-999", false, Kind::kOutOfRange, 1, 1},
      {"1e-310", false, Kind::kOutOfRange, 1, 1},  // below the normal doubles
      {"-1e999", false, Kind::kOutOfRange, 1, 1},
      {"1/1e-999", false, Kind::kOutOfRange, 1, 1},
      {"1.7e308", false, Kind::kNumber, 1.7e308, 1},
      {"2.3e-308", false, Kind::kNumber, 2.3e-308, 1},
  };
  for (const auto& c : cases) {
    const CellNumber n = parseCellNumber(c.cell, c.decimalComma);
    EXPECT_EQ(static_cast<int>(n.kind), static_cast<int>(c.kind)) << "'" << c.cell << "'";
    // Exact comparison, so the parser must round to the same double as the compiler's literal, for
    // example 0.001 for "1e-3".
    EXPECT_EQ(n.numerator, c.numerator) << "'" << c.cell << "'";
    EXPECT_EQ(n.denominator, c.denominator) << "'" << c.cell << "'";
  }
}

TEST(CellNumber, MessagesNameTheCell) {
  // The place is row 3, column 2, both counted from 1, which the message repeats as B3. The cell
  // is quoted without its outer blanks, and the hint about ';' is expected for a comma read with
  // decimalComma false, not for "x".
  static const struct {
    const char* cell;
    bool decimalComma;
    const char* message;
  } cases[] = {
      {"x", false,
       "m.csv, row 3, column 2 (B3): 'x' is not a number (a ratio is a decimal such as 0.25 or "
       "a fraction such as 1/3; blank or NA stands for a pair not compared)"},
      {" 0,5 ", false,
       "m.csv, row 3, column 2 (B3): '0,5' is not a number (a ratio is a decimal such as 0.25 "
       "or a fraction such as 1/3; blank or NA stands for a pair not compared); a file with the "
       "decimal comma separates its fields with ';'"},
      {"-1", true,
       "m.csv, row 3, column 2 (B3): '-1' is not a positive number (a ratio says how many times "
       "one alternative is worth the other)"},
      {"1e400", true,
       "m.csv, row 3, column 2 (B3): '1e400' is out of range (the project reader takes numbers "
       "from about 2.2e-308 to 1.8e308)"},
  };
  for (const auto& c : cases) {
    try {
      choice::readCellNumber(c.cell, c.decimalComma, choice::CellPlace{"m.csv", 3, 2});
      // Reached only when nothing was thrown; it records the failure and the loop goes on to the
      // next cell.
      ADD_FAILURE() << "accepted: " << c.cell;
    } catch (const choice::ImportError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.cell;
    }
  }
  // A blank is a pair not compared, not a fault, so it must pass without an exception just as a
  // valid fraction does.
  for (const char* cell : {"", "NA", "1/3"})
    EXPECT_NO_THROW(choice::readCellNumber(cell, false, choice::CellPlace{"m.csv", 3, 2})) << cell;
}

}  // namespace
}  // namespace choice
