// The covariance of the fitted scores against the inverse of a Hessian
// taken by finite differences in the test, and the sketch against the
// exact route.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <Eigen/Dense>

#include "rate/bradley_terry.h"
#include "rate/ratings.h"
#include "rate/score_covariance.h"
#include "unit/rate_fixtures.h"

namespace {

using choice::ContestSet;

// One tournament and the fit to run on it. With home set, the home advantage eta is fitted too and
// adds one variable after the players' scores.
struct Case {
  const char* name;
  rate_test::TournamentShape shape;
  double prior;
  bool home;
};

// -Hessian of the test's objective by central second differences.
Eigen::MatrixXd negativeHessian(const ContestSet& set, const Eigen::VectorXd& x, double prior,
                                bool home) {
  const int m = static_cast<int>(x.size());
  // A compromise: rounding errors in f are multiplied by 1 / (4h²) = 2.5e7, so a much smaller step
  // drowns the result in noise, while the error of the formula itself grows with h².
  const double h = 1e-4;
  const auto f = [&](const Eigen::VectorXd& y) {
    return rate_test::objective(set, y, prior, home);
  };
  Eigen::MatrixXd hessian(m, m);
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < m; ++j) {
      // The shifts are added one after the other so that the diagonal works too. For i == j, pp is
      // x + 2h, mm is x - 2h, and pm and mp are x again up to rounding, which gives the usual
      // second difference with step 2h.
      Eigen::VectorXd pp = x, pm = x, mp = x, mm = x;
      pp(i) += h, pp(j) += h;
      pm(i) += h, pm(j) -= h;
      mp(i) -= h, mp(j) += h;
      mm(i) -= h, mm(j) -= h;
      hessian(i, j) = -(f(pp) - f(pm) - f(mp) + f(mm)) / (4 * h * h);
    }
  }
  return hessian;
}

// Fits each tournament, then compares the variances with quadratic forms v' inverse v, where the
// inverse comes from the finite differences at the fitted point. The cases cover fits with and
// without a prior, with and without the home term, and one with two components.
TEST(RateCovariance, ExactRouteInvertsTheHessian) {
  const Case cases[] = {
      {"prior", {6, 40, true, false, true, false, 1, 31}, 1.0, false},
      {"no prior", {6, 50, true, false, false, false, 1, 32}, 0.0, false},
      {"home term", {6, 60, true, false, false, true, 1, 33}, 1.0, true},
      {"home term, no prior, two components", {8, 80, false, false, true, true, 2, 34}, 0.0, true},
  };
  for (const Case& c : cases) {
    const ContestSet set = rate_test::randomTournament(c.shape);
    choice::FitOptions options;
    options.prior = c.prior;
    options.home_advantage = c.home;
    const choice::ContestGraph graph = choice::contestGraph(set);
    const choice::BradleyTerryFit fit = choice::fitBradleyTerry(set, graph, options);
    choice::ScoreCovariance covariance(set, graph, fit, options, choice::CovarianceOptions{});
    const int n = set.playerCount();
    // Scores come first and eta last, at index n. The vectors below use the same layout, and so
    // must the objective.
    Eigen::VectorXd x(n + (c.home ? 1 : 0));
    x.head(n) = fit.score;
    if (c.home) x(n) = fit.eta;
    // The pseudo-inverse serves without the prior: every vector asked about
    // sums to zero on each component, so it lies in the Hessian's range.
    // The differences leave a null direction of about 1e-7 that is no
    // curvature: the threshold (relative to the largest pivot) drops it.
    Eigen::CompleteOrthogonalDecomposition<Eigen::MatrixXd> decomposition;
    decomposition.setThreshold(1e-6);
    decomposition.compute(negativeHessian(set, x, c.prior, c.home));
    const Eigen::MatrixXd inverse = decomposition.pseudoInverse();
    const choice::PlayerComponents components = choice::playerComponents(set);
    for (int i = 0; i < n; ++i) {
      const auto& members = components.members[components.component[i]];
      Eigen::VectorXd ci = Eigen::VectorXd::Zero(x.size());
      // ci takes player i's score minus the mean of its component. With 6 members, i gets 5/6 and
      // the others -1/6, which sums to zero; the entry for eta stays 0.
      for (int j : members) ci(j) -= 1.0 / members.size();
      ci(i) += 1.0;
      const double expected = ci.dot(inverse * ci);
      EXPECT_NEAR(covariance.centredVariance(i), expected, 1e-5 * (1 + expected)) << c.name << i;
      // Only pairs within a component: without a prior, nothing fixes the difference between
      // scores of separate components. The loop includes j == i, where d is zero and both calls
      // must return 0 although the term list names i twice.
      for (int j : members) {
        Eigen::VectorXd d = Eigen::VectorXd::Zero(x.size());
        d(i) += 1, d(j) -= 1;
        const double want = d.dot(inverse * d);
        EXPECT_NEAR(covariance.differenceVariance(i, j), want, 1e-5 * (1 + want)) << c.name;
        EXPECT_NEAR(covariance.exactVariance({{i, 1.0}, {j, -1.0}}), want, 1e-5 * (1 + want));
        if (c.home) {
          // d_c of i at home against j.
          d(n) = 1;
          const double home_want = d.dot(inverse * d);
          // The second argument is the coefficient of eta. For j == i the scores cancel, and this
          // is the variance of eta alone.
          EXPECT_NEAR(covariance.exactVariance({{i, 1.0}, {j, -1.0}}, 1.0), home_want,
                      1e-5 * (1 + home_want))
              << c.name;
        }
      }
    }
    if (c.home) {
      // The pseudo-inverse serves here too: a null direction shifts all scores of a component and
      // leaves eta alone, so the unit vector of eta is orthogonal to it.
      EXPECT_NEAR(covariance.etaVariance(), inverse(n, n), 1e-5 * inverse(n, n)) << c.name;
    }
  }
}

TEST(RateCovariance, SketchEstimatesTheExactVariances) {
  // One component of 300 players, sketched when the exact limit is below it.
  const ContestSet set = rate_test::randomTournament({300, 3000, true, false, false, true, 1, 41});
  choice::FitOptions options;
  options.home_advantage = true;
  const choice::ContestGraph graph = choice::contestGraph(set);
  const choice::BradleyTerryFit fit = choice::fitBradleyTerry(set, graph, options);
  // Both objects share one fit, so their results can differ only by the route taken.
  choice::ScoreCovariance exact(set, graph, fit, options, choice::CovarianceOptions{});
  choice::CovarianceOptions sketch_options;
  sketch_options.exact_limit = 100;
  sketch_options.sketch_size = 400;
  choice::ScoreCovariance sketch(set, graph, fit, options, sketch_options);
  // Makes sure the two routes really differ; otherwise the comparisons below would set the exact
  // route against itself.
  ASSERT_FALSE(exact.sketched(0));
  ASSERT_TRUE(sketch.sketched(0));
  double total_error = 0;
  for (int i = 0; i < set.playerCount(); ++i) {
    const double want = exact.centredVariance(i);
    const double error = std::abs(sketch.centredVariance(i) - want) / want;
    total_error += error;
    // sqrt(2/K) = 0.07 is the relative standard deviation at K = 400.
    EXPECT_LT(error, 0.4) << i;
    const int j = (i + 1) % set.playerCount();
    const double pair = exact.differenceVariance(i, j);
    // Much tighter than the bound on centredVariance: exactVariance must not carry the sketch's
    // random error, even on the sketched object. The modulo pairs player 299 with player 0.
    EXPECT_NEAR(sketch.exactVariance({{i, 1.0}, {j, -1.0}}), pair, 1e-7 * pair) << i;
  }
  // Catches a common bias that the loose bound per player lets through: estimates all 20% too high
  // would pass 0.4 but fail here. Random errors with deviation 0.07 average about 0.056 in size.
  EXPECT_LT(total_error / set.playerCount(), 0.1);
  const std::vector<int> players = {0, 5, 17, 299};
  const Eigen::MatrixXd a = exact.exactCovariance(players);
  const Eigen::MatrixXd b = sketch.exactCovariance(players);
  // Measured against the largest entry, since a covariance near zero could not meet a relative
  // bound of its own.
  EXPECT_LT((a - b).cwiseAbs().maxCoeff(), 1e-7 * a.cwiseAbs().maxCoeff());
  EXPECT_NEAR(sketch.etaVariance(), exact.etaVariance(), 1e-7 * exact.etaVariance());
}

TEST(RateCovariance, WinProbabilityAndItsInterval) {
  const ContestSet set = rate_test::randomTournament({6, 60, true, false, false, true, 1, 51});
  choice::RatingOptions options;
  options.fit.home_advantage = true;
  std::unique_ptr<choice::RatingModel> model = choice::fitRatingModel(set, options);
  const int n = set.playerCount();
  Eigen::VectorXd x(n + 1);
  x.head(n) = model->fit.score;
  x(n) = model->fit.eta;
  // The prior of 1.0 has to equal the default in RatingOptions, which this test leaves unset. With
  // a prior the matrix has no null direction, so a plain inverse is enough.
  const Eigen::MatrixXd inverse = negativeHessian(set, x, 1.0, true).inverse();
  const auto sigma = [](double t) { return 1 / (1 + std::exp(-t)); };
  for (const bool home : {false, true}) {
    const choice::WinProbability p = choice::winProbability(*model, 0, 3, home);
    const double d = x(0) - x(3) + (home ? x(n) : 0.0);
    Eigen::VectorXd v = Eigen::VectorXd::Zero(n + 1);
    // The gradient of d: eta enters both the difference and its variance only when player 0 is at
    // home.
    v(0) = 1, v(3) = -1, v(n) = home ? 1 : 0;
    const double se = std::sqrt(v.dot(inverse * v));
    EXPECT_NEAR(p.p, sigma(d), 1e-12);
    // The 95% interval is taken on the score scale and then mapped through sigma, so it stays
    // between 0 and 1 and need not be symmetric about p. With d = 1 and se = 0.5 it runs from
    // 0.505 to 0.879 around 0.731. The bound is looser than for p because se comes from finite
    // differences.
    EXPECT_NEAR(p.low, sigma(d - 1.96 * se), 1e-6);
    EXPECT_NEAR(p.high, sigma(d + 1.96 * se), 1e-6);
  }
}

}  // namespace
