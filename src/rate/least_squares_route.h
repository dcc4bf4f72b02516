// The least-squares route of contests: per pair of players the ratio of
// their weighted wins (draws half) or of their summed scores, each side
// plus a pseudo-count c,
//
//   r_ab = (W_ab + c) / (W_ba + c),
//
// and then the standard run of choice on those ratios (one ratio statement
// per pair, so nothing to aggregate): components, potentials, weights and
// inconsistency index, with the weight report as choice prints it. The
// equivalent project file, with the same ratios written so that they read
// back to the same doubles, gives choice the same weights. Names follow the
// project format as choice-import writes them: blanks become '_' (listed in
// the notes); a name the format would misread is refused, naming --rename.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "model/component_result.h"
#include "rate/contests.h"

namespace choice {

struct LeastSquaresOptions {
  bool scores = false;                         // ratios of summed scores instead of wins
  double pseudo = 0.5;                         // c
  std::map<std::string, std::string> renames;  // OLD -> NEW
  std::vector<std::string> sources;            // the input files, for the project's comment
  std::string name = "contests";               // the project name (blanks become '_')
};

struct LeastSquaresRun {
  std::vector<std::string> names;  // as written in the project
  std::vector<ComponentResult> results;
  std::string report;   // choice's weight report of the results
  std::string project;  // the project file
  std::vector<std::string> notes;
};

// Throws ImportError for a name the project format cannot carry and
// RateError for --ratio scores on contests without scores.
LeastSquaresRun leastSquaresRun(const ContestSet& set, const LeastSquaresOptions& options);

}  // namespace choice
