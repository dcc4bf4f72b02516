// Option table and checks of the command line of choice-import.
#include "app/import_options.h"

#include <cstdlib>

#include <cxxopts.hpp>

#include "app/command_line.h"

namespace choice {

namespace {

// Turns the command line of choice-import into an ImportCommand, or into an exit status when there
// is nothing to import. parseImportCommand declares the options, lets cxxopts split the words,
// then copies what was given into the command field by field, so a field whose option is absent
// keeps its default. The first check that fails returns through usageError, so one slip is
// reported per run. Options with a value are declared as plain text; the number, the encoding and
// the renames are parsed here, with messages that quote the refused word.
constexpr const char* kProgram = "choice-import";

constexpr const char* kAbout =
    "Writes a project file for choice from pairwise comparisons in CSV files:\n"
    "comparison matrices (first row and first column name the alternatives) or\n"
    "tables with one comparison per row (a,b,ratio or a,b,value_a,value_b, with an\n"
    "optional header and judge column). Several files or judges are combined by the\n"
    "geometric mean of their ratios.\n";

ImportCommand usageError(std::ostream& err, const std::string& message) {
  return usageErrorCommand<ImportCommand>(err, kProgram, message);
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
                 "(to standard error, or to standard output with -o)")(
      "tolerance",
      "Take two cells of a matrix as reciprocal when |a_ij * a_ji - 1| <= REL "
      "(default: 0.001; 0.05 takes reciprocals rounded to two decimals, as 0.13 "
      "beside 8)",
      cxxopts::value<std::string>(),
      "REL")("upper", "Read only the cells above a matrix's diagonal")(
      "lower", "Read only the cells below a matrix's diagonal")(
      "judge-column", "The header of a table's column of judges (default: judge)",
      cxxopts::value<std::string>(),
      "NAME")("strict", "Refuse, rather than warn about, alternatives of judges that look alike")(
      "encoding", "Convert the files from windows-1252 or latin1 (default: they are UTF-8)",
      cxxopts::value<std::string>(), "NAME");

  cxxopts::ParseResult result;
  try {
    // Throws for an unknown option or a missing value, so such a slip wins over a --help on the
    // same line.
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
  if (result.count("version") > 0) return versionCommand<ImportCommand>(out, kProgram);
  // Without this check the two assignments below would let --table win silently; --upper and
  // --lower further down are kept apart for the same reason.
  if (result.count("matrix") > 0 && result.count("table") > 0)
    return usageError(err, "--matrix and --table exclude each other");
  if (result.count("matrix") > 0) command.request.form = InputForm::kMatrix;
  if (result.count("table") > 0) command.request.form = InputForm::kTable;
  // The count is tested first because as() throws for an option that was not given. A repeated
  // text option yields its last value.
  if (result.count("output") > 0) {
    command.output = result["output"].as<std::string>();
    if (command.output.empty()) return usageError(err, "-o needs a path");
  }
  if (result.count("name") > 0) {
    command.request.name = result["name"].as<std::string>();
    if (command.request.name.empty()) return usageError(err, "--name needs a name");
  }
  command.request.report = result.count("report") > 0;
  command.request.strict = result.count("strict") > 0;
  if (result.count("upper") > 0 && result.count("lower") > 0)
    return usageError(err, "--upper and --lower exclude each other");
  if (result.count("upper") > 0) command.request.matrix.triangle = Triangle::kUpper;
  if (result.count("lower") > 0) command.request.matrix.triangle = Triangle::kLower;
  if (result.count("tolerance") > 0) {
    const std::string text = result["tolerance"].as<std::string>();
    char* end = nullptr;
    const double tolerance = std::strtod(text.c_str(), &end);
    // Empty text needs its own test: strtod then stops at the terminating zero, which looks like a
    // full parse of 0. The negated comparisons also refuse NaN, which fails both. As an example of
    // the value, 0.13 beside 8 gives |1.04 - 1| = 0.04, accepted at 0.05 but not at 0.001.
    if (text.empty() || *end != '\0' || !(tolerance >= 0.0) || !(tolerance < 1.0))
      return usageError(err, "--tolerance takes a number from 0 to below 1, not '" + text + "'");
    command.request.matrix.tolerance = tolerance;
  }
  if (result.count("judge-column") > 0) {
    command.request.judgeColumn = result["judge-column"].as<std::string>();
    // True for an empty name as well as for one made of blanks and tabs.
    if (command.request.judgeColumn.find_first_not_of(" \t") == std::string::npos)
      return usageError(err, "--judge-column needs a column header");
  }
  if (result.count("encoding") > 0) {
    const std::string name = result["encoding"].as<std::string>();
    if (!parseTextEncoding(name, command.request.encoding))
      return usageError(err, "--encoding takes windows-1252 or latin1, not '" + name + "'");
  }

  // Every --rename in order; OLD ends at the last '=', since NEW cannot hold
  // one but OLD may be the very name that needs renaming for it.
  for (const cxxopts::KeyValue& argument : result.arguments()) {
    // result["rename"] would give only the last value; arguments() keeps the repeats, and lists -r
    // under its long name too.
    if (argument.key() != "rename") continue;
    const std::string& value = argument.value();
    // "a=b=c" has its last '=' at 3, so OLD is "a=b" and NEW is "c". The next test refuses a
    // missing '=', an empty OLD and an empty NEW.
    const std::size_t equals = value.rfind('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == value.size())
      return usageError(err, "--rename takes OLD=NEW, not '" + value + "'");
    const std::string old = value.substr(0, equals);
    // emplace leaves an existing entry alone and reports false, so a second NEW for the same OLD
    // is refused, even an identical one.
    if (!command.request.renames.emplace(old, value.substr(equals + 1)).second)
      return usageError(err, "--rename names '" + old + "' twice");
  }

  // Unknown options have thrown by now, so what is left unmatched are the file names.
  command.files = result.unmatched();
  if (command.files.empty()) return usageError(err, "no input file");
  return command;
}

}  // namespace choice
