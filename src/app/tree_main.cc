// choice-tree: global weights of a decision hierarchy, how sure they are and
// what they are sensitive to.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/standard_output.h"
#include "app/tree_options.h"
#include "base/output_file.h"
#include "explain/page.h"
#include "tree/hierarchy.h"
#include "tree/hierarchy_reader.h"
#include "tree/tree_analysis.h"
#include "tree/tree_files.h"
#include "tree/tree_page.h"
#include "tree/tree_text.h"

namespace {

// Takes one hierarchy from the command line to its outputs: parse, compare the output paths, read,
// analyse, then write JSON, CSV files, page and text report in that order. Path clashes are found
// before the hierarchy is read, so they cost no analysis and overwrite nothing. The status is 1
// when the hierarchy is refused or memory runs out, and 2 for a bad command line, a clash or a
// failed write. Runs that reach standard output end through finish(), which can still turn 0 into
// 2.
constexpr int kRefused = 1;
constexpr int kBadCommandLine = 2;

// The end of the run: standard output checked (see app/standard_output.h).
int finish(int status) { return choice::finishStandardOutput("choice-tree", status, std::cerr); }

}  // namespace

int main(int argc, char** argv) try {
  choice::runStandardOutput();
  const choice::TreeCommandLine line = choice::parseTreeCommandLine(argc, argv);
  if (line.outcome == choice::TreeCommandLine::Outcome::kHelp) {
    std::cout << line.text;
    return finish(0);
  }
  if (line.outcome == choice::TreeCommandLine::Outcome::kError) {
    std::cerr << line.text;
    return kBadCommandLine;
  }
  const choice::TreeRunOptions& run = line.options;

  // Outputs that would overwrite the hierarchy are refused before anything runs.
  std::vector<std::string> outputs;
  if (!run.json.empty() && run.json != "-") outputs.push_back(run.json);
  // The names are spelled out because treeCsvFiles gives its own only after the analysis; a file
  // added there is compared here only if it is listed too.
  for (const char* name :
       {"global.csv", "local.csv", "nodes.csv", "sensitivity.csv", "ranks.csv", "flip.csv"})
    if (!run.csv.empty()) outputs.push_back((std::filesystem::path(run.csv) / name).string());
  for (const std::string& output : outputs)
    if (choice::sameFile(output, run.file)) {
      std::cerr << "choice-tree: the output '" << output << "' is the hierarchy file itself\n";
      return kBadCommandLine;
    }
  // With a JSON path, outputs[0] is that path itself, so the comparison starts at 1. For --json
  // out/flip.csv --csv out the clash is found at outputs[6].
  if (!run.json.empty() && run.json != "-")
    for (std::size_t k = 1; k < outputs.size(); ++k)
      if (choice::sameOutputPath(run.json, outputs[k])) {
        std::cerr << "choice-tree: --json and --csv both write '" << outputs[k] << "'\n";
        return kBadCommandLine;
      }
  // The page, likewise: not over the hierarchy, nor over another output.
  if (!run.html.empty()) {
    if (choice::sameFile(run.html, run.file)) {
      std::cerr << "choice-tree: the output '" << run.html << "' is the hierarchy file itself\n";
      return kBadCommandLine;
    }
    // Here the list is walked from 0, since the page may clash with the JSON file as well as with
    // a CSV file.
    for (const std::string& output : outputs)
      if (choice::sameOutputPath(run.html, output)) {
        std::cerr << "choice-tree: --html and another output both write '" << output << "'\n";
        return kBadCommandLine;
      }
  }

  choice::Hierarchy hierarchy;
  try {
    hierarchy = choice::readHierarchyFile(run.file);
  } catch (const choice::TreeError& error) {
    std::cerr << "choice-tree: " << error.what() << "\n";
    return kRefused;
  }
  const choice::TreeAnalysis analysis = choice::analyseHierarchy(hierarchy, run.analysis);

  // Each output is written whole or not at all.
  std::string error;
  if (run.json == "-") {
    // This only hands the text to std::cout; a failed write shows up in finish() at the end.
    std::cout << choice::treeJson(hierarchy, analysis, run.top);
  } else if (!run.json.empty() &&
             !choice::writeWholeFile(run.json, choice::treeJson(hierarchy, analysis, run.top),
                                     &error)) {
    std::cerr << "choice-tree: " << error << "\n";
    return kBadCommandLine;
  }
  if (!run.csv.empty()) {
    std::error_code ec;
    // The error_code overload reports through ec instead of throwing a filesystem_error, which the
    // handler of main, made for bad_alloc alone, would not catch.
    std::filesystem::create_directories(run.csv, ec);
    std::vector<choice::OutputFile> files;
    for (auto& [name, text] : choice::treeCsvFiles(hierarchy, analysis))
      files.push_back({(std::filesystem::path(run.csv) / name).string(), std::move(text)});
    // All CSV files go in one call, after their texts are complete. A JSON file written above
    // stays in place when this fails.
    if (!choice::writeWholeFiles(files, &error)) {
      std::cerr << "choice-tree: " << error << "\n";
      return kBadCommandLine;
    }
  }
  if (!run.html.empty() &&
      !choice::writeWholeFile(run.html, choice::treePage(hierarchy, analysis, choice::pageDate()),
                              &error)) {
    std::cerr << "choice-tree: " << error << "\n";
    return kBadCommandLine;
  }
  // With JSON on standard output the report is left out, as its text would make the document
  // unreadable to a JSON parser.
  if (run.json != "-") {
    // The report is composed in memory first, so running out of memory while composing it leaves
    // no half report on std::cout.
    std::ostringstream report;
    choice::writeTreeReport(report, hierarchy, analysis, run.top);
    std::cout << report.str();
  }
  return finish(0);
} catch (const std::bad_alloc&) {
  std::cerr << "choice-tree: Not enough memory for the hierarchy.\n";
  return kRefused;
}
