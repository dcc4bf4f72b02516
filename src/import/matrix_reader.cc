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

std::string trimmedField(const CsvRecord& record, std::size_t k) {
  return k < record.fields.size() ? std::string(trimBlanks(record.fields[k])) : std::string();
}

std::string number(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", x);
  return text;
}

}  // namespace

bool looksLikeMatrix(const CsvTable& csv) {
  const std::vector<const CsvRecord*> rows = filledRecords(csv);
  if (rows.empty()) return false;
  const std::size_t n = rows[0]->fields.size() - 1;
  if (n == 0 || rows.size() != n + 1) return false;
  for (std::size_t k = 1; k <= n; ++k)
    if (trimmedField(*rows[0], k) != trimmedField(*rows[k], 0)) return false;
  return true;
}

void readMatrix(const CsvTable& csv, const std::string& file, int judge, Comparisons& out) {
  const std::vector<const CsvRecord*> rows = filledRecords(csv);
  if (rows.empty())
    throw ImportError(CellPlace{file, 0, 0}, "the file holds no matrix (it is empty)");
  const CsvRecord& header = *rows[0];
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
    const auto [at, fresh] = columnOf.emplace(name, k + 1);
    if (!fresh)
      throw ImportError(place, "the name " + quoteText(name) + " is given twice (also in column " +
                                   std::to_string(at->second) + ")");
  }

  // Shape: one row per name, each as long as the first, named as its column.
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
    const std::string expected = trimmedField(header, k);
    if (name != expected)
      throw ImportError(CellPlace{file, row.row, 1},
                        "the row is named " + quoteText(name) + ", but column " +
                            std::to_string(k + 1) + " is named " + quoteText(expected) +
                            " (a matrix names the alternatives in the same order along its "
                            "first row and its first column)");
  }
  if (rows.size() < n + 1)
    throw ImportError(CellPlace{file, 0, 0},
                      "the row of " + quoteText(trimmedField(header, rows.size())) +
                          " is missing (a matrix has a row for every alternative of its first "
                          "row)");

  std::vector<int> alternative(n);
  for (std::size_t k = 0; k < n; ++k)
    alternative[k] = out.names.add(header.fields[k + 1], CellPlace{file, header.row, k + 2});

  // Cells: cell[i][j] is row i + 1, field j + 1 of the non-blank records.
  const bool decimalComma = csv.separator == ';';
  auto place = [&](std::size_t i, std::size_t j) {
    return CellPlace{file, rows[i + 1]->row, j + 2};
  };
  std::vector<CellNumber> cells(n * n);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j)
      cells[i * n + j] = readCellNumber(rows[i + 1]->fields[j + 1], decimalComma, place(i, j));

  for (std::size_t i = 0; i < n; ++i) {
    const CellNumber& diagonal = cells[i * n + i];
    if (diagonal.kind == CellNumber::Kind::kNumber && diagonal.numerator != diagonal.denominator)
      throw ImportError(place(i, i), "the diagonal compares " +
                                         quoteText(out.names.names()[alternative[i]]) +
                                         " with itself: it must be 1 or blank");
  }
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      const CellNumber& above = cells[i * n + j];
      const CellNumber& below = cells[j * n + i];
      const bool hasAbove = above.kind == CellNumber::Kind::kNumber;
      const bool hasBelow = below.kind == CellNumber::Kind::kNumber;
      if (hasAbove && hasBelow) {
        // The product in logarithms: it exists even where a_ij * a_ji
        // would leave the range of a double.
        const double log = std::log(above.numerator) - std::log(above.denominator) +
                           std::log(below.numerator) - std::log(below.denominator);
        if (!(std::fabs(std::expm1(log)) <= kReciprocalTolerance)) {
          const CellPlace other = place(j, i);
          throw ImportError(
              place(i, j),
              "this cell and " + cellName(other.row, other.column) +
                  " are not reciprocal: " + quoteText(trimBlanks(rows[i + 1]->fields[j + 1])) +
                  " times " + quoteText(trimBlanks(rows[j + 1]->fields[i + 1])) + " is " +
                  number(std::exp(log)) +
                  ", not 1 (within a relative 1e-3); leave one of the "
                  "two blank or make them reciprocal");
        }
      }
      Judgment judgment;
      judgment.judge = judge;
      judgment.first = alternative[i];
      judgment.second = alternative[j];
      if (hasAbove) {
        judgment.numerator = above.numerator;
        judgment.denominator = above.denominator;
      } else if (hasBelow) {
        judgment.numerator = below.denominator;
        judgment.denominator = below.numerator;
      } else {
        continue;
      }
      out.judgments.push_back(judgment);
    }
  }
}

}  // namespace choice
