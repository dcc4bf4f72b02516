// Tables of comparisons, one judgment per row:
//
//   a,b,ratio                 a is worth ratio times b
//   a,b,value_a,value_b       a and b stand as value_a to value_b
//
// with an optional header row and, named "judge" in the header, an optional
// column of judges (anywhere in the row; the other columns keep their
// order). The first row is the header when it has a judge column or when
// its value fields are not numbers. A row whose value fields are all blank
// or NA compares nothing and is skipped.
//
//   judge,a,b,ratio
//   ann,A,B,2
//   bob,A,B,3
#pragma once

#include <string>

#include "import/comparisons.h"
#include "import/csv.h"

namespace choice {

// Adds the alternatives and judgments of the table. Rows without a judge
// column are judgments of fileJudge. detected says that the form was
// guessed, which adds a hint about matrices to a message on the number of
// fields. Throws ImportError (naming file, row and column) for a table
// without comparisons, rows of other lengths than the first, rows of other
// than 3 or 4 fields besides the judge, a blank judge, an alternative
// compared with itself and a value that is not a positive number.
void readTable(const CsvTable& csv, const std::string& file, const std::string& fileJudge,
               bool detected, Comparisons& out);

}  // namespace choice
