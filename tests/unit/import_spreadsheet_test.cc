// What spreadsheets and new users bring to the import: files meant as
// matrices whose names do not fit, empty last columns, text that is not
// UTF-8, project names from file names, and judges who write one
// alternative two ways.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/csv.h"
#include "import/encoding.h"
#include "import/form.h"
#include "import/import_error.h"
#include "import/importer.h"
#include "import/project_writer.h"
#include "import/similar_names.h"
#include "unit/project_read_back.h"

namespace choice {
namespace {

std::string messageOf(const std::vector<InputText>& inputs, const ImportRequest& request = {}) {
  try {
    importComparisons(inputs, request);
  } catch (const ImportError& e) {
    return e.what();
  }
  return "accepted";
}

TEST(ImportForm, MatricesTablesAndFilesThatFitNeither) {
  static const struct {
    const char* text;
    InputForm form;
  } fitting[] = {
      {",A,B,C\nA,1,2,3\nB,,1,2\nC,,,1\n", InputForm::kMatrix},
      {",A,B,C\nC,,,1\nA,1,2,3\nB,,1,2\n", InputForm::kMatrix},  // rows reordered
      {"x,A,B\nB,,1\nA,1,2\n", InputForm::kMatrix},
      {"a,b,ratio\nA,B,2\n", InputForm::kTable},
      {"A,B,2\nB,C,3\nC,A,1\n", InputForm::kTable},
      {"A,B,1,2\nB,C,3,4\nC,D,1,1\nD,A,2,2\n", InputForm::kTable},
      {"judge,a,b,ratio\nann,A,B,2\n", InputForm::kTable},
  };
  for (const auto& c : fitting)
    EXPECT_EQ(detectForm(parseCsv(c.text, "f.csv"), "f.csv"), c.form) << c.text;

  static const struct {
    const char* text;
    const char* breaks;
  } neither[] = {
      {",Cost,Quality,Delivery\nCosts,1,3,5\nQuality,1/3,1,3\nDelivery,1/5,1/3,1\n",
       "row 2 ('Costs') names no column, column 2 ('Cost') has no row"},
      {",A,B\nA,1,2\nB,,1\nNotes,,\n", "row 4 ('Notes') names no column"},
      {",A,B\nA,1,2\nA,,1\n", "row 3 ('A') repeats row 2, column 3 ('B') has no row"},
      // A last column with no name that holds a note; a row with no name.
      {",A,B,\nA,1,2,see note\nB,,1,\n", "column 4 has no name in the first row but is not empty"},
      {",A,B\nA,1,2\n,,1\n", "row 3 has no name in the first column, column 3 ('B') has no row"},
      // A corner that is not blank, but the first row's names are rows.
      {"x,A,B,C\nA,1,2,3\nB,,1,2\nCc,,,1\n",
       "row 4 ('Cc') names no column, column 4 ('C') has "
       "no row"},
  };
  for (const auto& c : neither) {
    try {
      detectForm(parseCsv(c.text, "f.csv"), "f.csv");
      ADD_FAILURE() << "detected: " << c.text;
    } catch (const ImportError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.breaks), std::string::npos) << message;
      EXPECT_NE(message.find("--matrix or --table"), std::string::npos) << message;
    }
  }
}

// The silent wrong import: a matrix with one row named apart once gave a
// project whose alternatives were the matrix's numbers.
TEST(ImportForm, NoFileIsReadAsTheWrongForm) {
  const std::string typo =
      ",Cost,Quality,Delivery\nCosts,1,3,5\nQuality,1/3,1,3\nDelivery,1/5,1/3,1\n";
  const std::string good =
      ",Cost,Quality,Delivery\nCost,1,3,5\nQuality,1/3,1,3\nDelivery,1/5,1/3,1\n";
  EXPECT_NE(messageOf({{"m.csv", typo}}).find("neither a matrix nor a table"), std::string::npos);
  EXPECT_NE(messageOf({{"good.csv", good}, {"m.csv", typo}}).find("m.csv: the file is neither"),
            std::string::npos);
  // Asked for as a table, it is read as one, with a warning on the names.
  ImportRequest table;
  table.form = InputForm::kTable;
  const ImportResult asTable = importComparisons({{"m.csv", typo}}, table);
  ASSERT_EQ(asTable.warnings.size(), 1u);
  EXPECT_NE(asTable.warnings[0].find("'1' is named by a number"), std::string::npos);
}

TEST(ImportForm, EmptyLastColumnsAreDropped) {
  static const struct {
    const char* text;
    std::vector<std::size_t> widths;
  } cases[] = {
      {",A,B,\nA,1,2,\nB,,1,\n", {3, 3, 3}},
      {",A,B,,\nA,1,2,,\nB,,1\n,,,,\n", {3, 3, 3, 3}},
      {"A,B,2\nB,C,\n", {3, 3}},  // a blank value is not an empty column
      {",,\n,,\n", {3, 3}},       // nothing filled: left as it is
  };
  for (const auto& c : cases) {
    CsvTable csv = parseCsv(c.text, "f.csv");
    dropEmptyLastColumns(csv);
    std::vector<std::size_t> widths;
    for (const CsvRecord& r : csv.records) widths.push_back(r.fields.size());
    EXPECT_EQ(widths, c.widths) << c.text;
  }
}

TEST(ImportEncoding, WellFormedUtf8) {
  static const struct {
    const char* text;
    std::size_t bad;
  } cases[] = {
      {"plain", std::string::npos},
      {"Qualit\xC3\xA4t", std::string::npos},
      {"\xE2\x82\xAC and \xF0\x9F\x98\x80", std::string::npos},
      {"Qualit\xE4t", 6},       // Windows-1252 / Latin-1 a-umlaut
      {"\xC3", 0},              // cut short
      {"ab\xC0\xAF", 2},        // overlong '/'
      {"\xE0\x80\xAF", 0},      // overlong, three bytes
      {"x\xED\xA0\x80", 1},     // a surrogate
      {"\xF4\x90\x80\x80", 0},  // above U+10FFFF
      {"\xF5\x80\x80\x80", 0},
      {"ok\x80", 2},  // a lone continuation byte
      {"\xE2\x82", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(firstBadUtf8(c.text), c.bad) << c.text;
}

TEST(ImportEncoding, RefusedWithThePlaceOrConverted) {
  const std::string cp1252 = "a,b,ratio\nKosten,Qualit\xE4t,3\n\x80uro,Kosten,2\n";
  EXPECT_EQ(messageOf({{"t.csv", cp1252}}),
            "t.csv, row 2, column 2 (B2): the byte 0xE4 is not UTF-8 (it follows 'Qualit'); the "
            "file is in another encoding: save it as CSV in UTF-8, or convert it with --encoding "
            "windows-1252 (Excel on Windows) or --encoding latin1");
  ImportRequest windows;
  windows.encoding = TextEncoding::kWindows1252;
  const testing_import::ReadBack back =
      testing_import::readBack(importComparisons({{"t.csv", cp1252}}, windows).project);
  ASSERT_TRUE(back.accepted) << back.message;
  EXPECT_EQ(back.names, (std::vector<std::string>{"Kosten", "Qualit\xC3\xA4t",
                                                  "\xE2\x82\xAC"
                                                  "uro"}));
  EXPECT_EQ(convertToUtf8("\xE4\x80", TextEncoding::kLatin1, "f"), "\xC3\xA4\xC2\x80");
  // 0x81 is not a character of Windows-1252.
  EXPECT_EQ(messageOf({{"t.csv", "a,b,ratio\nA,B,2\nC\x81,A,3\n"}}, windows),
            "t.csv, row 3: the byte 0x81 is not a character of windows-1252");
  TextEncoding e;
  for (const char* name : {"windows-1252", "CP1252", "latin1", "ISO-8859-1", "utf-8"})
    EXPECT_TRUE(parseTextEncoding(name, e)) << name;
  for (const char* name : {"", "ascii", "utf-16", "latin"})
    EXPECT_FALSE(parseTextEncoding(name, e));
}

// A default name never causes a refusal; the reader itself reads it back.
TEST(ImportNames, DefaultProjectNamesAreCarried) {
  static const struct {
    const char* file;
    const char* written;
  } cases[] = {
      {"ratios.csv", "Ratios"},         {"baseline.csv", "Baseline"},
      {"names.csv", "Names"},           {"database.csv", "dataBase"},
      {"a;b{c}.csv", "a_b_c_"},         {"my ratio base.csv", "my_Ratio_Base"},
      {"interfaces.csv", "Interfaces"}, {"flownorm.csv", "Flownorm"},
  };
  for (const auto& c : cases) {
    const ImportResult result = importComparisons({{c.file, "A,B,2\n"}}, {});
    const testing_import::ReadBack back = testing_import::readBack(result.project);
    ASSERT_TRUE(back.accepted) << c.file << ": " << back.message;
    EXPECT_EQ(back.projectName, c.written) << c.file;
    ASSERT_EQ(result.notes.size(), 1u) << c.file;
    EXPECT_NE(result.notes[0].find(std::string("is written ") + c.written), std::string::npos)
        << result.notes[0];
    // Listed in the project as well, as renamed alternatives are.
    const std::string stem = std::string(c.file).substr(0, std::string(c.file).size() - 4);
    EXPECT_NE(result.project.find("# Project name: " + stem + " -> " + c.written + "\n"),
              std::string::npos)
        << result.project;
  }
  // Given with --name, the same name is still refused.
  ImportRequest named;
  named.name = "ratios";
  EXPECT_NE(messageOf({{"t.csv", "A,B,2\n"}}, named).find("choose another one with --name"),
            std::string::npos);
}

TEST(ImportNames, ResemblingNames) {
  static const struct {
    const char* a;
    const char* b;
    bool resemble;
  } cases[] = {
      {"Cost", "Costs", true},
      {"Cost", "cost", true},
      {"Total cost", "total_cost", true},
      {"Delivery", "Delivry", true},
      {"Quality", "Qualitz", true},
      {"Site_14", "Site_24", false},
      {"C1", "C2", false},
      {"Option A", "Option B", false},
      {"Cost", "Price", false},
      {"Cost", "Cost", false},
      {"Car", "Cars", false},
      {"Plan 2", "Plan 21", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(namesResemble(c.a, c.b), c.resemble) << c.a << " / " << c.b;
    EXPECT_EQ(namesResemble(c.b, c.a), c.resemble) << c.b << " / " << c.a;
  }
}

TEST(ImportNames, JudgesWhoseLabelsDiffer) {
  const std::string ann =
      ",Cost,Quality,Delivery\nCost,1,3,5\nQuality,1/3,1,3\nDelivery,1/5,1/3,1\n";
  const std::string bob =
      ",Costs,Quality,Delivery\nCosts,1,2,4\nQuality,1/2,1,2\nDelivery,1/4,1/2,1\n";
  const std::string carl =
      ",Cost,Quality,Delivery\nCost,1,2,2\nQuality,1/2,1,1\nDelivery,1/2,1,1\n";
  const ImportResult result =
      importComparisons({{"ann.csv", ann}, {"bob.csv", bob}, {"carl.csv", carl}}, {});
  EXPECT_EQ(result.warnings,
            (std::vector<std::string>{
                "the alternatives 'Costs' (judge bob.csv, in bob.csv) and 'Cost' (judges "
                "ann.csv, carl.csv, in ann.csv, carl.csv) look like one written two ways; if "
                "they are one, write them alike with --rename 'Costs=Cost'"}));
  ImportRequest strict;
  strict.strict = true;
  EXPECT_NE(messageOf({{"ann.csv", ann}, {"bob.csv", bob}}, strict).find("(--strict)"),
            std::string::npos);
  // Judges who compare different subsets, and one judge who lists both.
  const std::string other = ",Cost,Price,Speed\nCost,1,3,5\nPrice,,1,3\nSpeed,,,1\n";
  EXPECT_TRUE(importComparisons({{"ann.csv", ann}, {"dan.csv", other}}, {}).warnings.empty());
  const std::string both = "judge,a,b,ratio\nann,Cost,Costs,2\nbob,Cost,Quality,3\n";
  EXPECT_TRUE(importComparisons({{"t.csv", both}}, {}).warnings.empty());
}

}  // namespace
}  // namespace choice
