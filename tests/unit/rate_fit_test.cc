// The Bradley-Terry fit against an independent maximiser of its objective
// on small random tournaments, and the cases without a maximum.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "rate/bradley_terry.h"
#include "rate/rate_error.h"
#include "unit/rate_fixtures.h"

namespace {

using choice::BradleyTerryFit;
using choice::ContestSet;
using choice::FitOptions;

// One comparison of the fit with the generic maximiser. The shape decides which contests exist,
// while prior and home decide the objective, so a case that fits the home term also needs
// shape.home, or no contest would carry a home side.
struct FitCase {
  const char* name;
  rate_test::TournamentShape shape;
  double prior;
  bool home;
};

// The shapes are filled by position: {6, 60, false, false, true, true, 2, 11} is 6 players, 60
// contests, no draws, no shares, weights, home sides, 2 components, seed 11. The chains take 2 *
// (6 - 2) = 8 of those contests and the other 52 are drawn at random.
const FitCase kCases[] = {
    {"wins, prior 1", {5, 30, false, false, false, false, 1, 1}, 1.0, false},
    {"draws", {5, 40, true, false, false, false, 1, 2}, 1.0, false},
    {"shares and weights", {6, 40, true, true, true, false, 1, 3}, 1.0, false},
    {"prior 0.3", {4, 20, true, false, true, false, 1, 4}, 0.3, false},
    {"no prior", {5, 40, true, false, false, false, 1, 5}, 0.0, false},
    {"no prior, weights", {6, 50, false, true, true, false, 1, 6}, 0.0, false},
    {"home term", {5, 60, true, false, false, true, 1, 7}, 1.0, true},
    {"home term, no prior", {5, 60, true, false, true, true, 1, 8}, 0.0, true},
    {"two components", {6, 40, true, false, false, false, 2, 9}, 1.0, false},
    {"three components, no prior", {9, 60, true, false, false, false, 3, 10}, 0.0, false},
    {"two components, home term", {6, 60, false, false, true, true, 2, 11}, 2.0, true},
};

// The scores minus their component's mean, when there is no prior.
Eigen::VectorXd centred(const ContestSet& set, Eigen::VectorXd s) {
  // Without a prior the objective sees only differences within a component, so adding a constant
  // to one component's scores changes nothing. Centring picks one point from that flat direction,
  // so that two maximisers can be compared score by score.
  const choice::PlayerComponents components = choice::playerComponents(set);
  for (const auto& members : components.members) {
    double mean = 0;
    for (int i : members) mean += s(i);
    mean /= members.size();
    for (int i : members) s(i) -= mean;
  }
  return s;
}

TEST(RateFit, AgreesWithAGenericMaximiser) {
  for (const FitCase& c : kCases) {
    const ContestSet set = rate_test::randomTournament(c.shape);
    FitOptions options;
    options.prior = c.prior;
    options.home_advantage = c.home;
    const BradleyTerryFit fit = choice::fitBradleyTerry(set, choice::contestGraph(set), options);
    const int n = set.playerCount();
    // The home term adds one unknown, eta, which the objective reads from the last place of the
    // vector; the scores fill the first n places.
    const Eigen::VectorXd x = rate_test::maximise(
        [&](const Eigen::VectorXd& y) { return rate_test::objective(set, y, c.prior, c.home); },
        n + (c.home ? 1 : 0));
    Eigen::VectorXd expected = x.head(n);
    // With a prior the scores are compared as they are, since the prior term peaks at score 0 and
    // so fixes the level.
    if (c.prior == 0) expected = centred(set, expected);
    // The bound is loose beside the 1e-9 on the objective below, because the maximiser works from
    // difference quotients. An error in the scores moves the objective only to second order near
    // its maximum.
    for (int i = 0; i < n; ++i) EXPECT_NEAR(fit.score(i), expected(i), 2e-6) << c.name << ", " << i;
    if (c.home) {
      EXPECT_NEAR(fit.eta, x(n), 2e-6) << c.name;
    }
    if (c.prior == 0) {
      // Mean zero per component.
      const Eigen::VectorXd again = centred(set, fit.score);
      // Centring scores that are centred already must change nothing beyond rounding.
      EXPECT_LT((again - fit.score).cwiseAbs().maxCoeff(), 1e-12) << c.name;
    }
    // The objective the fit reports is the test's own.
    Eigen::VectorXd point(n + (c.home ? 1 : 0));
    point.head(n) = fit.score;
    if (c.home) point(n) = fit.eta;
    EXPECT_NEAR(fit.objective, rate_test::objective(set, point, c.prior, c.home), 1e-9) << c.name;
    EXPECT_LE(fit.gradient_max, fit.tolerance) << c.name;
    // One-sided on purpose: the fit may reach a higher value than the generic maximiser, but may
    // not fall short of it.
    EXPECT_GE(rate_test::objective(set, point, c.prior, c.home),
              rate_test::objective(set, x, c.prior, c.home) - 1e-10)
        << c.name;
  }
}

TEST(RateFit, TwoPlayersWithoutPriorGiveTheLogOfTheirWinRatio) {
  // A beat B 999 times and lost once: nearly separated, d = log 999.
  ContestSet set;
  set.names = {"A", "B"};
  choice::Contest c = choice::singleContest(0, 1, 1.0);
  // The single contest becomes a sum of 1000. A win has share 1 and square 1, so 999 wins give 999
  // for both the share and the sum of squares.
  c.count = 1000;
  c.share = 999;
  c.share_sq = 999;
  set.contests.push_back(c);
  FitOptions options;
  options.prior = 0;
  const BradleyTerryFit fit = choice::fitBradleyTerry(set, choice::contestGraph(set), options);
  // At the maximum sigma(d) equals the share won, 0.999, so d = log(0.999 / 0.001) = log 999,
  // about 6.91, and the centred scores are about 3.45 and -3.45.
  EXPECT_NEAR(fit.score(0) - fit.score(1), std::log(999.0), 1e-9);
  EXPECT_NEAR(fit.score(0) + fit.score(1), 0.0, 1e-12);
  EXPECT_LT(fit.steps, 30);
}

TEST(RateFit, NearSeparableChainConverges) {
  // A > B > C > D, each beating the next 200 times and losing once, and D
  // beating A once: the maximum is far out but finite.
  ContestSet set;
  set.names = {"A", "B", "C", "D"};
  // Link i adds 200 wins of player i over i + 1 and one win the other way.
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 200; ++k) set.contests.push_back(choice::singleContest(i, i + 1, 1.0));
    set.contests.push_back(choice::singleContest(i + 1, i, 1.0));
  }
  set.contests.push_back(choice::singleContest(3, 0, 1.0));
  FitOptions options;
  options.prior = 0;
  const BradleyTerryFit fit = choice::fitBradleyTerry(set, choice::contestGraph(set), options);
  EXPECT_LE(fit.gradient_max, fit.tolerance);
  EXPECT_LT(fit.steps, 100);
  // The three gaps are equal by symmetry. Each solves 200 sigma(-d) = sigma(d) + sigma(3d), which
  // is nearly 2, so sigma(-d) is about 2/201, d about log 99.5 = 4.6, and A stands about 13.8
  // above D.
  EXPECT_GT(fit.score(0) - fit.score(3), 10.0);
  const Eigen::VectorXd x = rate_test::maximise(
      [&](const Eigen::VectorXd& y) { return rate_test::objective(set, y, 0.0, false); }, 4);
  const Eigen::VectorXd expected = centred(set, x);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(fit.score(i), expected(i), 1e-5) << i;
}

// One set of contests that the fit must turn down. The winner is entered as side a with share 1,
// so a true home flag means that the home side won.
struct Refusal {
  const char* name;
  std::vector<std::array<int, 2>> wins;  // winner, loser
  std::vector<bool> home;                // per contest; empty: none
  double prior;
  const char* message;  // a part of the message
};

TEST(RateFit, RefusesWhereNoMaximumExists) {
  const Refusal cases[] = {
      {"a player never lost", {{0, 1}, {1, 2}, {2, 1}}, {}, 0.0, "the player A never lost"},
      {"a group never lost",
       {{0, 1}, {1, 0}, {1, 2}, {2, 3}, {3, 2}},
       {},
       0.0,
       "the group of A, B never lost"},
      {"a player never won", {{0, 1}, {1, 0}, {0, 2}, {1, 2}}, {}, 0.0, "the group of A, B"},
      {"home sides won everything",
       {{0, 1}, {1, 0}, {0, 1}},
       {true, true, true},
       1.0,
       "the home sides won every contest"},
      {"no home side", {{0, 1}, {1, 0}}, {false, false}, 1.0, "no contest has a home side"},
  };
  for (const Refusal& r : cases) {
    ContestSet set;
    set.names = {"A", "B", "C", "D"};
    for (std::size_t k = 0; k < r.wins.size(); ++k)
      set.contests.push_back(choice::singleContest(r.wins[k][0], r.wins[k][1], 1.0, 1.0,
                                                   !r.home.empty() && r.home[k]));
    FitOptions options;
    options.prior = r.prior;
    // An empty home list leaves the home term out of the fit. The two cases with flags keep a
    // prior of 1, which acts on the scores but not on eta, so eta can still lack a finite maximum.
    options.home_advantage = !r.home.empty();
    try {
      choice::fitBradleyTerry(set, choice::contestGraph(set), options);
      // Reached only if the fit returns instead of throwing; the failure is not fatal, so the
      // remaining cases still run.
      ADD_FAILURE() << r.name << ": no refusal";
    } catch (const choice::RateError& e) {
      EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos)
          << r.name << ": " << e.what();
      // Where the fit ran without a prior, the message must also name the option that adds one.
      if (r.prior == 0) {
        EXPECT_NE(std::string(e.what()).find("--prior"), std::string::npos) << r.name;
      }
    }
  }
}

TEST(RateFit, WarmStartReachesTheSameMaximum) {
  const ContestSet set = rate_test::randomTournament({8, 60, true, false, true, true, 1, 21});
  FitOptions options;
  options.home_advantage = true;
  const choice::ContestGraph graph = choice::contestGraph(set);
  const BradleyTerryFit cold = choice::fitBradleyTerry(set, graph, options);
  // The start is a copy, so that cold stays unchanged for the comparison; the shifts then move the
  // copy away from the maximum.
  BradleyTerryFit start = cold;
  start.score.array() += 0.3;
  start.eta -= 0.2;
  const BradleyTerryFit warm = choice::fitBradleyTerry(set, graph, options, &start);
  EXPECT_LT((warm.score - cold.score).cwiseAbs().maxCoeff(), 1e-8);
  EXPECT_NEAR(warm.eta, cold.eta, 1e-8);
}

}  // namespace
