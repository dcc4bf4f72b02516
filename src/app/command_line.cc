// Pieces of command-line handling that the companion programs share.
#include "app/command_line.h"

namespace choice {

// The text ends with its own newline, so a caller prints it as it stands.
std::string usageErrorText(const std::string& program, const std::string& message) {
  return program + ": " + message + "\n" + "Try '" + program + " --help'.\n";
}

void printUsageError(std::ostream& err, const std::string& program, const std::string& message) {
  err << program << ": " << message << "\n"
      << "Try '" << program << " --help' for more information.\n";
}

// The paths are stored before they are checked, so a caller that gets a message back may find them
// already changed. Only the first fault is reported, in the order json, csv, html.
std::string readOutputOptions(const cxxopts::ParseResult& result, std::string* json,
                              std::string* csv, std::string* html) {
  if (result.count("json") > 0) *json = result["json"].as<std::string>();
  if (result.count("csv") > 0) *csv = result["csv"].as<std::string>();
  if (result.count("html") > 0) *html = result["html"].as<std::string>();
  // The count tells an empty value from an absent option: --json "" is refused, while no --json
  // leaves the path as it was.
  if (result.count("json") > 0 && json->empty())
    return "--json needs a path ('-' for standard output)";
  if (result.count("csv") > 0 && csv->empty()) return "--csv needs a folder";
  if (result.count("html") > 0 && html->empty()) return "--html needs a path";
  return "";
}

}  // namespace choice
