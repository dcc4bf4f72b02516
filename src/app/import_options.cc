// Option table and checks of the command line of choice-import.
#include "app/import_options.h"

#include <cxxopts.hpp>

#include "app/version.h"

namespace choice {

namespace {

constexpr const char* kProgram = "choice-import";

constexpr const char* kAbout =
    "Writes a project file for choice from pairwise comparisons in CSV files:\n"
    "comparison matrices (first row and first column name the alternatives) or\n"
    "tables with one comparison per row (a,b,ratio or a,b,value_a,value_b, with an\n"
    "optional header and judge column). Several files or judges are combined by the\n"
    "geometric mean of their ratios.\n";

ImportCommand usageError(std::ostream& err, const std::string& message) {
  err << kProgram << ": " << message << "\n"
      << "Try 'choice-import --help' for more information.\n";
  ImportCommand command;
  command.exitStatus = 2;
  return command;
}

}  // namespace

ImportCommand parseImportCommand(int argc, const char* const* argv, std::ostream& out,
                                 std::ostream& err) {
  cxxopts::Options options(kProgram, "");
  options.custom_help("[options] FILE...");
  options.add_options()("h,help", "Print this help")("version", "Print the version")(
      "o,output", "Write the project to PATH instead of standard output",
      cxxopts::value<std::string>(), "PATH")(
      "n,name", "Project name (default: the first file's name without extension)",
      cxxopts::value<std::string>(), "NAME")("matrix", "Read every file as a comparison matrix")(
      "table", "Read every file as a table of comparisons")(
      "r,rename", "Write the alternative OLD as NEW (repeatable)", cxxopts::value<std::string>(),
      "OLD=NEW")("report",
                 "Print each judge's inconsistency and angle to the group "
                 "(to standard error, or to standard output with -o)");

  cxxopts::ParseResult result;
  try {
    result = options.parse(argc, argv);
  } catch (const cxxopts::exceptions::exception& e) {
    return usageError(err, e.what());
  }

  ImportCommand command;
  if (result.count("help") > 0) {
    out << kAbout << options.help() << "\n";
    command.exitStatus = 0;
    return command;
  }
  if (result.count("version") > 0) {
    out << kProgram << kVersionText << kContactLine << "\n" << kWebLine << "\n";
    command.exitStatus = 0;
    return command;
  }
  if (result.count("matrix") > 0 && result.count("table") > 0)
    return usageError(err, "--matrix and --table exclude each other");
  if (result.count("matrix") > 0) command.request.form = InputForm::kMatrix;
  if (result.count("table") > 0) command.request.form = InputForm::kTable;
  if (result.count("output") > 0) {
    command.output = result["output"].as<std::string>();
    if (command.output.empty()) return usageError(err, "-o needs a path");
  }
  if (result.count("name") > 0) {
    command.request.name = result["name"].as<std::string>();
    if (command.request.name.empty()) return usageError(err, "--name needs a name");
  }
  command.request.report = result.count("report") > 0;

  // Every --rename in order; OLD ends at the last '=', since NEW cannot hold
  // one but OLD may be the very name that needs renaming for it.
  for (const cxxopts::KeyValue& argument : result.arguments()) {
    if (argument.key() != "rename") continue;
    const std::string& value = argument.value();
    const std::size_t equals = value.rfind('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == value.size())
      return usageError(err, "--rename takes OLD=NEW, not '" + value + "'");
    const std::string old = value.substr(0, equals);
    if (!command.request.renames.emplace(old, value.substr(equals + 1)).second)
      return usageError(err, "--rename names '" + old + "' twice");
  }

  command.files = result.unmatched();
  if (command.files.empty()) return usageError(err, "no input file");
  return command;
}

}  // namespace choice
