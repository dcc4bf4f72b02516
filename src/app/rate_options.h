// Command line of choice-rate.
#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "rate/contest_reader.h"
#include "rate/rating_output.h"
#include "rate/ratings.h"

namespace choice {

struct RateCommand {
  std::vector<std::string> files;
  ContestReadOptions read;
  RatingOptions rating;
  ScaleOptions scale;
  std::string model = "bt";   // bt or llsm
  bool ratio_scores = false;  // llsm: --ratio scores
  double pseudo = 0.5;        // llsm: c
  std::string project;        // llsm: --project PATH
  std::map<std::string, std::string> renames;
  std::optional<std::pair<std::string, std::string>> predict;  // A, B
  int top = 0;
  std::string json;  // "-": standard output
  std::string csv;   // folder
  std::string html;  // the page, "" for none
  // 0 after --help or --version, 2 after a usage error: the program ends
  // with this status. -1: rate.
  int exitStatus = -1;
};

// Parses the command line. Help and version text go to out; a usage error
// goes to err with a pointer to --help.
RateCommand parseRateCommand(int argc, const char* const* argv, std::ostream& out,
                             std::ostream& err);

}  // namespace choice
