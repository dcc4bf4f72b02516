// ImportError: why comparisons could not be imported, with the place in the
// input (file, row, column) it concerns.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace choice {

// A place in an input file. Rows are the file's records from 1 (a record is
// a line unless a quoted field spans lines), columns its fields from 1; 0
// where the place is not that precise. An empty file names no file.
struct CellPlace {
  std::string file;
  std::size_t row = 0;
  std::size_t column = 0;
};

// The spreadsheet name of a cell: row 3, column 2 is "B3", column 27 "AA".
// Empty when the row or the column is 0.
std::string cellName(std::size_t row, std::size_t column);

// "m.csv, row 3, column 2 (B3)", "m.csv, row 3", "m.csv", or "" for a place
// without a file.
std::string describePlace(const CellPlace& place);

// A name or cell text fit for a one-line message: in single quotes, bytes
// below 0x20 and 0x7F as \xNN, and cut after 60 bytes with "...". As a
// shell word, a single quote inside is written '\'' ("it's" -> 'it'\''s').
std::string quoteText(std::string_view text, bool asShellWord = false);

class ImportError : public std::runtime_error {
 public:
  ImportError(CellPlace place, const std::string& detail);
  explicit ImportError(const std::string& detail);

  const CellPlace& place() const { return place_; }
  const std::string& detail() const { return detail_; }

 private:
  CellPlace place_;
  std::string detail_;
};

}  // namespace choice
