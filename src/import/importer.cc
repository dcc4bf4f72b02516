// The import: read, check, combine, write.
#include "import/importer.h"

#include <filesystem>
#include <sstream>

#include "import/combine.h"
#include "import/comparisons.h"
#include "import/csv.h"
#include "import/import_error.h"
#include "import/matrix_reader.h"
#include "import/project_writer.h"
#include "import/table_reader.h"

namespace choice {

ImportResult importComparisons(const std::vector<InputText>& inputs, const ImportRequest& request) {
  if (inputs.empty()) throw ImportError("no input file");

  Comparisons comparisons(request.renames);
  for (const InputText& input : inputs) {
    const CsvTable csv = parseCsv(input.text, input.file);
    const bool matrix = request.form == InputForm::kMatrix ||
                        (request.form == InputForm::kDetect && looksLikeMatrix(csv));
    if (matrix) {
      readMatrix(csv, input.file, comparisons.judge(input.file), comparisons);
    } else {
      readTable(csv, input.file, input.file, request.form == InputForm::kDetect, comparisons);
    }
    comparisons.sources.push_back(input.file + (matrix ? " (matrix)" : " (table)"));
  }
  for (const auto& [old, wanted] : comparisons.names.unusedRenames())
    throw ImportError("--rename " + shellWord(old + "=" + wanted) + ": no alternative is named " +
                      quoteText(old));
  if (comparisons.judgments.empty())
    throw ImportError(inputs.size() == 1 ? CellPlace{inputs[0].file, 0, 0} : CellPlace{},
                      "no pair of alternatives is compared (every comparison is blank)");

  ImportResult result;
  ProjectText project;
  const std::string name =
      request.name.empty() ? std::filesystem::path(inputs[0].file).stem().string() : request.name;
  project.name = checkProjectName(
      name, request.name.empty() ? "the base name of " + inputs[0].file : "given with --name");
  if (project.name != name)
    result.notes.push_back("the project name " + quoteText(name) + " is written " + project.name +
                           " (white space in names becomes '_')");
  project.sources = comparisons.sources;
  project.judges = comparisons.judges;
  project.renamings = comparisons.names.renamings();
  project.alternatives = comparisons.names.names();
  project.pairs = combineJudgments(comparisons.judgments);
  for (const Renaming& r : project.renamings)
    if (!r.requested)
      result.notes.push_back("the name " + quoteText(r.read) + " is written " + r.written +
                             " (white space in names becomes '_')");

  std::ostringstream text;
  writeProject(project, text);
  result.project = text.str();
  if (request.report)
    result.report =
        judgeAgreement(project.alternatives.size(), comparisons.judges, comparisons.judgments);
  return result;
}

}  // namespace choice
