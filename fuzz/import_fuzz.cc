// libFuzzer driver of the import: the input is the text of one CSV file,
// imported as choice-import would import it (the form found by itself, then
// forced to a matrix and to a table, then as two files of two judges with
// the judges' report). A refusal is ImportError and ends the input quietly;
// anything else is a finding: a crash or a sanitizer report, another
// exception, a stop of the library (which would end choice-import with
// status 0 and no project), output printed by the library, or a project
// that choice's own reader refuses.
//   cmake -S . -B build-fuzz-import -DCMAKE_CXX_COMPILER=clang++ -DCHOICE_FUZZ=ON
//   bash fuzz/run_import_campaign.sh [seconds]
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/stop.h"
#include "import/import_error.h"
#include "import/importer.h"
#include "import/judge_report.h"
#include "input/txt_choice.h"

namespace {

[[noreturn]] void finding(const std::string& what, const std::string& detail) {
  std::fprintf(stderr, "import_fuzz: %s\n%s\n", what.c_str(), detail.c_str());
  std::abort();
}

// The library must neither print nor stop while it imports.
std::optional<choice::ImportResult> importQuietly(const std::vector<choice::InputText>& inputs,
                                                  const choice::ImportRequest& request) {
  std::optional<choice::ImportResult> result;
  std::string printed;
  {
    choice::InputErrorScope scope;
    try {
      result = choice::importComparisons(inputs, request);
    } catch (const choice::ImportError&) {
      // A refused input: choice-import ends with status 1.
    } catch (const choice::InputError& e) {
      finding("the library stopped the import", e.what());
    }
    printed = scope.captured();
  }
  if (!printed.empty()) finding("the library printed during the import", printed);
  return result;
}

// choice must take every project choice-import writes: the reader loads its
// statements without stopping, with one vertex per alternative and one
// ratio per pair when the report counted them.
void readBack(const choice::ImportResult& result) {
  choice::InputErrorScope scope;
  try {
    choice::txtChoice project("fuzz.txt");
    project.loadStatements(project.splitProjectText(result.project));
    project.aggregateRatio(project.getRatios());
    if (result.report) {
      if (project.getVnames().size() != result.report->alternatives)
        finding("the project's vertices are not the alternatives", result.project);
      if (project.getAggratio().size() != result.report->group.pairs)
        finding("the project's ratios are not the pairs compared", result.project);
    }
  } catch (const choice::InputError& e) {
    finding("choice refuses the project: " + std::string(e.what()), result.project);
  }
}

void importAndCheck(const std::vector<choice::InputText>& inputs, choice::InputForm form,
                    bool report) {
  choice::ImportRequest request;
  request.form = form;
  request.report = report;
  const std::optional<choice::ImportResult> result = importQuietly(inputs, request);
  if (!result) return;
  readBack(*result);
  if (result->report) {
    std::ostringstream out;
    choice::printJudgeReport(*result->report, out);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<choice::InputText> one{{"fuzz.csv", text}};
  importAndCheck(one, choice::InputForm::kDetect, true);
  importAndCheck(one, choice::InputForm::kMatrix, false);
  importAndCheck(one, choice::InputForm::kTable, false);
  const std::vector<choice::InputText> two{{"ann.csv", text}, {"bob.csv", text}};
  importAndCheck(two, choice::InputForm::kDetect, true);
  return 0;
}
