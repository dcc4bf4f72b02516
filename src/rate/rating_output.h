// The ratings as a person reads them (text) and as programs read them (JSON
// and four CSV tables), on the scale of rating boards.
//
// Scale. A score s (logits) is printed as offset + factor s with factor
// 400 / ln 10 (a difference of 400 points is odds of 10 to 1) and offset
// 1000, or as s itself (logit scale). An anchor NAME=R moves the offset so
// that NAME is rated R: with a prior every component shares the one scale,
// without one only NAME's component moves (the others keep 1000).
//
// CSV tables, every row, header first:
//   ratings.csv      component,rank,name,rating,score,se,ci_low,ci_high,
//                    rank_best,rank_worst,contests,wins,draws,losses
//                    (score and se in logits, ci_low and ci_high rated)
//   pairs.csv        component,upper,lower,p_upper_wins,z,tied
//   calibration.csv  bin_low,bin_high,contests,predicted,observed
//   ask.csv          a,b,reason
// Numbers in the shortest form that reads back to the same double, a value
// that does not exist as an empty field; the JSON document holds the same
// rows, with null where a value does not exist.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "rate/contests.h"
#include "rate/ratings.h"

namespace choice {

struct RatingScale {
  double factor = 1.0;
  std::vector<double> offset;  // per entry of RatingResult::components
  double lone_offset = 0.0;    // the players in no contest
};

struct ScaleOptions {
  bool logit = false;
  std::optional<std::pair<std::string, double>> anchor;  // NAME, R
};

// Throws RateError for an anchor that names no player (or, without a prior,
// a player in no contest).
RatingScale ratingScale(const RatingModel& model, const RatingResult& result,
                        const ScaleOptions& options);

struct ReportOptions {
  int top = 0;  // rows per list; 0: all
  std::string model = "bt";
};

void printRatingReport(std::ostream& out, const RatingModel& model, const RatingResult& result,
                       const RatingScale& scale, const ReportOptions& options);

std::string ratingJson(const RatingModel& model, const RatingResult& result,
                       const RatingScale& scale);

std::string ratingsCsv(const RatingResult& result, const RatingScale& scale);
std::string pairsCsv(const RatingModel& model, const RatingResult& result);
std::string calibrationCsv(const RatingResult& result);
std::string askCsv(const RatingResult& result);

// "P(A beats B) = p [lo, hi]" with six significant digits ("P(A beats B) =
// p" without intervals).
std::string predictionLine(const std::string& a, const std::string& b, const WinProbability& p);

}  // namespace choice
