// Option table and checks of choice-tree's command line.
#include "app/tree_options.h"

#include <cxxopts.hpp>

#include "app/command_line.h"

namespace choice {

namespace {

// Turns the arguments of choice-tree into a TreeCommandLine. optionTable() declares the options
// with their defaults, cxxopts parses against it, and parseTreeCommandLine() copies the values
// into TreeRunOptions and checks what the parser cannot know, such as ranges and method names.
// Rejections, whether found here or thrown by cxxopts, go through failure(), so the caller gets an
// outcome and a text to print.
constexpr int kMaxDraws = 1000000;

cxxopts::Options optionTable(const std::string& program) {
  cxxopts::Options options(program,
                           "Global weights of a decision hierarchy (goal, criteria, "
                           "alternatives), how sure they are and what they are sensitive to.");
  options.positional_help("FILE");
  // Each parenthesised group adds one option, its last string being the placeholder shown in the
  // help. Options with a default can be read without asking count() first; json, csv and html have
  // none. The default for top repeats the 10 in TreeRunOptions, and the one given here wins.
  options.add_options()("h, help", "Print help")(
      "method", "lls (least squares, as choice) or eigenvector",
      cxxopts::value<std::string>()->default_value("lls"),
      "M")("ideal", "Ideal synthesis: each criterion's best alternative gets its whole share")(
      "draws", "Draws of the judgments' noise for intervals and rank probabilities",
      cxxopts::value<int>()->default_value("2000"),
      "N")("seed", "Seed of the draws", cxxopts::value<std::uint64_t>()->default_value("1"), "N")(
      "top", "Rows per list in the text report (0: all)",
      cxxopts::value<int>()->default_value("10"),
      "K")("json", "Write the JSON document to PATH ('-': standard output, no text report)",
           cxxopts::value<std::string>(), "PATH")(
      "csv",
      "Write global.csv, local.csv, nodes.csv, sensitivity.csv, ranks.csv and flip.csv "
      "into DIR",
      cxxopts::value<std::string>(),
      "DIR")("html", "Write the live HTML page to PATH", cxxopts::value<std::string>(), "PATH")(
      "file", "The hierarchy file (YAML or JSON)", cxxopts::value<std::vector<std::string>>());
  // Bare arguments collect in the vector of "file", so a second one can be named in the message:
  // "a.yaml b.yaml" is refused with b.yaml.
  options.parse_positional({"file"});
  return options;
}

// Starts from a fresh TreeCommandLine, so options filled in before the fault was found are not
// passed on.
TreeCommandLine failure(const std::string& program, const std::string& message) {
  TreeCommandLine line;
  line.outcome = TreeCommandLine::Outcome::kError;
  line.text = usageErrorText(program, message);
  return line;
}

}  // namespace

TreeCommandLine parseTreeCommandLine(int argc, const char* const* argv) {
  // argc may be 0 or argv[0] null, and building a std::string from a null pointer is undefined.
  const std::string program = argc > 0 && argv[0] != nullptr ? argv[0] : "choice-tree";
  TreeCommandLine line;
  try {
    cxxopts::Options options = optionTable(program);
    const cxxopts::ParseResult result = options.parse(argc, argv);
    // Help comes before the checks below, so --help needs no file and wins over a wrong --method.
    // An unknown option still wins over help, because parse() throws first.
    if (result.count("help") > 0) {
      line.outcome = TreeCommandLine::Outcome::kHelp;
      line.text = options.help();
      return line;
    }
    if (result.count("file") == 0) return failure(program, "the hierarchy file is missing");
    const std::vector<std::string> files = result["file"].as<std::vector<std::string>>();
    if (files.size() > 1) return failure(program, "unexpected argument '" + files[1] + "'");
    TreeRunOptions& run = line.options;
    run.file = files[0];
    const std::string method = result["method"].as<std::string>();
    if (method == "lls")
      run.analysis.method = TreeMethod::kLeastSquares;
    else if (method == "eigenvector")
      run.analysis.method = TreeMethod::kEigenvector;
    else
      return failure(program, "--method must be lls or eigenvector, not '" + method + "'");
    run.analysis.ideal = result.count("ideal") > 0;
    run.analysis.draws = result["draws"].as<int>();
    run.analysis.seed = result["seed"].as<std::uint64_t>();
    run.top = result["top"].as<int>();
    // Both ends are allowed: 0 and 1000000 pass, -1 and 1000001 are refused.
    if (run.analysis.draws < 0 || run.analysis.draws > kMaxDraws)
      return failure(program, "--draws must be from 0 to " + std::to_string(kMaxDraws));
    if (run.top < 0) return failure(program, "--top must be 0 or more");
    // An empty string means the three output options were accepted; otherwise it is the message.
    const std::string fault = readOutputOptions(result, &run.json, &run.csv, &run.html);
    if (!fault.empty()) return failure(program, fault);
  } catch (const cxxopts::exceptions::exception& e) {
    return failure(program, e.what());
  }
  line.outcome = TreeCommandLine::Outcome::kRun;
  return line;
}

}  // namespace choice
