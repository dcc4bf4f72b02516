// The command line of choice-tree:
//   choice-tree FILE [--method lls|eigenvector] [--ideal] [--draws N] [--seed N] [--top K]
//               [--json PATH] [--csv DIR] [--html PATH]
#pragma once

#include <cstdint>
#include <string>

#include "tree/tree_analysis.h"

namespace choice {

struct TreeRunOptions {
  std::string file;      // the hierarchy file
  TreeOptions analysis;  // method, ideal, draws, seed
  int top = 10;          // --top: rows per list in the text report, chart lines in the JSON
  std::string json;      // --json, "" for none, "-" for standard output (no text report)
  std::string csv;       // --csv, "" for none
  std::string html;      // --html, "" for none
};

struct TreeCommandLine {
  enum class Outcome { kRun, kHelp, kError };
  Outcome outcome = Outcome::kError;
  TreeRunOptions options;  // for kRun
  std::string text;        // the help (kHelp) or the error message (kError)
};

// Reads the command line without ending the process: an unknown option, a
// missing or second file, a method other than lls and eigenvector, a number
// that is not one or out of range (--draws 0 to 1,000,000, --top >= 0) give
// kError with a message.
TreeCommandLine parseTreeCommandLine(int argc, const char* const* argv);

}  // namespace choice
