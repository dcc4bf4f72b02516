// choice-tree: global weights of a decision hierarchy, how sure they are and
// what they are sensitive to.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/tree_options.h"
#include "tree/hierarchy.h"
#include "tree/hierarchy_reader.h"
#include "tree/tree_analysis.h"
#include "tree/tree_files.h"
#include "tree/tree_text.h"

namespace {

constexpr int kRefused = 1;
constexpr int kBadCommandLine = 2;

bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

bool writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (out) return true;
  std::cerr << "choice-tree: cannot write '" << path << "'\n";
  return false;
}

// Standard output checked at the end: a reader that went away (a closed
// pipe) ends the run quietly; any other failure is reported.
int finish(int status) {
  std::cout.flush();
  if (std::cout) return status;
  if (errno == EPIPE) return 0;
  std::cerr << "choice-tree: standard output cannot be written\n";
  return kBadCommandLine;
}

}  // namespace

int main(int argc, char** argv) try {
  std::signal(SIGPIPE, SIG_IGN);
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
  for (const char* name :
       {"global.csv", "local.csv", "nodes.csv", "sensitivity.csv", "ranks.csv", "flip.csv"})
    if (!run.csv.empty()) outputs.push_back((std::filesystem::path(run.csv) / name).string());
  for (const std::string& output : outputs)
    if (sameFile(output, run.file)) {
      std::cerr << "choice-tree: the output '" << output << "' is the hierarchy file itself\n";
      return kBadCommandLine;
    }

  choice::Hierarchy hierarchy;
  try {
    hierarchy = choice::readHierarchyFile(run.file);
  } catch (const choice::TreeError& error) {
    std::cerr << "choice-tree: " << error.what() << "\n";
    return kRefused;
  }
  const choice::TreeAnalysis analysis = choice::analyseHierarchy(hierarchy, run.analysis);

  bool written = true;
  std::error_code ec;
  if (!run.csv.empty()) std::filesystem::create_directories(run.csv, ec);
  if (run.json == "-") {
    std::cout << choice::treeJson(hierarchy, analysis, run.top);
  } else if (!run.json.empty()) {
    written = writeText(run.json, choice::treeJson(hierarchy, analysis, run.top));
  }
  if (!run.csv.empty()) {
    for (const auto& [name, text] : choice::treeCsvFiles(hierarchy, analysis))
      written = writeText((std::filesystem::path(run.csv) / name).string(), text) && written;
  }
  if (run.json != "-") {
    std::ostringstream report;
    choice::writeTreeReport(report, hierarchy, analysis, run.top);
    std::cout << report.str();
  }
  return finish(written ? 0 : kBadCommandLine);
} catch (const std::bad_alloc&) {
  std::cerr << "choice-tree: Not enough memory for the hierarchy.\n";
  return kRefused;
}
