// The import: input files (comparison matrices or tables, one judge or
// several) to one project file, with the notes and the judges' report that
// go with it. The program choice-import is a thin layer over this.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "import/judge_report.h"

namespace choice {

enum class InputForm { kDetect, kMatrix, kTable };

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
};

struct ImportResult {
  std::string project;             // the project file's text
  std::vector<std::string> notes;  // names written other than read
  std::optional<AgreementReport> report;
};

// Reads every input as a matrix or a table (detected per file unless the
// request forces one form), combines the judges' comparisons and writes
// the project. Each matrix file is one judge, named by its file; a table's
// rows are judgments of the judges of its judge column, or of its file.
// Judges of the same name in several files are one judge. Throws
// ImportError for anything the project could not carry.
ImportResult importComparisons(const std::vector<InputText>& inputs, const ImportRequest& request);

}  // namespace choice
