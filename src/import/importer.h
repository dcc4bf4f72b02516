// The import: input files (comparison matrices or tables, one judge or
// several) to one project file, with the notes and the judges' report that
// go with it. The program choice-import is a thin layer over this.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "import/encoding.h"
#include "import/form.h"
#include "import/judge_report.h"
#include "import/matrix_reader.h"

namespace choice {

// An input file's name and contents.
struct InputText {
  std::string file;
  std::string text;
};

struct ImportRequest {
  InputForm form = InputForm::kDetect;
  // The project name; empty: the first file's base name without extension.
  std::string name;
  // Name as read -> name to write (--rename OLD=NEW).
  std::map<std::string, std::string> renames;
  bool report = false;
  MatrixOptions matrix;                         // --tolerance, --upper, --lower
  std::string judgeColumn;                      // --judge-column; empty: "judge"
  bool strict = false;                          // resembling names of judges refused, not warned
  TextEncoding encoding = TextEncoding::kUtf8;  // --encoding
};

struct ImportResult {
  std::string project;                // the project file's text
  std::vector<std::string> notes;     // names written other than read
  std::vector<std::string> warnings;  // read, but worth a look
  std::optional<AgreementReport> report;
};

// Reads every input (converted to UTF-8 when an encoding is given, else
// refused unless it is UTF-8) as a matrix or a table (detected per file
// unless the request forces one form; a file that fits neither is refused),
// combines the judges' comparisons and writes the project. Each matrix file is one judge, named by
// its file; a table's rows are judgments of the judges of its judge column, or of its file. Judges
// of the same name in several files are one judge. Throws ImportError for anything the project
// could not carry.
ImportResult importComparisons(const std::vector<InputText>& inputs, const ImportRequest& request);

}  // namespace choice
