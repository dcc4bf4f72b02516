// Command-line options of the program.
#pragma once

#include <cxxopts.hpp>

namespace choice {

// Parses the command line. Returns only for an accepted command line that
// names a project file; prints help, version or an error and ends the
// process (status 0) otherwise.
cxxopts::ParseResult parse(int argc, char** argv);

}  // namespace choice
