// Form detection: the names of the first row against those of the first
// column.
#include "import/form.h"

#include <map>
#include <set>
#include <vector>

#include "import/cell_number.h"
#include "import/comparisons.h"
#include "import/import_error.h"
#include "import/matrix_reader.h"

namespace choice {

void dropEmptyLastColumns(CsvTable& csv) {
  const std::vector<const CsvRecord*> filled = filledRecords(csv);
  if (filled.empty()) return;
  std::size_t width = 0;
  for (const CsvRecord* record : filled) width = std::max(width, record->fields.size());
  // Each column from the right that is blank in every filled record goes.
  auto blankColumn = [&](std::size_t k) {
    for (const CsvRecord* record : filled)
      if (k < record->fields.size() && !trimBlanks(record->fields[k]).empty()) return false;
    return true;
  };
  std::size_t keep = width;
  while (keep > 1 && blankColumn(keep - 1)) --keep;
  if (keep == width) return;
  for (CsvRecord& record : csv.records)
    if (record.fields.size() > keep) record.fields.resize(keep);
}

InputForm detectForm(const CsvTable& csv, const std::string& file) {
  if (looksLikeMatrix(csv)) return InputForm::kMatrix;
  const std::vector<const CsvRecord*> rows = filledRecords(csv);
  if (rows.empty()) return InputForm::kTable;
  const std::vector<std::string> columns = matrixColumnNames(csv);
  const std::vector<std::string> rowNames = matrixRowNames(csv);

  // Meant as a matrix: the corner cell is blank (a table's first cell is a
  // name or a header), or two names of the first row reappear in the first
  // column (a table's first row holds at most two names besides its
  // first, and its first column lists first alternatives).
  const std::set<std::string> columnSet(columns.begin(), columns.end());
  const std::set<std::string> rowSet(rowNames.begin(), rowNames.end());
  std::size_t shared = 0;
  for (const std::string& name : columnSet)
    if (!name.empty() && rowSet.count(name) > 0) ++shared;
  const bool blankCorner = trimBlanks(rows[0]->fields[0]).empty();
  if (!blankCorner && shared < 2) return InputForm::kTable;

  // What breaks the matrix, at most a few places.
  std::vector<std::string> faults;
  std::map<std::string, std::size_t> rowOf;
  for (std::size_t k = 0; k < rowNames.size(); ++k) {
    const std::string place =
        "row " + std::to_string(rows[k + 1]->row) + " (" + quoteText(rowNames[k]) + ")";
    if (rowNames[k].empty()) {
      faults.push_back("row " + std::to_string(rows[k + 1]->row) +
                       " has no name in the first column");
    } else if (columnSet.count(rowNames[k]) == 0) {
      faults.push_back(place + " names no column");
    } else if (!rowOf.emplace(rowNames[k], rows[k + 1]->row).second) {
      faults.push_back(place + " repeats row " + std::to_string(rowOf[rowNames[k]]));
    }
  }
  for (std::size_t k = 0; k < columns.size(); ++k) {
    // A blank name above cells: often a spreadsheet's last column, not
    // empty after all.
    if (columns[k].empty())
      faults.push_back("column " + std::to_string(k + 2) +
                       " has no name in the first row but is not empty");
    else if (rowSet.count(columns[k]) == 0)
      faults.push_back("column " + std::to_string(k + 2) + " (" + quoteText(columns[k]) +
                       ") has no row");
  }
  std::string list;
  constexpr std::size_t kShown = 5;
  for (std::size_t k = 0; k < faults.size() && k < kShown; ++k)
    list += (k == 0 ? "" : ", ") + faults[k];
  if (faults.size() > kShown) list += " and " + std::to_string(faults.size() - kShown) + " more";
  throw ImportError(CellPlace{file, 0, 0},
                    std::string("the file is neither a matrix nor a table: ") +
                        (blankCorner ? "its first cell is blank" : "its first row names rows") +
                        " as in a matrix, but the first row and the first column do not name "
                        "the same alternatives (" +
                        list +
                        "); correct the names, or say how to read the file with --matrix or "
                        "--table");
}

}  // namespace choice
