// Option table and the checks of the command line.
#include "app/parse.h"

#include <iostream>
#include <string>

#include "app/run_options.h"
#include "app/version.h"
#include "base/stop.h"

namespace choice {

// Checks the command line of choice and ends the process through stopRun for anything but a run on
// a project file. Help is answered first, then version, then a missing -f, then a base of 1 or
// less, so -h works without a file. runOptions calls parse and reduces its result to the file and
// the sort flag; it can read "f" unchecked because parse returns only when that option was given.
cxxopts::ParseResult parse(int argc, char** argv) {
  const std::string program = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  if (argc <= 1) {
    std::cout << "\n" << program << " -h [--help] for more details.\n\n";
    choice::stopRun();
  }
  try {
    cxxopts::Options options(program, "");
    options.positional_help("[optional args]").show_positional_help();
    options.add_options()("h, help", "Print help")("v, version", "version: beta (2019)")(
        "f, file", "File", cxxopts::value<std::string>(), "FILE");
    options.add_options("Flow")("b, base", "double > 1", cxxopts::value<double>());
    // Sorting is on by default, and a bare -s means true without taking the next word as its
    // value; --sort=false turns it off.
    options.add_options("Output")(
        "s, sort", "Sort result by value",
        cxxopts::value<bool>()->default_value("true")->implicit_value("true"));

    cxxopts::ParseResult result = options.parse(argc, argv);

    if (result.count("help") > 0) {
      std::cout << options.help({"", "Flow", "Output"}) << "\n";
      choice::stopRun();
    }
    if (result.count("version") > 0) {
      std::cout << choice::kVersionText << choice::kContactLine << "\n"
                << choice::kWebLine << "\n\n";
      choice::stopRun();
    }
    if (result.count("f") == 0) {
      std::cout << "Command line option '-f' or '--file' is missing.\n";
      choice::stopRun();
    }
    if (result.count("base") > 0) {
      const double b = result["base"].as<double>();
      if (b <= 1.0) {
        std::cout << "base: " << b << "\n"
                  << "Base should be (strictly) > 1.\n";
        choice::stopRun();
      }
    }
    return result;
  } catch (const cxxopts::exceptions::exception& e) {
    // Reached for unknown options, missing values and a base that is no number.
    std::cout << "error parsing options: " << e.what() << "\n";
    choice::stopRun();
  }
}

RunOptions runOptions(int argc, char** argv) {
  const cxxopts::ParseResult result = parse(argc, argv);
  return {result["f"].as<std::string>(), result["sort"].as<bool>()};
}

}  // namespace choice
