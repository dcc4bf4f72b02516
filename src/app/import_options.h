// Command line of choice-import.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "import/importer.h"

namespace choice {

struct ImportCommand {
  std::vector<std::string> files;
  std::string output;  // -o PATH; empty: standard output
  ImportRequest request;
  // 0 after --help or --version, 2 after a usage error: the program ends
  // with this status. -1: import.
  int exitStatus = -1;
};

// Parses the command line. Help and version text go to out; a usage error
// goes to err with a pointer to --help.
ImportCommand parseImportCommand(int argc, const char* const* argv, std::ostream& out,
                                 std::ostream& err);

}  // namespace choice
