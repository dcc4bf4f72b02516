// choice-import: writes a project file for choice from comparison matrices
// or tables of comparisons in CSV files.
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "app/import_options.h"
#include "import/files.h"
#include "import/import_error.h"
#include "import/importer.h"
#include "import/judge_report.h"

int main(int argc, char** argv) {
  try {
    const choice::ImportCommand command =
        choice::parseImportCommand(argc, argv, std::cout, std::cerr);
    if (command.exitStatus >= 0) return command.exitStatus;

    std::vector<choice::InputText> inputs;
    for (const std::string& file : command.files)
      inputs.push_back({file, choice::readInputFile(file)});
    const choice::ImportResult result = choice::importComparisons(inputs, command.request);

    for (const std::string& note : result.notes)
      std::cerr << "choice-import: note: " << note << "\n";
    for (const std::string& warning : result.warnings)
      std::cerr << "choice-import: warning: " << warning << "\n";
    if (command.output.empty()) {
      std::cout << result.project << std::flush;
      if (!std::cout) throw choice::ImportError("standard output cannot be written");
    } else {
      choice::writeOutputFile(command.output, result.project);
    }
    // The report goes beside the project, never into it.
    if (result.report)
      choice::printJudgeReport(*result.report, command.output.empty() ? std::cerr : std::cout);
    return 0;
  } catch (const choice::ImportError& e) {
    std::cerr << "choice-import: " << e.what() << "\n";
  } catch (const std::bad_alloc&) {
    std::cerr << "choice-import: Not enough memory to import the comparisons.\n";
  } catch (const std::exception& e) {
    std::cerr << "choice-import: " << e.what() << "\n";
  }
  return 1;
}
