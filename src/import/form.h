// The form of an input file, matrix or table, found from the file itself
// without guessing: a file is read as a matrix when its first row and its
// first column name the same alternatives, as a table when nothing about it
// looks like a matrix, and refused when it is meant as a matrix (a blank
// first cell, or names of the first row that reappear in the first column)
// but its names do not fit one.
//
//   ,Cost,Quality,Delivery      refused: 'Costs' is no column's name, and
//   Costs,1,3,5                 read as a table it would rank "1/5" first
//   Quality,1/3,1,3
//   Delivery,1/5,1/3,1
//
// Also the clean-up of what spreadsheets leave behind: a separator at the
// end of every row makes a last column that is empty throughout.
#pragma once

#include <string>

#include "import/csv.h"

namespace choice {

enum class InputForm { kDetect, kMatrix, kTable };

// Removes the last field of every record while it is blank (or missing) in
// every record that holds something, and that field is not the only one.
void dropEmptyLastColumns(CsvTable& csv);

// kMatrix or kTable for a file read without --matrix or --table. Throws
// ImportError naming the rows and columns whose names break the matrix,
// and --matrix and --table, for a file meant as a matrix that is not one.
InputForm detectForm(const CsvTable& csv, const std::string& file);

}  // namespace choice
