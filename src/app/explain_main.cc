// choice-explain: which judgments of a choice project to check, which
// differences of its ranking are real, and which comparison to make next.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/explain_options.h"
#include "app/heap.h"
#include "app/standard_output.h"
#include "base/output_file.h"
#include "base/stop.h"
#include "explain/csv_writer.h"
#include "explain/explain.h"
#include "explain/html_report.h"
#include "explain/json_writer.h"
#include "explain/page.h"
#include "explain/text_report.h"
#include "model/flow.h"

namespace {

constexpr int kRefused = 1;
constexpr int kBadCommandLine = 2;

// The files a run writes, in the order --json, --csv, --html: the folder's
// four tables by their paths, the rest as given ("-" is standard output).
std::vector<std::string> outputPaths(const choice::ExplainRunOptions& run) {
  std::vector<std::string> paths;
  if (!run.json.empty() && run.json != "-") paths.push_back(run.json);
  if (!run.csv.empty()) {
    for (const char* table : {"ranking.csv", "judgments.csv", "order.csv", "ask.csv"})
      paths.push_back((std::filesystem::path(run.csv) / table).string());
  }
  if (!run.html.empty()) paths.push_back(run.html);
  return paths;
}

template <typename Write>
std::string render(Write write) {
  std::ostringstream out;
  write(out);
  return out.str();
}

// Every output file of the run, written together: all of them, or none with
// a message.
bool writeOutputs(const choice::ExplainRunOptions& run, const choice::Explanation& explanation,
                  const choice::Flow& flow) {
  std::vector<choice::OutputFile> files;
  if (!run.json.empty() && run.json != "-")
    files.push_back({run.json, render([&](std::ostream& out) { writeJson(out, explanation); })});
  if (!run.csv.empty()) {
    const std::filesystem::path dir(run.csv);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      std::cerr << "choice-explain: cannot write '" << run.csv << "': " << ec.message() << "\n";
      return false;
    }
    const auto table = [&](const char* name, auto write) {
      files.push_back(
          {(dir / name).string(), render([&](std::ostream& out) { write(out, explanation); })});
    };
    table("ranking.csv", choice::writeRankingCsv);
    table("judgments.csv", choice::writeJudgmentsCsv);
    table("order.csv", choice::writeOrderCsv);
    table("ask.csv", choice::writeAskCsv);
  }
  if (!run.html.empty()) {
    choice::PageSource source;
    source.file = run.file;
    source.date = choice::pageDate();
    for (const auto& [index, name] : flow.getNodename()) source.vertices.push_back(name);
    source.flownorm = flow.getFlownorm();
    files.push_back({run.html, render([&](std::ostream& out) {
                       writeHtml(out, explanation, run.top, source);
                     })});
  }
  std::string error;
  if (choice::writeWholeFiles(files, &error)) return true;
  std::cerr << "choice-explain: " << error << "\n";
  return false;
}

int checkedEnd(choice::CheckedStandardOutput& standardOutput, int status) {
  return choice::finishStandardOutput(standardOutput, "choice-explain", status, std::cerr);
}

int notEnoughMemory() {
  std::cout.flush();
  std::cerr << "choice-explain: Not enough memory to explain the project.\n";
  return kRefused;
}

}  // namespace

// An allocation that fails ends the run with a message and status 1, never
// with an abort.
int main(int argc, char** argv) try {
  choice::CheckedStandardOutput standardOutput;
  const choice::ExplainCommandLine line = choice::parseExplainCommandLine(argc, argv);
  if (line.outcome == choice::ExplainCommandLine::Outcome::kHelp) {
    std::cout << line.text;
    return checkedEnd(standardOutput, 0);
  }
  if (line.outcome == choice::ExplainCommandLine::Outcome::kError) {
    std::cerr << line.text;
    return kBadCommandLine;
  }
  const choice::ExplainRunOptions& run = line.options;
  const std::string clash = choice::outputClash({run.file}, outputPaths(run));
  if (!clash.empty()) {
    std::cerr << "choice-explain: " << clash << "\n";
    return kBadCommandLine;
  }

  // The same heap preparation as choice's for a large project.
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(run.file, ec);
  if (!ec && size >= choice::kLargeProjectBytes) choice::prepareHeap(64 * size);

  choice::SolvedProject project;
  try {
    project = choice::loadSolvedProject(run.file);
  } catch (const choice::InputError& error) {
    std::cerr << error.what();
    return kRefused;
  }

  choice::ExplainOptions options;
  options.top = run.top;
  options.sketch_size = run.sketch;
  options.seed = run.seed;
  const choice::Explanation explanation = choice::explainProject(project, options);

  const bool written = writeOutputs(run, explanation, *project.flow);
  if (run.json == "-") {
    choice::writeJson(std::cout, explanation);
  } else {
    choice::writeTextReport(std::cout, explanation, run.top);
  }
  const int status = checkedEnd(standardOutput, written ? 0 : kBadCommandLine);

  // As in choice: the flow of a large project holds millions of small
  // allocations, and the operating system takes them back faster whole.
  std::exit(status);
} catch (const std::bad_alloc&) {
  return notEnoughMemory();
} catch (const std::length_error&) {  // an array asked to grow past its limit, as in choice
  return notEnoughMemory();
}
