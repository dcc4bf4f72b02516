// The ratings of contests: the fit, each player's score with its interval
// and range of ranks, the neighbour pairs and the tied groups, the quality
// of the fitted probabilities and the contests to schedule next, as values.
//
// Intervals. A player's score is judged against its component's mean:
// se_i = sqrt(c_i^T C c_i), c_i = e_i - (1/n) 1 over the component, and the
// 95% interval is s_i +- 1.96 se_i. For neighbours u above l,
// z = (s_u - s_l) / se(s_u - s_l), tied when |z| < 1.96. A player's range of
// ranks is 1 + the number of players significantly above it to n - the
// number significantly below: against every player of the component when it
// is exact (rate/score_covariance.h), against the 50 neighbours on each side
// when it is sketched (the players beyond them count as significantly above
// or below only when the farthest neighbour tested on that side is, so that
// the range is not narrowed by players never tested).
//
// Bootstrap: the fit is repeated on contests drawn with replacement,
// warm-started from the fit; se and the interval then come from the spread
// and the 2.5% and 97.5% quantiles of the centred scores.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <Eigen/Dense>

#include "explain/explanation.h"
#include "rate/bradley_terry.h"
#include "rate/contests.h"
#include "rate/score_covariance.h"

namespace choice {

struct RatingOptions {
  FitOptions fit;
  CovarianceOptions covariance;
  bool intervals = true;
  int exact_pairs = 10;      // neighbour pairs made exact on the sketch route
  int rank_neighbours = 50;  // on the sketch route, on each side
  int bootstrap = 0;         // refits; 0: intervals from the curvature
  std::uint64_t seed = 1;    // the bootstrap's draws
  int top_covariance = 20;   // players per component whose covariance is kept
};

struct PlayerRating {
  int player = 0;  // index into the contests' names
  std::string name;
  int rank = 0;         // within the component, from 1
  double score = 0.0;   // s, logits
  double se = 0.0;      // NaN without intervals
  double ci_low = 0.0;  // logits; NaN without intervals
  double ci_high = 0.0;
  int rank_best = 0;  // 0 without intervals
  int rank_worst = 0;
  double contests = 0.0;
  double wins = 0.0;
  double draws = 0.0;
  double losses = 0.0;
};

struct NeighbourPair {
  int upper = 0;  // players
  int lower = 0;
  double p_upper_wins = 0.0;  // sigma(s_u - s_l), a neutral venue
  double z = 0.0;             // NaN without intervals
  bool tied = false;
  bool exact = true;      // se from the exact covariance
  bool compared = false;  // a contest links the two directly
};

struct ComponentRatings {
  int component = 0;                          // from 1, the largest first
  std::vector<PlayerRating> players;          // by rank
  std::vector<NeighbourPair> pairs;           // players[k] over players[k + 1]
  std::vector<std::vector<int>> tied_groups;  // runs of tied neighbours, players
  bool sketched = false;
  // Cov(s_i, s_j) of the first top_covariance players (by rank), exact.
  std::vector<int> top;
  Eigen::MatrixXd top_covariance;
};

struct CalibrationBin {
  double low = 0.0;  // the favourite's predicted probability in [low, high)
  double high = 0.0;
  double contests = 0.0;   // by weight
  double predicted = 0.0;  // weighted mean; NaN for an empty bin
  double observed = 0.0;   // the favourites' weighted share
};

struct RatingResult {
  BradleyTerryFit fit;
  double eta_se = 0.0;                       // NaN without the home term or intervals
  std::vector<ComponentRatings> components;  // of at least two players
  std::vector<int> lone;                     // players in no contest of weight
  std::vector<CalibrationBin> calibration;
  double log_loss = 0.0;  // per contest, by weight
  double brier = 0.0;
  std::vector<AskRow> ask;
};

// What a rating needs to answer questions after the fit: the contests,
// their graph, the fit and its covariance. Built by rateContests.
struct RatingModel {
  ContestSet set;
  ContestGraph graph;
  RatingOptions options;
  BradleyTerryFit fit;
  std::unique_ptr<ScoreCovariance> covariance;  // null without intervals
};

// Fits the contests and builds the covariance (unless options.intervals is
// false). Throws RateError as fitBradleyTerry does.
std::unique_ptr<RatingModel> fitRatingModel(ContestSet set, const RatingOptions& options);

// Everything listed above, from a fitted model.
RatingResult rateContests(RatingModel& model);

// P(a beats b) = sigma(d), d = s_a - s_b (+ eta with a at home), and its 95%
// interval sigma(d -+ 1.96 se(d)) (NaN without intervals). Throws RateError
// for players in different components without a prior.
struct WinProbability {
  double p = 0.0;
  double low = 0.0;
  double high = 0.0;
};
WinProbability winProbability(RatingModel& model, int a, int b, bool a_at_home);

}  // namespace choice
