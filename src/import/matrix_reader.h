// Comparison matrices: the usual form of the analytic hierarchy process in a
// spreadsheet. The first row and the first column name the alternatives in
// the same order (the corner cell is ignored); cell (i, j) says how many
// times alternative i is worth alternative j. Blank or NA cells are pairs
// not compared; the diagonal is 1 or blank. Where both a_ij and a_ji are
// given they must be reciprocal: a_ij * a_ji = 1 within a relative 1e-3.
//
//   ,A,B,C
//   A,1,2,
//   B,1/2,1,3
//   C,,,1
#pragma once

#include <string>

#include "import/comparisons.h"
#include "import/csv.h"

namespace choice {

// The tolerance of the reciprocal check: |a_ij * a_ji - 1| <= this.
inline constexpr double kReciprocalTolerance = 1e-3;

// Whether the file is a matrix: its first row, after the corner cell, lists
// the same names as its first column, in the same order, and there is a row
// for every name (records of blanks only are not counted).
bool looksLikeMatrix(const CsvTable& csv);

// Adds the alternatives of the matrix and one judgment of the given judge
// per pair compared: a_ij for i < j where it is given, else 1 / a_ji.
// Throws ImportError (naming file, row and column) for an empty matrix, a
// row of another length than the first, a row whose name is not that of
// its column, a name given twice, a cell that is not a positive number, a
// diagonal cell other than 1 and a pair that is not reciprocal.
void readMatrix(const CsvTable& csv, const std::string& file, int judge, Comparisons& out);

}  // namespace choice
