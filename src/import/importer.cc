// The import: read, check, combine, write.
#include "import/importer.h"

#include <filesystem>
#include <set>
#include <sstream>
#include <utility>

#include "import/combine.h"
#include "import/comparisons.h"
#include "import/csv.h"
#include "import/import_error.h"
#include "import/project_writer.h"
#include "import/similar_names.h"
#include "import/table_reader.h"

namespace choice {

namespace {

// The project name: as given with --name (refused when the reader could
// not carry it), or made from the first file's base name so that it can.
std::string projectName(const ImportRequest& request, const std::string& firstFile,
                        std::vector<std::string>& notes, std::vector<std::string>& comments) {
  if (!request.name.empty()) {
    const std::string written = checkProjectName(request.name, "given with --name");
    if (written != request.name)
      notes.push_back("the project name " + quoteText(request.name) + " is written " + written +
                      " (white space in names becomes '_')");
    return written;
  }
  // Drops the directory and the last extension: "data/cars.2.csv" gives "cars.2".
  const std::string stem = std::filesystem::path(firstFile).stem().string();
  const std::string written = carriedProjectName(stem);
  if (written == stem) return written;
  // Tells the two reasons for a changed name apart: with no problem left after cleanName, a short
  // note about white space is enough.
  const std::string problem = nameProblem(cleanName(stem));
  if (problem.empty()) {
    notes.push_back("the project name " + quoteText(stem) + " is written " + written +
                    " (white space in names becomes '_')");
  } else {
    notes.push_back("the project name " + quoteText(stem) + " (the base name of " + firstFile +
                    ") is written " + written + ": as it is, it " + problem);
    // Listed in the project too, as the renamed alternatives are.
    comments.push_back("Project name: " + stem + " -> " + written);
  }
  return written;
}

}  // namespace

// All inputs fill one Comparisons, so an alternative or judge found in several files keeps one
// number. Checks that depend on the whole set of names wait until the loop is done.
ImportResult importComparisons(const std::vector<InputText>& inputs, const ImportRequest& request) {
  if (inputs.empty()) throw ImportError("no input file");

  Comparisons comparisons(request.renames);
  // Indexed by judge number: the files in which that judge made judgments.
  std::vector<std::set<std::string>> judgeFiles;
  TableOptions tableOptions;
  tableOptions.detected = request.form == InputForm::kDetect;
  tableOptions.judgeColumn = request.judgeColumn;
  for (const InputText& input : inputs) {
    // The order matters: conversion needs the raw bytes, and the UTF-8 check needs parsed records
    // to name a row and column.
    const std::string text = convertToUtf8(input.text, request.encoding, input.file);
    CsvTable csv = parseCsv(text, input.file);
    checkUtf8(csv, input.file);
    // Has to precede detectForm, where an empty last column would count as a column without a
    // name.
    dropEmptyLastColumns(csv);
    const InputForm form =
        request.form == InputForm::kDetect ? detectForm(csv, input.file) : request.form;
    // Marks where this file's judgments start: with 3 before and 6 after, the loop below credits
    // numbers 3 to 5 to this file.
    const std::size_t before = comparisons.judgments.size();
    if (form == InputForm::kMatrix) {
      // A whole matrix belongs to one judge, labelled with the file's name.
      readMatrix(csv, input.file, comparisons.judge(input.file), comparisons, request.matrix);
    } else {
      readTable(csv, input.file, input.file, tableOptions, comparisons);
    }
    // Reading may have added judges, and the judge numbers index this vector below. Growing it
    // keeps the sets of earlier files.
    judgeFiles.resize(comparisons.judges.size());
    for (std::size_t k = before; k < comparisons.judgments.size(); ++k)
      judgeFiles[comparisons.judgments[k].judge].insert(input.file);
    comparisons.sources.push_back(input.file +
                                  (form == InputForm::kMatrix ? " (matrix)" : " (table)"));
  }
  // Checked after the last file, since a rename may match a name that appears only there.
  for (const auto& [old, wanted] : comparisons.names.unusedRenames())
    throw ImportError("--rename " + shellWord(old + "=" + wanted) + ": no alternative is named " +
                      quoteText(old));
  // With several inputs no single file is at fault, so the place stays empty and the message has
  // no prefix.
  if (comparisons.judgments.empty())
    throw ImportError(inputs.size() == 1 ? CellPlace{inputs[0].file, 0, 0} : CellPlace{},
                      "no pair of alternatives is compared (every comparison is blank)");

  ImportResult result;
  result.warnings = comparisons.warnings;
  // With strict set, the first resemblance ends the import; otherwise each becomes a warning after
  // those from reading.
  for (const std::string& resembling : resemblingNames(comparisons, judgeFiles)) {
    if (request.strict) throw ImportError(resembling + " (--strict)");
    result.warnings.push_back(resembling);
  }

  ProjectText project;
  // Fills two lists: result.notes for the caller and project.notes for the project text.
  project.name = projectName(request, inputs[0].file, result.notes, project.notes);
  project.sources = comparisons.sources;
  project.judges = comparisons.judges;
  project.renamings = comparisons.names.renamings();
  project.alternatives = comparisons.names.names();
  // Without a judge argument this combines all judges, giving one ratio per pair.
  project.pairs = combineJudgments(comparisons.judgments);
  for (std::string& note : renamingNotes(project.renamings))
    result.notes.push_back(std::move(note));

  // The project is built in memory and returned as text, so an error thrown up to here leaves no
  // partial result with the caller.
  std::ostringstream text;
  writeProject(project, text);
  result.project = text.str();
  // The report takes the single judgments, because the combined ratios no longer show how the
  // judges differ.
  if (request.report)
    result.report =
        judgeAgreement(project.alternatives.size(), comparisons.judges, comparisons.judgments);
  return result;
}

}  // namespace choice
