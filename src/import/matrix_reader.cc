// Comparison matrices: shape, names, cells, reciprocity.
#include "import/matrix_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "import/cell_number.h"
#include "import/import_error.h"

namespace choice {

namespace {

// A record with fewer than k + 1 fields yields an empty string instead of reading past its end, so
// a short row looks the same as a blank field to the callers.
std::string trimmedField(const CsvRecord& record, std::size_t k) {
  return k < record.fields.size() ? std::string(trimBlanks(record.fields[k])) : std::string();
}

// Six significant digits are enough for the messages, and the longest such text, like
// -1.23457e-308, fits the buffer with room to spare.
std::string number(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", x);
  return text;
}

}  // namespace

std::vector<std::string> matrixColumnNames(const CsvTable& csv) {
  const std::vector<const CsvRecord*> rows = filledRecords(csv);
  std::vector<std::string> names;
  if (rows.empty()) return names;
  // Counting starts at 1 to skip the corner cell. Blank names are kept, so entry k - 1 still
  // belongs to field k.
  for (std::size_t k = 1; k < rows[0]->fields.size(); ++k)
    names.push_back(trimmedField(*rows[0], k));
  return names;
}

std::vector<std::string> matrixRowNames(const CsvTable& csv) {
  const std::vector<const CsvRecord*> rows = filledRecords(csv);
  std::vector<std::string> names;
  for (std::size_t k = 1; k < rows.size(); ++k) names.push_back(trimmedField(*rows[k], 0));
  return names;
}

// Compares the two name lists as sorted copies, so order does not matter but repetitions do. A
// name given twice on both sides still passes here, and so does a blank one; readMatrix then
// refuses it with its place. The cells themselves are not looked at.
bool looksLikeMatrix(const CsvTable& csv) {
  std::vector<std::string> columns = matrixColumnNames(csv);
  std::vector<std::string> rows = matrixRowNames(csv);
  if (columns.empty() || rows.size() != columns.size()) return false;
  std::sort(columns.begin(), columns.end());
  std::sort(rows.begin(), rows.end());
  return columns == rows;
}

// Works in stages: header names, row shapes, alternatives, cells, then pairs. Nothing is added to
// out until the shape is known to be good, but a bad cell or pair throws after the names, and
// perhaps some judgments, have been added, so out is not restored on failure.
void readMatrix(const CsvTable& csv, const std::string& file, int judge, Comparisons& out,
                const MatrixOptions& options) {
  const std::vector<const CsvRecord*> rows = filledRecords(csv);
  if (rows.empty())
    throw ImportError(CellPlace{file, 0, 0}, "the file holds no matrix (it is empty)");
  const CsvRecord& header = *rows[0];
  // A record that counts as filled has at least one field, so this unsigned subtraction does not
  // wrap; a lone corner cell gives 0.
  const std::size_t n = header.fields.size() - 1;
  if (n == 0)
    throw ImportError(CellPlace{file, header.row, 0},
                      "the matrix names no alternatives (its first row holds one field)");

  // Names, checked against each other before the name table merges equal ones.
  std::map<std::string, std::size_t> columnOf;
  for (std::size_t k = 1; k <= n; ++k) {
    const std::string name = trimmedField(header, k);
    const CellPlace place{file, header.row, k + 1};
    if (name.empty()) throw ImportError(place, "the column has no name");
    // The value is the column as counted in the file, from 1 with the corner included: the first
    // alternative is in column 2. The message and the slot computed for each row both rely on
    // this.
    const auto [at, fresh] = columnOf.emplace(name, k + 1);
    if (!fresh)
      throw ImportError(place, "the name " + quoteText(name) + " is given twice (also in column " +
                                   std::to_string(at->second) + ")");
  }

  // Shape: one row per name, each as long as the first. Rows are matched
  // to columns by name, so a matrix whose rows were sorted apart from its
  // columns reads as it was meant: rowOf[j] is the record of column j + 2.
  std::vector<const CsvRecord*> rowOf(n, nullptr);
  for (std::size_t k = 1; k < rows.size(); ++k) {
    const CsvRecord& row = *rows[k];
    if (k > n)
      throw ImportError(CellPlace{file, row.row, 0},
                        "the matrix has more rows than its first row names alternatives (" +
                            std::to_string(n) + ")");
    // The place is the first field missing or the first one too many.
    if (row.fields.size() != n + 1)
      throw ImportError(CellPlace{file, row.row, std::min(row.fields.size(), n + 1) + 1},
                        "the row has " + std::to_string(row.fields.size()) +
                            " fields, the first row " + std::to_string(n + 1));
    const std::string name = trimmedField(row, 0);
    const auto column = columnOf.find(name);
    if (column == columnOf.end())
      throw ImportError(CellPlace{file, row.row, 1},
                        "the row is named " + quoteText(name) +
                            ", which no column of the first row is (a matrix names the same "
                            "alternatives along its first row and its first column; --table "
                            "reads the file as a table)");
    // A reference to the pointer, so that the assignment below fills rowOf itself. The first
    // alternative's column 2 becomes slot 0.
    const CsvRecord*& slot = rowOf[column->second - 2];
    if (slot != nullptr)
      throw ImportError(CellPlace{file, row.row, 1}, "the row of " + quoteText(name) +
                                                         " is given twice (also in row " +
                                                         std::to_string(slot->row) + ")");
    slot = &row;
  }
  // Extra, unknown and repeated rows are refused by now, so an empty slot can only mean too few
  // rows. No row exists to point at, hence the place with zeros.
  for (std::size_t k = 0; k < n; ++k) {
    if (rowOf[k] == nullptr)
      throw ImportError(CellPlace{file, 0, 0},
                        "the row of " + quoteText(trimmedField(header, k + 1)) +
                            " is missing (a matrix has a row for every alternative of its first "
                            "row)");
  }

  // Maps a position in this matrix to the number in the name table shared by all inputs. If an
  // earlier file listed A, B and this one lists B, A, the entries are 1, 0, so i < j says nothing
  // about the order of the numbers.
  std::vector<int> alternative(n);
  for (std::size_t k = 0; k < n; ++k)
    alternative[k] = out.names.add(header.fields[k + 1], CellPlace{file, header.row, k + 2});

  // Cells: cell[i][j] is field j + 1 of the row of column i + 2. The
  // triangle not read is not parsed either: whatever it holds is ignored.
  const bool decimalComma = csv.separator == ';';
  // Takes the row number from the record, so an error points at where the row stands in the file
  // even when the rows are in another order than the columns.
  auto place = [&](std::size_t i, std::size_t j) { return CellPlace{file, rowOf[i]->row, j + 2}; };
  // i and j are both positions in the header's order, so "above the diagonal" is meant after the
  // rows are matched by name, not as the file lays them out. The diagonal is read in every mode
  // and thus still checked.
  auto wanted = [&](std::size_t i, std::size_t j) {
    if (i == j) return true;
    if (options.triangle == Triangle::kUpper) return i < j;
    if (options.triangle == Triangle::kLower) return i > j;
    return true;
  };
  // Stored row by row, a_ij at i * n + j. Cells that are not wanted keep the default CellNumber,
  // and the pair loop relies on that default not being of kind kNumber.
  std::vector<CellNumber> cells(n * n);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j)
      if (wanted(i, j))
        cells[i * n + j] = readCellNumber(rowOf[i]->fields[j + 1], decimalComma, place(i, j));

  for (std::size_t i = 0; i < n; ++i) {
    // Comparing numerator with denominator avoids a division and accepts 1 and 2/2 alike; a cell
    // that holds no number is passed over.
    const CellNumber& diagonal = cells[i * n + i];
    if (diagonal.kind == CellNumber::Kind::kNumber && diagonal.numerator != diagonal.denominator)
      throw ImportError(place(i, i), "the diagonal compares " +
                                         quoteText(out.names.names()[alternative[i]]) +
                                         " with itself: it must be 1 or blank");
  }
  // Visits only i < j, so a pair yields at most one judgment, stated as the worth of the
  // column-order earlier alternative relative to the later one.
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      const CellNumber& above = cells[i * n + j];
      const CellNumber& below = cells[j * n + i];
      const bool hasAbove = above.kind == CellNumber::Kind::kNumber;
      const bool hasBelow = below.kind == CellNumber::Kind::kNumber;
      Judgment judgment;
      judgment.judge = judge;
      judgment.first = alternative[i];
      judgment.second = alternative[j];
      if (hasAbove && hasBelow) {
        // The product in logarithms: it exists even where a_ij * a_ji
        // would leave the range of a double.
        const double logAbove = std::log(above.numerator) - std::log(above.denominator);
        // The logarithm of a_ij * a_ji, which is 0 for exact reciprocals. For 3 and 0.33 it is log
        // 0.99, about -0.01005.
        const double log = logAbove + std::log(below.numerator) - std::log(below.denominator);
        // expm1 turns the logarithm back into the product minus 1 without losing digits near 0.
        // For 3 and 0.33 that is -0.01, refused at the default 1e-3, while 3 and 0.3333 give
        // -0.0001 and pass. The negated <= also refuses a result that is not a number.
        if (!(std::fabs(std::expm1(log)) <= options.tolerance)) {
          const CellPlace other = place(j, i);
          throw ImportError(
              place(i, j),
              "this cell and " + cellName(other.row, other.column) + " are not reciprocal: " +
                  quoteText(trimBlanks(rowOf[i]->fields[j + 1])) + " times " +
                  quoteText(trimBlanks(rowOf[j]->fields[i + 1])) + " is " + number(std::exp(log)) +
                  ", not 1 (within a relative " + number(options.tolerance) +
                  "); leave one of the two blank or make them reciprocal, allow rounded "
                  "reciprocals with --tolerance REL, or read one triangle with --upper or "
                  "--lower");
        }
        // Cross-multiplied, so that no quotient is rounded first: 3/1 and 1/3 compare 3 with 3.
        if (above.numerator * below.numerator == above.denominator * below.denominator) {
          // Exact reciprocals (3 and 1/3): the cell above as written.
          judgment.numerator = above.numerator;
          judgment.denominator = above.denominator;
        } else {
          // Rounded ones (3 and 0.33): the geometric mean of a_ij and
          // 1 / a_ji, that is a_ij divided by the square root of the product.
          judgment.numerator = std::exp(logAbove - log / 2);
          // The mean is seldom a simple fraction, so it stands as a decimal over 1. For 3 and
          // 0.3333, log is about -0.0001 and the numerator 3 * exp(0.00005), about 3.00015.
          judgment.denominator = 1.0;
        }
      } else if (hasAbove) {
        judgment.numerator = above.numerator;
        judgment.denominator = above.denominator;
      } else if (hasBelow) {
        // The cell below states a_ji, so its parts are swapped to give a_ij: 1/4 below becomes
        // 4/1, with no division to round it.
        judgment.numerator = below.denominator;
        judgment.denominator = below.numerator;
      } else {
        // A pair with no number on either side adds no judgment, but both alternatives are already
        // in the name table.
        continue;
      }
      out.judgments.push_back(judgment);
    }
  }
}

}  // namespace choice
