// Pieces of command-line handling that the companion programs share.
#pragma once

#include <ostream>
#include <string>

#include <cxxopts.hpp>

#include "app/version.h"

namespace choice {

// "<program>: <message>" and the line that points to --help, as choice-explain
// and choice-tree say it.
std::string usageErrorText(const std::string& program, const std::string& message);

// The same for choice-import and choice-rate, written to err.
void printUsageError(std::ostream& err, const std::string& program, const std::string& message);

// The command of a run that ends at once with a bad command line: the
// message written to err as printUsageError does, and exit status 2.
template <typename Command>
Command usageErrorCommand(std::ostream& err, const std::string& program,
                          const std::string& message) {
  printUsageError(err, program, message);
  Command command;
  command.exitStatus = 2;
  return command;
}

// The command of a run that answers --version: the program's name, the
// version and where to write, on out, and exit status 0.
template <typename Command>
Command versionCommand(std::ostream& out, const std::string& program) {
  out << program << kVersionText << kContactLine << "\n" << kWebLine << "\n";
  Command command;
  command.exitStatus = 0;
  return command;
}

// Reads --json, --csv and --html into their paths (left as they are when the
// option is not given). Returns "" or what is wrong: an option given with an
// empty value.
std::string readOutputOptions(const cxxopts::ParseResult& result, std::string* json,
                              std::string* csv, std::string* html);

}  // namespace choice
