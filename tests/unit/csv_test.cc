// CSV reader: records and fields of valid texts, the exact message of each
// fault, and hostile inputs that must end in a message, not in a crash.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "import/csv.h"
#include "import/import_error.h"

// Inside namespace choice, so that the library's names are found unqualified
// whether they are declared in it or at global scope.
namespace choice {
namespace {

using choice::CsvTable;
using choice::ImportError;
using choice::parseCsv;
using Records = std::vector<std::vector<std::string>>;

Records fields(const CsvTable& table) {
  Records out;
  for (const auto& record : table.records) out.push_back(record.fields);
  return out;
}

TEST(Csv, ValidTextsGiveTheirRecords) {
  static const struct {
    std::string text;
    Records records;
    std::vector<std::size_t> rows;
    char separator;
  } cases[] = {
      {"", {}, {}, ','},
      {"a", {{"a"}}, {1}, ','},
      {"a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}, {1, 2}, ','},
      {"a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}, {1, 2}, ','},       // CR LF
      {"a,b\r1,2", {{"a", "b"}, {"1", "2"}}, {1, 2}, ','},             // CR alone
      {"a,b\n\n1,2", {{"a", "b"}, {""}, {"1", "2"}}, {1, 2, 3}, ','},  // empty rows count
      {",\n", {{"", ""}}, {1}, ','},
      {"a,", {{"a", ""}}, {1}, ','},
      // Quotes: separators, line ends and doubled quotes inside.
      {"\"A, Inc.\",\"say \"\"hi\"\"\"\n", {{"A, Inc.", "say \"hi\""}}, {1}, ','},
      {"\"two\nlines\",x\ny", {{"two\nlines", "x"}, {"y"}}, {1, 2}, ','},
      {"\"\"", {{""}}, {1}, ','},
      // Blanks around a quoted field go, inside an unquoted one they stay.
      {"  \"a\"  , b ", {{"a", " b "}}, {1}, ','},
      // A quote inside an unquoted field is an ordinary character.
      {"5\" disk,x", {{"5\" disk", "x"}}, {1}, ','},
      // Byte order mark.
      {"\xEF\xBB\xBF"
       "a,b",
       {{"a", "b"}},
       {1},
       ','},
      // ';' where the first row has more of them than commas: then the
      // comma is an ordinary character (a decimal comma).
      {";A;B\nA;1;0,5", {{"", "A", "B"}, {"A", "1", "0,5"}}, {1, 2}, ';'},
      {"A;B;0,5", {{"A", "B", "0,5"}}, {1}, ';'},
      {"\"x;y\",a,b", {{"x;y", "a", "b"}}, {1}, ','},  // quoted ';' do not count
      // NUL bytes are ordinary characters.
      {std::string("a\0b,c", 5), {{std::string("a\0b", 3), "c"}}, {1}, ','},
  };
  for (const auto& c : cases) {
    const CsvTable table = parseCsv(c.text, "t.csv");
    EXPECT_EQ(fields(table), c.records) << c.text;
    EXPECT_EQ(table.separator, c.separator) << c.text;
    std::vector<std::size_t> rows;
    for (const auto& record : table.records) rows.push_back(record.row);
    EXPECT_EQ(rows, c.rows) << c.text;
  }
}

TEST(Csv, FaultsGiveTheirPlaceAndMessage) {
  static const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"a,\"open", "t.csv, row 1, column 2 (B1): the quoted field that begins here is not closed"},
      {"a\nb,c,\"x\"\"",
       "t.csv, row 2, column 3 (C2): the quoted field that begins here is not closed"},
      {"\"a\"b,c",
       "t.csv, row 1, column 1 (A1): text after the closing quote of a quoted field (a quote "
       "inside a quoted field is written twice: \"\")"},
      {"\xFF\xFE"
       "a\0,\0",
       "t.csv: the file is in UTF-16 (it begins with a UTF-16 byte order "
       "mark); save it as CSV in UTF-8"},
  };
  for (const auto& c : cases) {
    try {
      parseCsv(c.text, "t.csv");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ImportError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.text;
    }
  }
}

TEST(Csv, LimitsOnColumnsAndFields) {
  choice::CsvLimits limits;
  limits.maxColumns = 3;
  limits.maxFields = 5;
  EXPECT_EQ(parseCsv("a,b,c\nd,e", "t.csv", limits).records.size(), 2u);
  try {
    parseCsv("a,b,c,d", "t.csv", limits);
    ADD_FAILURE() << "four columns accepted";
  } catch (const ImportError& e) {
    EXPECT_STREQ(e.what(), "t.csv, row 1, column 4 (D1): more than 3 columns in a row");
  }
  try {
    parseCsv("a,b,c\nd,e,f", "t.csv", limits);
    ADD_FAILURE() << "six fields accepted";
  } catch (const ImportError& e) {
    EXPECT_STREQ(e.what(), "t.csv, row 2, column 3 (C2): more than 5 fields in the file");
  }
}

// Inputs a fuzzer would try: each ends in records or in a message.
TEST(Csv, HostileInputsEndInRecordsOrAMessage) {
  const std::string millionCommas(1000000, ',');
  const std::string hugeField(5000000, 'x');
  const std::string manyLines(200000, '\n');
  try {
    parseCsv(millionCommas, "t.csv");
    ADD_FAILURE() << "a million columns accepted";
  } catch (const ImportError& e) {
    EXPECT_STREQ(e.what(), "t.csv, row 1, column 10001 (NTQ1): more than 10000 columns in a row");
  }
  const CsvTable huge = parseCsv(hugeField + "," + hugeField, "t.csv");
  ASSERT_EQ(huge.records.size(), 1u);
  EXPECT_EQ(huge.records[0].fields[1].size(), hugeField.size());
  // An odd number of quotes: the last quoted field never closes.
  EXPECT_THROW(parseCsv(std::string(100001, '"'), "t.csv"), ImportError);
  EXPECT_EQ(parseCsv(manyLines, "t.csv").records.size(), manyLines.size());
}

// Every field quoted, quotes doubled, records ended by a line feed.
std::string writeCsv(const CsvTable& table) {
  std::string out;
  for (const auto& record : table.records) {
    for (std::size_t k = 0; k < record.fields.size(); ++k) {
      if (k > 0) out += table.separator;
      out += '"';
      for (char c : record.fields[k]) out += c == '"' ? std::string("\"\"") : std::string(1, c);
      out += '"';
    }
    out += '\n';
  }
  return out;
}

// Random texts of the characters that matter: whatever the reader makes of
// one, writing its records back in the plainest form and reading that again
// gives the same records; and a text it refuses gets a message that names
// the file.
TEST(Csv, RandomTextsReadBackTheirRecords) {
  const std::string alphabet = std::string("a ,;\"\n\r\t", 8) + std::string(1, '\0');
  std::mt19937 rng(7);
  int read = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int length = static_cast<int>(rng() % 40);
    for (int k = 0; k < length; ++k) text += alphabet[rng() % alphabet.size()];
    CsvTable table;
    try {
      table = parseCsv(text, "t.csv");
    } catch (const ImportError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("t.csv", 0), 0u) << text;
      continue;
    }
    ++read;
    // The separator is found in the first record: one of a single field
    // says nothing, and the text is then read with ','.
    if (table.separator == ';' && table.records[0].fields.size() < 2) continue;
    const CsvTable again = parseCsv(writeCsv(table), "t.csv");
    EXPECT_EQ(fields(again), fields(table)) << text;
    EXPECT_EQ(again.separator, table.separator) << text;
  }
  // Most random texts are readable; the check above is not vacuous.
  EXPECT_GT(read, 1000);
}

TEST(Csv, CellNames) {
  static const struct {
    std::size_t row;
    std::size_t column;
    const char* name;
  } cases[] = {{1, 1, "A1"},   {3, 2, "B3"},    {9, 26, "Z9"},    {1, 27, "AA1"}, {2, 52, "AZ2"},
               {2, 53, "BA2"}, {1, 702, "ZZ1"}, {1, 703, "AAA1"}, {0, 3, ""},     {3, 0, ""}};
  for (const auto& c : cases)
    EXPECT_EQ(choice::cellName(c.row, c.column), c.name) << c.row << "," << c.column;
}

}  // namespace
}  // namespace choice
