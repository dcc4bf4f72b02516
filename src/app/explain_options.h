// The command line of choice-explain:
//   choice-explain -f FILE [--top K] [--json PATH] [--csv DIR] [--html PATH] [--sketch K] [--seed
//   N]
#pragma once

#include <cstdint>
#include <string>

namespace choice {

struct ExplainRunOptions {
  std::string file;        // -f, the project file
  int top = 10;            // --top, rows per list in the text (and exact rows when sketched)
  std::string json;        // --json, "" for none, "-" for standard output
  std::string csv;         // --csv, "" for none
  int sketch = 100;        // --sketch, solves of the sketch
  std::uint64_t seed = 1;  // --seed, the sketch's random signs
  std::string html;        // --html, "" for none
};

struct ExplainCommandLine {
  enum class Outcome { kRun, kHelp, kError };
  Outcome outcome = Outcome::kError;
  ExplainRunOptions options;  // for kRun
  std::string text;           // the help (kHelp) or the error message (kError)
};

// Reads the command line without ending the process: an unknown option, a
// missing -f, a value that is not a number (or out of its range: --top >= 0,
// --sketch >= 1) and stray words give kError with a message.
ExplainCommandLine parseExplainCommandLine(int argc, const char* const* argv);

}  // namespace choice
