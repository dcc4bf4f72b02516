// choice-explain: which judgments of a choice project to check, which
// differences of its ranking are real, and which comparison to make next.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "app/explain_options.h"
#include "app/heap.h"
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

// Writes one output file; false (with a message) when it cannot be written.
bool writeFile(const std::string& path, const std::function<void(std::ostream&)>& write) {
  std::ofstream file(path, std::ios::binary);
  if (file) write(file);
  file.close();
  if (file) return true;
  std::cerr << "choice-explain: cannot write '" << path << "'\n";
  return false;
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
  const choice::ExplainCommandLine line = choice::parseExplainCommandLine(argc, argv);
  if (line.outcome == choice::ExplainCommandLine::Outcome::kHelp) {
    std::cout << line.text;
    return 0;
  }
  if (line.outcome == choice::ExplainCommandLine::Outcome::kError) {
    std::cerr << line.text;
    return kBadCommandLine;
  }
  const choice::ExplainRunOptions& run = line.options;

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

  bool written = true;
  if (run.json == "-") {
    choice::writeJson(std::cout, explanation);
  } else if (!run.json.empty()) {
    written = writeFile(run.json, [&](std::ostream& out) { choice::writeJson(out, explanation); });
  }
  if (!run.csv.empty()) {
    const std::filesystem::path dir(run.csv);
    std::filesystem::create_directories(dir, ec);
    written = writeFile((dir / "ranking.csv").string(),
                        [&](std::ostream& out) { choice::writeRankingCsv(out, explanation); }) &&
              written;
    written = writeFile((dir / "judgments.csv").string(),
                        [&](std::ostream& out) { choice::writeJudgmentsCsv(out, explanation); }) &&
              written;
    written = writeFile((dir / "order.csv").string(),
                        [&](std::ostream& out) { choice::writeOrderCsv(out, explanation); }) &&
              written;
    written = writeFile((dir / "ask.csv").string(),
                        [&](std::ostream& out) { choice::writeAskCsv(out, explanation); }) &&
              written;
  }
  if (!run.html.empty()) {
    choice::PageSource source;
    source.file = run.file;
    source.date = choice::pageDate();
    for (const auto& [index, name] : project.flow->getNodename()) source.vertices.push_back(name);
    source.flownorm = project.flow->getFlownorm();
    written = writeFile(run.html,
                        [&](std::ostream& out) {
                          choice::writeHtml(out, explanation, run.top, source);
                        }) &&
              written;
  }
  if (run.json != "-") choice::writeTextReport(std::cout, explanation, run.top);

  // As in choice: the flow of a large project holds millions of small
  // allocations, and the operating system takes them back faster whole.
  std::cout.flush();
  std::exit(written ? 0 : kBadCommandLine);
} catch (const std::bad_alloc&) {
  return notEnoughMemory();
} catch (const std::length_error&) {  // an array asked to grow past its limit, as in choice
  return notEnoughMemory();
}
