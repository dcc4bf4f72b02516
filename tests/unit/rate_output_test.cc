// The rating tables: ranks and their ranges against a pairwise count done
// in the test, the calibration bins against the contests, and the JSON and
// CSV outputs read back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "rate/rating_output.h"
#include "rate/ratings.h"
#include "unit/csv_read_back.h"
#include "unit/rate_fixtures.h"

namespace {

// Fits a random tournament with default options apart from the home term. The home argument and
// shape.home are separate, so a caller that wants eta fitted sets both.
std::unique_ptr<choice::RatingModel> model(const rate_test::TournamentShape& shape,
                                           bool home = false) {
  choice::RatingOptions options;
  options.fit.home_advantage = home;
  return choice::fitRatingModel(rate_test::randomTournament(shape), options);
}

TEST(RateTables, RanksIntervalsAndCalibration) {
  // The 12 players fall into two groups by the parity of their index, six in each, which never
  // meet. Ranks, pairs and tied groups are therefore checked within a component.
  auto m = model({12, 150, true, false, true, true, 2, 61}, true);
  const choice::RatingResult result = choice::rateContests(*m);
  ASSERT_EQ(result.components.size(), 2u);
  for (const choice::ComponentRatings& component : result.components) {
    const auto& players = component.players;
    for (std::size_t r = 0; r < players.size(); ++r) {
      const choice::PlayerRating& p = players[r];
      // The position in the list is the rank, counted from 1, and the scores must not rise along
      // it.
      EXPECT_EQ(p.rank, static_cast<int>(r) + 1);
      if (r > 0) {
        EXPECT_GE(players[r - 1].score, p.score);
      }
      EXPECT_NEAR(p.ci_high - p.ci_low, 2 * 1.96 * p.se, 1e-12);
      // The range of ranks counted pair by pair with exact variances.
      int above = 0, below = 0;
      // Another player counts as above or below only when the difference is at least 1.96 of its
      // standard errors. With 6 players, one clearly above and two clearly below, the range runs
      // from 1 + 1 = 2 to 6 - 2 = 4.
      for (const choice::PlayerRating& q : players) {
        if (q.player == p.player) continue;
        // The variance is that of the difference q - p, given as coefficients 1 and -1. It takes
        // in the covariance of the two scores, which adding their separate variances would miss.
        const double se =
            std::sqrt(m->covariance->exactVariance({{q.player, 1.0}, {p.player, -1.0}}));
        const double z = (q.score - p.score) / se;
        if (z >= 1.96) ++above;
        if (z <= -1.96) ++below;
      }
      EXPECT_EQ(p.rank_best, 1 + above) << p.name;
      EXPECT_EQ(p.rank_worst, static_cast<int>(players.size()) - below) << p.name;
    }
    // Neighbours in rank order form the pairs, so n players give n - 1 of them, and pair r joins
    // the players at positions r and r + 1.
    ASSERT_EQ(component.pairs.size(), players.size() - 1);
    for (std::size_t r = 0; r < component.pairs.size(); ++r) {
      const choice::NeighbourPair& pair = component.pairs[r];
      EXPECT_EQ(pair.upper, players[r].player);
      EXPECT_EQ(pair.lower, players[r + 1].player);
      // The strict bound matches the count above, where exactly 1.96 already counts as apart.
      EXPECT_EQ(pair.tied, std::abs(pair.z) < 1.96);
    }
    // Tied groups are the runs of tied pairs.
    std::size_t in_groups = 0;
    // A run of k tied players holds k - 1 tied pairs. If the pairs 1-2, 2-3 and 5-6 are tied, the
    // groups have 3 and 2 players and give 2 + 1 = 3.
    for (const auto& group : component.tied_groups) in_groups += group.size() - 1;
    std::size_t tied = 0;
    for (const auto& pair : component.pairs) tied += pair.tied;
    EXPECT_EQ(in_groups, tied);
  }
  double weight = 0;
  // The contests carry weights here, so the bins hold summed weight and not a number of rows;
  // together they must account for the whole weight, with nothing lost or binned twice.
  for (const choice::Contest& c : m->set.contests) weight += c.totalWeight();
  double binned = 0;
  for (const choice::CalibrationBin& bin : result.calibration) {
    binned += bin.contests;
    // A bin without contests may have NaN as its prediction, and a comparison with NaN would fail.
    if (bin.contests > 0) {
      EXPECT_GE(bin.predicted, bin.low);
      EXPECT_LE(bin.predicted, bin.high);
    }
  }
  EXPECT_NEAR(binned, weight, 1e-9);
  // The two components are joined first in the suggestions.
  ASSERT_FALSE(result.ask.empty());
  EXPECT_EQ(result.ask[0].reason, "join");
  // The joining contest is asked between the leaders of the two components, with the second
  // component's leader as side a.
  EXPECT_EQ(result.ask[0].a, result.components[1].players[0].name);
  EXPECT_EQ(result.ask[0].b, result.components[0].players[0].name);
}

// On the sketch route each player is tested against its neighbours only; a
// range must still hold every rank that a test of every pair with exact
// variances leaves open. A league of few contests per player, where the
// farthest neighbour tested is seldom significantly apart.
TEST(RateTables, SketchedRangesAreNeverNarrowerThanEveryPair) {
  choice::RatingOptions options;
  // The limit lies far below the 120 players, so that the covariance takes the sketch route.
  options.covariance.exact_limit = 30;
  options.covariance.sketch_size = 400;
  options.rank_neighbours = 5;
  // The chain takes 2 * 119 = 238 of the 360 contests and leaves 122 at random. That is 6 contests
  // per player on average, which keeps the standard errors large.
  auto m = choice::fitRatingModel(
      rate_test::randomTournament({120, 360, true, false, false, false, 1, 91}), options);
  const choice::RatingResult result = choice::rateContests(*m);
  ASSERT_EQ(result.components.size(), 1u);
  // Without this check the test could pass on the exact route and say nothing about sketched
  // ranges.
  ASSERT_TRUE(m->covariance->sketched(0));
  const auto& players = result.components[0].players;
  const int n = static_cast<int>(players.size());
  std::vector<int> above(n, 0), below(n, 0);
  for (int i = 0; i < n; ++i) {
    // Each unordered pair is visited once and counted for both players: a positive z puts j below
    // i and i above j.
    for (int j = i + 1; j < n; ++j) {
      const double se = std::sqrt(
          m->covariance->exactVariance({{players[i].player, 1.0}, {players[j].player, -1.0}}));
      const double z = (players[i].score - players[j].score) / se;
      if (z >= 1.96) ++below[i], ++above[j];
      if (z <= -1.96) ++above[i], ++below[j];
    }
  }
  int wider_than_reach = 0;
  for (int i = 0; i < n; ++i) {
    const choice::PlayerRating& p = players[i];
    // Inequalities, since the range may be wider than the exact count but not narrower: its best
    // rank may not come after the exact one, nor its worst rank before it.
    EXPECT_LE(p.rank_best, 1 + above[i]) << p.name;
    EXPECT_GE(p.rank_worst, n - below[i]) << p.name;
    // With 5 neighbours, a player of rank 10 counts here when its worst rank is 17 or more, as 17
    // - 10 = 7 exceeds 6.
    if (p.rank_worst - p.rank > options.rank_neighbours + 1) ++wider_than_reach;
  }
  // The league is noisy enough that the ranges reach past the neighbours.
  EXPECT_GT(wider_than_reach, 0);
}

TEST(RateTables, JsonAndCsvReadBack) {
  auto m = model({7, 60, true, true, true, true, 1, 71}, true);
  const choice::RatingResult result = choice::rateContests(*m);
  choice::ScaleOptions scale_options;
  // The anchor sets the scale's offset so that P3 is rated 1500; the other ratings follow from
  // offset + factor * score.
  scale_options.anchor = std::make_pair(std::string("P3"), 1500.0);
  const choice::RatingScale scale = choice::ratingScale(*m, result, scale_options);

  const nlohmann::json doc = nlohmann::json::parse(choice::ratingJson(*m, result, scale));
  EXPECT_EQ(doc["model"], "bt");
  EXPECT_EQ(doc["prior"].get<double>(), 1.0);
  // Doubles are compared for exact equality, so the writers must print enough digits to give back
  // the same value. Output rounded for reading would fail here.
  EXPECT_EQ(doc["home_advantage"]["eta"].get<double>(), result.fit.eta);
  EXPECT_EQ(doc["home_advantage"]["se"].get<double>(), result.eta_se);
  EXPECT_EQ(doc["log_likelihood"].get<double>(), result.fit.log_likelihood);
  const auto& players = result.components[0].players;
  const auto& json_players = doc["components"][0]["players"];
  ASSERT_EQ(json_players.size(), players.size());
  const auto csv = readCsv(choice::ratingsCsv(result, scale));
  ASSERT_EQ(csv.size(), players.size() + 1);
  // The checks below pick cells by index, such as 3 for the rating and 9 for rank_worst, so they
  // depend on this order of columns.
  EXPECT_EQ(csv[0], (std::vector<std::string>{"component", "rank", "name", "rating", "score", "se",
                                              "ci_low", "ci_high", "rank_best", "rank_worst",
                                              "contests", "wins", "draws", "losses"}));
  for (std::size_t r = 0; r < players.size(); ++r) {
    const choice::PlayerRating& p = players[r];
    const nlohmann::json& j = json_players[r];
    // Computed with the same expression that the outputs are expected to use; another order of
    // operations could differ in the last bit and break the exact comparisons.
    const double rating = scale.offset[0] + scale.factor * p.score;
    EXPECT_EQ(j["name"], p.name);
    EXPECT_EQ(j["score"].get<double>(), p.score);
    EXPECT_EQ(j["se"].get<double>(), p.se);
    EXPECT_EQ(j["rating"].get<double>(), rating);
    EXPECT_EQ(j["ci95"][0].get<double>(), scale.offset[0] + scale.factor * p.ci_low);
    EXPECT_EQ(j["rank_best"].get<int>(), p.rank_best);
    EXPECT_EQ(j["draws"].get<double>(), p.draws);
    const std::vector<std::string>& row = csv[r + 1];
    EXPECT_EQ(row[2], p.name);
    EXPECT_EQ(std::stod(row[3]), rating);
    EXPECT_EQ(std::stod(row[4]), p.score);
    EXPECT_EQ(std::stod(row[5]), p.se);
    EXPECT_EQ(std::stod(row[7]), scale.offset[0] + scale.factor * p.ci_high);
    EXPECT_EQ(std::stoi(row[9]), p.rank_worst);
    // The anchor is compared within a few units in the last place, because adding the offset to
    // the scaled score can round away from exactly 1500.
    if (p.name == "P3") {
      EXPECT_DOUBLE_EQ(rating, 1500.0);
    }
  }
  const auto pairs = readCsv(choice::pairsCsv(*m, result));
  // The header and players.size() - 1 pairs make as many rows as there are players.
  ASSERT_EQ(pairs.size(), players.size());
  for (std::size_t r = 0; r + 1 < players.size(); ++r) {
    const choice::NeighbourPair& pair = result.components[0].pairs[r];
    EXPECT_EQ(std::stod(pairs[r + 1][3]), pair.p_upper_wins);
    EXPECT_EQ(std::stod(pairs[r + 1][4]), pair.z);
    EXPECT_EQ(pairs[r + 1][5], pair.tied ? "true" : "false");
    EXPECT_EQ(doc["components"][0]["pairs"][r]["z"].get<double>(), pair.z);
  }
  const auto bins = readCsv(choice::calibrationCsv(result));
  // A header and ten bins of width 0.05 from 0.5 to 1.
  ASSERT_EQ(bins.size(), 11u);
  // The bins' edges read as the decimals a person would write.
  const char* const edges[] = {"0.5", "0.55", "0.6", "0.65", "0.7", "0.75",
                               "0.8", "0.85", "0.9", "0.95", "1"};
  for (int k = 0; k < 10; ++k) {
    const choice::CalibrationBin& bin = result.calibration[k];
    // The edges are compared as text, since a parsed comparison would also accept a form such as
    // 0.55000000000000004.
    EXPECT_EQ(bins[k + 1][0], edges[k]);
    EXPECT_EQ(bins[k + 1][1], edges[k + 1]);
    EXPECT_EQ(std::stod(bins[k + 1][2]), bin.contests);
    // An empty bin has no prediction: NaN becomes an empty cell in the CSV and null in the JSON,
    // which has no NaN of its own.
    EXPECT_EQ(bins[k + 1][3].empty(), std::isnan(bin.predicted));
    if (!std::isnan(bin.predicted)) {
      EXPECT_EQ(std::stod(bins[k + 1][3]), bin.predicted);
      EXPECT_EQ(doc["calibration"][k]["observed"].get<double>(), bin.observed);
    } else {
      EXPECT_TRUE(doc["calibration"][k]["predicted"].is_null());
    }
  }
}

TEST(RateTables, WithoutIntervalsValuesAreAbsent) {
  choice::RatingOptions options;
  // Standard errors, intervals and tie verdicts all rest on the covariance, so without intervals
  // they must be marked absent and not written as 0.
  options.intervals = false;
  auto m = choice::fitRatingModel(
      rate_test::randomTournament({5, 30, true, false, false, false, 1, 81}), options);
  const choice::RatingResult result = choice::rateContests(*m);
  const choice::RatingScale scale = choice::ratingScale(*m, result, {});
  const nlohmann::json doc = nlohmann::json::parse(choice::ratingJson(*m, result, scale));
  EXPECT_TRUE(doc["home_advantage"].is_null());
  EXPECT_TRUE(doc["components"][0]["players"][0]["se"].is_null());
  EXPECT_TRUE(doc["components"][0]["players"][0]["ci95"].is_null());
  EXPECT_TRUE(doc["components"][0]["pairs"][0]["tied"].is_null());
  const auto csv = readCsv(choice::ratingsCsv(result, scale));
  // Row 1 is the first player; column 5 is se and column 8 is rank_best.
  EXPECT_EQ(csv[1][5], "");
  EXPECT_EQ(csv[1][8], "");
}

TEST(RateTables, BootstrapIntervalsCoverTheCurvatureOnes) {
  // Many contests among few players: the bootstrap spread is close to the
  // curvature's standard error.
  const choice::ContestSet set =
      rate_test::randomTournament({4, 800, true, false, false, false, 1, 91});
  choice::RatingOptions options;
  // Fitted before options.bootstrap is set below, so this model takes its errors from the
  // curvature.
  auto curvature = choice::fitRatingModel(set, options);
  options.bootstrap = 200;
  options.seed = 5;
  auto bootstrap = choice::fitRatingModel(set, options);
  const choice::RatingResult a = choice::rateContests(*curvature);
  const choice::RatingResult b = choice::rateContests(*bootstrap);
  // Row r is taken as the same player in both tables, which needs both models to rank the players
  // alike.
  for (std::size_t r = 0; r < a.components[0].players.size(); ++r) {
    const choice::PlayerRating& x = a.components[0].players[r];
    const choice::PlayerRating& y = b.components[0].players[r];
    // A standard deviation from 200 draws has a relative error of about 1 / sqrt(400) = 5%, so 25%
    // leaves room for chance while still catching a wrong scale.
    EXPECT_NEAR(y.se, x.se, 0.25 * x.se) << x.name;
    EXPECT_LT(y.ci_low, x.score);
    EXPECT_GT(y.ci_high, x.score);
  }
  // The same seed gives the same draws.
  auto again = choice::fitRatingModel(set, options);
  // Exact equality, as a fixed seed has to repeat the resampling draw for draw.
  EXPECT_EQ(choice::rateContests(*again).components[0].players[0].se,
            b.components[0].players[0].se);
}

}  // namespace
