// CSV cells: RFC 4180 quoting, the apostrophe before text a spreadsheet
// would run as a formula, and numbers left as they are; every cell read
// back with an RFC 4180 reader.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "base/csv_cell.h"
#include "unit/csv_read_back.h"

namespace choice {
namespace {

// In these cases a comma, a quote, CR or LF makes csvField quote the field, while an apostrophe, a
// backslash or the byte 0xFF leaves it bare. An inner quote is doubled before the outer pair goes
// round the text.
TEST(CsvCell, FieldsQuoteAsRfc4180) {
  const struct {
    std::string text;
    std::string field;
  } cases[] = {
      {"plain", "plain"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\rhere", "\"cr\rhere\""},
      {"it's \\ \xFF", "it's \\ \xFF"},
      {"", ""},
      // The program's own cells are never guarded.
      {"-0.25", "-0.25"},
      {"=x", "=x"},
  };
  for (const auto& c : cases) EXPECT_EQ(csvField(c.text), c.field) << c.text;
}

// A leading =, +, -, @, tab or CR brings the apostrophe, unless the whole text is a plain number:
// -3 stays bare, but -3 dB and -inf do not. A guarded cell is quoted even when it holds no
// separator, so =1+1 becomes "'=1+1", and quotes inside it are still doubled.
TEST(CsvCell, FormulaLikeTextGetsAnApostropheInsideQuotes) {
  const struct {
    std::string text;
    std::string cell;
  } cases[] = {
      {"=1+1", "\"'=1+1\""},
      {"+HYPERLINK(\"x\")", "\"'+HYPERLINK(\"\"x\"\")\""},
      {"@SUM(1)", "\"'@SUM(1)\""},
      {"-3 dB", "\"'-3 dB\""},
      {"-1+2", "\"'-1+2\""},
      {"\tTab", "\"'\tTab\""},
      {"\rCR", "\"'\rCR\""},
      {"=a,b", "\"'=a,b\""},
      {"-", "\"'-\""},
      {"+", "\"'+\""},
      {"-inf", "\"'-inf\""},
      {"-e5", "\"'-e5\""},
      // Numbers run nothing and stay as they are.
      {"-3", "-3"},
      {"+0.5", "+0.5"},
      {"-1e-3", "-1e-3"},
      {"-.5", "-.5"},
      {"-2.", "-2."},
      // Only the first character counts.
      {"a=1", "a=1"},
      {" =1", " =1"},
      {"'=1", "'=1"},
      {"", ""},
      {"x,\"y\"", "\"x,\"\"y\"\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(csvTextCell(c.text), c.cell) << c.text;
}

TEST(CsvCell, GuardedCellsReadBackAsOneFieldWithTheApostrophe) {
  const struct {
    std::string name;
    std::string read_back;
  } cases[] = {
      {"=1+1", "'=1+1"},
      {"+HYPERLINK(\"x\")", "'+HYPERLINK(\"x\")"},
      {"@SUM(1)", "'@SUM(1)"},
      {"-2+3", "'-2+3"},
      {"\tTab,comma", "'\tTab,comma"},
      {"\r\nbreak", "'\r\nbreak"},
      {"=\"quoted\",x", "'=\"quoted\",x"},
      {"@a\nb\"c\"d", "'@a\nb\"c\"d"},
      {"-3", "-3"},
      {"plain", "plain"},
  };
  std::string text;
  // All cells go into one text, so a quote left open in one row would swallow the rows after it.
  // The fixed 1.5 shows that a comma inside the name did not start a new field.
  for (const auto& c : cases) text += csvTextCell(c.name) + "," + csvField("1.5") + "\n";
  const auto records = readCsv(text);
  // This must stop the test on a mismatch, because the loop below uses the record index to read
  // cases.
  ASSERT_EQ(records.size(), std::size(cases)) << text;
  for (std::size_t i = 0; i < records.size(); ++i)
    EXPECT_EQ(records[i], (std::vector<std::string>{cases[i].read_back, "1.5"})) << cases[i].name;
}

// The whole text must match: an optional sign, digits with at most one point and at least one
// digit, then an optional exponent that has digits of its own. So "5." and ".5" pass, while "."
// and "1e+" fail.
TEST(CsvCell, PlainNumbers) {
  const struct {
    std::string text;
    bool number;
  } cases[] = {
      {"0", true},     {"-3", true},     {"+3", true},   {"1.5", true},    {".5", true},
      {"5.", true},    {"1e3", true},    {"1E-3", true}, {"-1e+30", true}, {"", false},
      {"-", false},    {".", false},     {"-.", false},  {"e3", false},    {"1e", false},
      {"1e+", false},  {"1.2.3", false}, {"1-2", false}, {"inf", false},   {"nan", false},
      {"0x10", false}, {" 1", false},    {"1 ", false},  {"--1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isPlainNumber(c.text), c.number) << c.text;
}

}  // namespace
}  // namespace choice
