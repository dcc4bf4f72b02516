// choice-import: writes a project file for choice from comparison matrices
// or tables of comparisons in CSV files.
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "app/import_options.h"
#include "app/standard_output.h"
#include "base/output_file.h"
#include "import/files.h"
#include "import/import_error.h"
#include "import/importer.h"
#include "import/judge_report.h"

namespace {

// A failed write, like a bad command line.
constexpr int kNotWritten = 2;

int checkedEnd(choice::CheckedStandardOutput& standardOutput, int status) {
  return choice::finishStandardOutput(standardOutput, "choice-import", status, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    choice::CheckedStandardOutput standardOutput;
    const choice::ImportCommand command =
        choice::parseImportCommand(argc, argv, std::cout, std::cerr);
    // A negative status means the run goes on. Otherwise the command line has already been
    // answered, as with --version (0) or a usage error (2), and nothing is imported.
    if (command.exitStatus >= 0) return checkedEnd(standardOutput, command.exitStatus);
    if (!command.output.empty()) {
      // Checked before any input is read or output written, so a clash ends the run with the files
      // untouched.
      const std::string clash = choice::outputClash(command.files, {command.output});
      if (!clash.empty()) {
        std::cerr << "choice-import: " << clash << "\n";
        return kNotWritten;
      }
    }

    // All files are read before the import starts, in the order of the command line, each paired
    // with its name.
    std::vector<choice::InputText> inputs;
    for (const std::string& file : command.files)
      inputs.push_back({file, choice::readInputFile(file)});
    const choice::ImportResult result = choice::importComparisons(inputs, command.request);

    // Notes and warnings go to standard error because standard output may carry the project
    // itself.
    for (const std::string& note : result.notes)
      std::cerr << "choice-import: note: " << note << "\n";
    for (const std::string& warning : result.warnings)
      std::cerr << "choice-import: warning: " << warning << "\n";
    std::string error;
    // Without an output path the project takes standard output and the judges' report moves to
    // standard error; with one, the report gets standard output.
    if (command.output.empty()) {
      std::cout << result.project;
    } else if (!choice::writeWholeFile(command.output, result.project, &error)) {
      std::cerr << "choice-import: " << error << "\n";
      return kNotWritten;
    }
    // The report goes beside the project, never into it.
    if (result.report)
      choice::printJudgeReport(*result.report, command.output.empty() ? std::cerr : std::cout);
    return checkedEnd(standardOutput, 0);
  } catch (const choice::ImportError& e) {
    std::cerr << "choice-import: " << e.what() << "\n";
  } catch (const std::bad_alloc&) {
    // This handler must stay ahead of the one for std::exception, which would also catch
    // std::bad_alloc and lose the plain message.
    std::cerr << "choice-import: Not enough memory to import the comparisons.\n";
  } catch (const std::exception& e) {
    std::cerr << "choice-import: " << e.what() << "\n";
  }
  // Reached only from the handlers: status 1 for a refused import or an exception, apart from the
  // 2 of a clash or failed write.
  return 1;
}
