// Option table and checks of choice-explain's command line.
#include "app/explain_options.h"

#include <cxxopts.hpp>

#include "app/command_line.h"

namespace choice {

namespace {

cxxopts::Options optionTable(const std::string& program) {
  cxxopts::Options options(program,
                           "Explains a choice project: which judgments to check, "
                           "which differences are real, what to compare next.");
  // The options top, sketch and seed carry defaults, so their values can be read without asking
  // whether they were given. The defaults repeat those in ExplainRunOptions and overwrite them on
  // each run, so change both together. The file and the output paths have none and need a count
  // first.
  options.add_options()("h, help", "Print help")("f, file", "The project file",
                                                 cxxopts::value<std::string>(), "FILE")(
      "top", "Rows per list in the text report", cxxopts::value<int>()->default_value("10"), "K")(
      "json", "Write the JSON document to PATH ('-': standard output, no text report)",
      cxxopts::value<std::string>(),
      "PATH")("csv", "Write ranking.csv, judgments.csv, order.csv and ask.csv into DIR",
              cxxopts::value<std::string>(), "DIR")(
      "html", "Write the explanations as one HTML page to PATH", cxxopts::value<std::string>(),
      "PATH")("sketch", "Solves of the sketch for components above 2000 alternatives",
              cxxopts::value<int>()->default_value("100"), "K")(
      "seed", "Seed of the sketch", cxxopts::value<std::uint64_t>()->default_value("1"), "N");
  return options;
}

// Starts from a fresh result, so options read before the fault do not reach the caller.
ExplainCommandLine failure(const std::string& program, const std::string& message) {
  ExplainCommandLine line;
  line.outcome = ExplainCommandLine::Outcome::kError;
  line.text = usageErrorText(program, message);
  return line;
}

}  // namespace

ExplainCommandLine parseExplainCommandLine(int argc, const char* const* argv) {
  // An empty argument list or a null first entry is legal, and the name is needed for the help and
  // for every message.
  const std::string program = argc > 0 && argv[0] != nullptr ? argv[0] : "choice-explain";
  ExplainCommandLine line;
  try {
    cxxopts::Options options = optionTable(program);
    const cxxopts::ParseResult result = options.parse(argc, argv);
    // Help is answered before the checks below, so --help works without -f. An option the parser
    // rejects still wins, because parse throws first.
    if (result.count("help") > 0) {
      line.outcome = ExplainCommandLine::Outcome::kHelp;
      line.text = options.help();
      return line;
    }
    // No option is declared positional, so stray words end up here; the first one is named in the
    // message.
    if (!result.unmatched().empty())
      return failure(program, "unexpected argument '" + result.unmatched().front() + "'");
    if (result.count("file") == 0) return failure(program, "option '-f' or '--file' is missing");
    ExplainRunOptions& run = line.options;
    run.file = result["file"].as<std::string>();
    run.top = result["top"].as<int>();
    run.sketch = result["sketch"].as<int>();
    run.seed = result["seed"].as<std::uint64_t>();
    // Zero rows are allowed, so --top 0 passes and -1 is refused; the sketch needs at least one
    // solve, so --sketch 0 is refused.
    if (run.top < 0) return failure(program, "--top must be 0 or more");
    if (run.sketch < 1) return failure(program, "--sketch must be 1 or more");
    const std::string fault = readOutputOptions(result, &run.json, &run.csv, &run.html);
    if (!fault.empty()) return failure(program, fault);
  } catch (const cxxopts::exceptions::exception& e) {
    // Faults thrown by the parser become the same kind of result as the checks above.
    return failure(program, e.what());
  }
  // The outcome starts as kError and turns to kRun only here, after every check has passed.
  line.outcome = ExplainCommandLine::Outcome::kRun;
  return line;
}

}  // namespace choice
