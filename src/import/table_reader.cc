// Tables of comparisons: header, layout, rows.
#include "import/table_reader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "import/cell_number.h"
#include "import/import_error.h"

namespace choice {

namespace {

// Only A to Z change, whatever the locale; bytes of 0x80 and above pass through, so letters beyond
// ASCII must match exactly.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The sizes are compared after trimming and before the loop, which keeps the index valid in both
// views: " Judge " matches "judge", "judges" does not.
bool isJudgeHeader(std::string_view field, std::string_view header) {
  const std::string_view text = trimBlanks(field);
  const std::string_view wanted = trimBlanks(header);
  if (text.size() != wanted.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (lower(text[i]) != lower(wanted[i])) return false;
  return true;
}

// The first index is the number of columns besides the judge minus 3, the second the position
// among the value columns. With one value column only "the ratio" is reached; the empty string
// fills the row.
const char* const kValueRoles[2][2] = {{"the ratio", ""}, {"value_a", "value_b"}};

// False for infinity, NaN, zero, negative numbers and subnormals, the last having already lost
// precision.
bool isNormal(double x) { return std::isfinite(x) && x >= DBL_MIN; }

}  // namespace

void readTable(const CsvTable& csv, const std::string& file, const std::string& fileJudge,
               bool detected, Comparisons& out) {
  // judgeColumn stays empty here, so a column headed "judge" is used when present and not
  // required.
  TableOptions options;
  options.detected = detected;
  readTable(csv, file, fileJudge, options, out);
}

// The first row fixes the layout (judge column, roles of the others, number of fields), and each
// later row is held to it. Judgments go into out as rows are read, so when a row throws, those of
// the rows before it stay there.
void readTable(const CsvTable& csv, const std::string& file, const std::string& fileJudge,
               const TableOptions& options, Comparisons& out) {
  const bool detected = options.detected;
  const std::string judgeHeader = options.judgeColumn.empty() ? "judge" : options.judgeColumn;
  const std::vector<const CsvRecord*> rows = filledRecords(csv);
  if (rows.empty())
    throw ImportError(CellPlace{file, 0, 0}, "the file holds no comparisons (it is empty)");
  // Where ';' separates the fields, a comma is free to be the decimal sign.
  const bool decimalComma = csv.separator == ';';
  const CsvRecord& first = *rows[0];

  // The judge column, found by its header; the other columns in order.
  std::size_t judgeColumn = first.fields.size();
  for (std::size_t k = 0; k < first.fields.size(); ++k)
    if (isJudgeHeader(first.fields[k], judgeHeader)) judgeColumn = k;
  if (!options.judgeColumn.empty() && judgeColumn == first.fields.size())
    throw ImportError(CellPlace{file, first.row, 0}, "no column of the first row is headed " +
                                                         quoteText(options.judgeColumn) +
                                                         " (--judge-column)");
  // Maps roles to field positions: entries 0 and 1 are the alternatives, the rest the values. For
  // a,b,judge,ratio it holds 0, 1, 3, so the code below never has to step around the judge.
  std::vector<std::size_t> columns;
  for (std::size_t k = 0; k < first.fields.size(); ++k)
    if (k != judgeColumn) columns.push_back(k);
  if (columns.size() != 3 && columns.size() != 4) {
    std::string detail =
        "a table row holds a, b and a ratio (a,b,ratio) or a, b and their "
        "values (a,b,value_a,value_b), besides a column headed " +
        quoteText(judgeHeader) + "; this row has " + std::to_string(first.fields.size()) +
        " fields";
    if (detected)
      detail +=
          " (a matrix names the same alternatives along its first row and its first "
          "column; --matrix reads the file as a matrix)";
    throw ImportError(CellPlace{file, first.row, 0}, detail);
  }
  // Without a judge column, a single value field that is blank or a number makes the first row
  // data: "a,b,ratio" is a header, "A,B,2" and "A,B," are not.
  bool header = judgeColumn < first.fields.size();
  if (!header) {
    header = true;
    for (std::size_t k = 2; k < columns.size(); ++k)
      if (parseCellNumber(first.fields[columns[k]], decimalComma).kind !=
          CellNumber::Kind::kNotANumber)
        header = false;
  }

  bool warnedNumber = false;  // once per file: one is enough to look
  for (std::size_t r = header ? 1 : 0; r < rows.size(); ++r) {
    const CsvRecord& row = *rows[r];
    // The place is the first field missing or the first one too many.
    if (row.fields.size() != first.fields.size())
      throw ImportError(
          CellPlace{file, row.row, std::min(row.fields.size(), first.fields.size()) + 1},
          "the row has " + std::to_string(row.fields.size()) + " fields, the first row " +
              std::to_string(first.fields.size()));
    // Turns a field index counted from 0 into a column counted from 1; column 0 is used above
    // where the message concerns no single column.
    auto place = [&](std::size_t k) { return CellPlace{file, row.row, k + 1}; };

    std::vector<CellNumber> values;
    bool blank = true;
    for (std::size_t k = 2; k < columns.size(); ++k) {
      const std::string& cell = row.fields[columns[k]];
      if (parseCellNumber(cell, decimalComma).kind == CellNumber::Kind::kNotANumber) {
        // Most often a column of judges under another header, or the
        // columns of a matrix: say which column was read as what.
        const std::size_t column = columns[k];
        std::string detail =
            quoteText(trimBlanks(cell)) + " is not a number: column " + std::to_string(column + 1);
        if (header) detail += " (" + quoteText(trimBlanks(first.fields[column])) + ")";
        detail += std::string(" is read as ") + kValueRoles[columns.size() - 3][k - 2] +
                  " (a ratio is a decimal such as 0.25 or a fraction such as 1/3); a column "
                  "of judges headed other than 'judge' is named with --judge-column NAME";
        throw ImportError(place(column), detail);
      }
      values.push_back(readCellNumber(cell, decimalComma, place(columns[k])));
      if (values.back().kind != CellNumber::Kind::kBlank) blank = false;
    }
    // Skipped before the judge and the names are looked at, so such a row adds no alternative and
    // may leave its judge blank.
    if (blank) continue;
    // At least one value is given by now, so a blank can turn up only in a row with two values.
    for (std::size_t k = 0; k < values.size(); ++k)
      if (values[k].kind == CellNumber::Kind::kBlank)
        throw ImportError(place(columns[k + 2]),
                          "the value is blank while the row's other value is given");

    std::string judgeLabel = fileJudge;
    if (judgeColumn < row.fields.size()) {
      judgeLabel = std::string(trimBlanks(row.fields[judgeColumn]));
      if (judgeLabel.empty()) throw ImportError(place(judgeColumn), "the judge is blank");
    }
    // Blank names are passed over here and go on to names.add below like the others.
    for (std::size_t k = 0; k < 2 && !warnedNumber; ++k) {
      const std::string_view name = trimBlanks(row.fields[columns[k]]);
      const CellNumber::Kind kind = parseCellNumber(name, decimalComma).kind;
      if (kind == CellNumber::Kind::kBlank || kind == CellNumber::Kind::kNotANumber) continue;
      warnedNumber = true;
      out.warnings.push_back(describePlace(place(columns[k])) + ": the alternative " +
                             quoteText(name) +
                             " is named by a number; a matrix whose rows are not named as its "
                             "columns reads like this as a table (check the names, or read the "
                             "file with --matrix)");
    }
    Judgment judgment;
    judgment.judge = out.judge(judgeLabel);
    judgment.first = out.names.add(row.fields[columns[0]], place(columns[0]));
    judgment.second = out.names.add(row.fields[columns[1]], place(columns[1]));
    // The indices are compared, not the texts, so two spellings that names.add gives the same
    // index are refused too.
    if (judgment.first == judgment.second)
      throw ImportError(
          place(columns[1]),
          "the row compares " + quoteText(out.names.names()[judgment.first]) + " with itself");
    if (values.size() == 1) {
      judgment.numerator = values[0].numerator;
      judgment.denominator = values[0].denominator;
    } else {
      // a : b = (p/q) : (r/s); whole numbers (the usual case) stay as given.
      judgment.numerator = values[0].numerator * values[1].denominator;
      judgment.denominator = values[0].denominator * values[1].numerator;
      // Factors that are fine alone can leave the range once multiplied: 1e200 times 1e200 is
      // infinite, 1e-200 times 1e-200 becomes 0. Two values imply four columns, so columns[3]
      // exists.
      if (!isNormal(judgment.numerator) || !isNormal(judgment.denominator))
        throw ImportError(place(columns[3]), "the values of the row are out of range together");
    }
    out.judgments.push_back(judgment);
  }
}

}  // namespace choice
