// Comparison matrices: the usual form of the analytic hierarchy process in a
// spreadsheet. The first row and the first column name the same
// alternatives (the corner cell is ignored); cell (i, j) says how many
// times the alternative of row i is worth the one of column j. Rows may
// come in another order than the columns: they are matched by name. Blank
// or NA cells are pairs not compared; the diagonal is 1 or blank. Where
// both a_ij and a_ji are given they must be reciprocal, |a_ij * a_ji - 1|
// within a relative tolerance (1e-3 unless asked otherwise; spreadsheets
// show 0.33 beside 3), and the ratio taken is their geometric mean
// sqrt(a_ij / a_ji); or one triangle is read and the other ignored.
//
//   ,A,B,C
//   A,1,2,
//   B,1/2,1,3
//   C,,,1
#pragma once

#include <string>
#include <vector>

#include "import/comparisons.h"
#include "import/csv.h"

namespace choice {

// The tolerance of the reciprocal check: |a_ij * a_ji - 1| <= this.
inline constexpr double kReciprocalTolerance = 1e-3;

// Which cells of a matrix are read: both triangles (checked against each
// other), or only those above or below the diagonal.
enum class Triangle { kBoth, kUpper, kLower };

struct MatrixOptions {
  double tolerance = kReciprocalTolerance;
  Triangle triangle = Triangle::kBoth;
};

// Whether the file is a matrix: its first row, after the corner cell, lists
// the same names as its first column, in any order, and there is a row for
// every name (records of blanks only are not counted).
bool looksLikeMatrix(const CsvTable& csv);

// The names of the first row after the corner cell, and those of the first
// column below it, of the records that hold something (blanks trimmed).
std::vector<std::string> matrixColumnNames(const CsvTable& csv);
std::vector<std::string> matrixRowNames(const CsvTable& csv);

// Adds the alternatives of the matrix and one judgment of the given judge
// per pair compared: for i < j, the geometric mean of a_ij and 1 / a_ji
// where both are given (a_ij itself where they are exact reciprocals), else
// the one given. Throws ImportError (naming file, row and column) for an
// empty matrix, a row of another length than the first, a row whose name is
// no column's, a name given twice, a cell that is not a positive number, a
// diagonal cell other than 1 and a pair that is not reciprocal.
void readMatrix(const CsvTable& csv, const std::string& file, int judge, Comparisons& out,
                const MatrixOptions& options = {});

}  // namespace choice
