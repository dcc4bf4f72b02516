// Tables of comparisons, one judgment per row:
//
//   a,b,ratio                 a is worth ratio times b
//   a,b,value_a,value_b       a and b stand as value_a to value_b
//
// with an optional header row and, headed "judge" (or a header chosen with
// --judge-column), an optional column of judges (anywhere in the row; the
// other columns keep their order). The first row is the header when it has a judge column or when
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

struct TableOptions {
  // The form was detected, not asked for: a message on the number of
  // fields adds a hint about matrices.
  bool detected = false;
  // The header of the judges' column; empty: "judge". Either is matched
  // without regard to case or the blanks around it.
  std::string judgeColumn;
};

// Adds the alternatives and judgments of the table. Rows without a judge
// column are judgments of fileJudge. A name that reads as a number ("5",
// "1/3") is taken, with a warning in out.warnings: it is what a matrix
// read as a table gives. Throws ImportError (naming file, row and column)
// for a table without comparisons, rows of other lengths than the first,
// rows of other than 3 or 4 fields besides the judge, a judge column asked
// for that the header lacks, a blank judge, an alternative compared with
// itself and a value that is not a positive number.
void readTable(const CsvTable& csv, const std::string& file, const std::string& fileJudge,
               const TableOptions& options, Comparisons& out);
void readTable(const CsvTable& csv, const std::string& file, const std::string& fileJudge,
               bool detected, Comparisons& out);

}  // namespace choice
