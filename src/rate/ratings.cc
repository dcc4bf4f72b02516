// From a fit to the rating tables: ranks, intervals, pairs, calibration and
// the suggested contests.
#include "rate/ratings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>

#include "explain/ask.h"
#include "rate/rate_error.h"

namespace choice {

namespace {

// The two-sided 95% point of the normal law. It sets both the width of the intervals and the
// threshold at which two scores count as different, so changing it moves intervals, rank ranges
// and ties together.
constexpr double kZ95 = 1.96;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The argument of exp is never positive in either branch, so it cannot overflow; e / (1 + e) with
// a huge positive x would give inf / inf. For x = ln 3 the first branch gives 1 / (1 + 1/3) =
// 0.75.
double sigmoid(double x) {
  if (x >= 0) return 1.0 / (1.0 + std::exp(-x));
  const double e = std::exp(x);
  return e / (1.0 + e);
}

// The smaller index goes into the high half, so (7, 3) and (3, 7) both give 3 << 32 | 7. The keys
// must agree in form with those in graph.pair_keys, which are searched with them.
std::uint64_t pairKey(int a, int b) {
  const std::uint64_t lo = static_cast<std::uint32_t>(std::min(a, b));
  const std::uint64_t hi = static_cast<std::uint32_t>(std::max(a, b));
  return lo << 32 | hi;
}

// Interpolates linearly between the two order statistics around q (n - 1). With 100 values and q =
// 0.025 the position is 2.475, giving 0.525 values[2] + 0.475 values[3] after sorting. The values
// must not be empty, since size() - 1 would wrap; they are taken by value because the sort
// reorders them.
double quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  const double position = q * static_cast<double>(values.size() - 1);
  const std::size_t below = static_cast<std::size_t>(std::floor(position));
  const std::size_t above = std::min(below + 1, values.size() - 1);
  const double t = position - static_cast<double>(below);
  return values[below] * (1 - t) + values[above] * t;
}

// The centred scores of refits on contests drawn with replacement: sample
// b, player i is draws[b][i]. Refits without a maximum are left out.
std::vector<Eigen::VectorXd> bootstrapScores(const RatingModel& model) {
  // With no contests the range of pick is given as 0 to 0, as m - 1 would wrap; the loops that use
  // it then run no times.
  const std::size_t m = model.set.contests.size();
  std::mt19937_64 random(model.options.seed);
  std::uniform_int_distribution<std::size_t> pick(0, m == 0 ? 0 : m - 1);
  std::vector<Eigen::VectorXd> draws;
  std::vector<double> times(m);
  ContestSet sample = model.set;
  for (int b = 0; b < model.options.bootstrap; ++b) {
    std::fill(times.begin(), times.end(), 0.0);
    // Draws m contests out of m and counts how often each came up, so the counts sum to m. With m
    // = 3 and picks 2, 0, 2 the counts are 1, 0, 2.
    for (std::size_t k = 0; k < m; ++k) times[pick(random)] += 1.0;
    // A contest drawn twice counts double. The product starts from the model's weight, not the
    // sample's, since the sample is reused and would otherwise carry the factors of earlier refits
    // along.
    for (std::size_t k = 0; k < m; ++k)
      sample.contests[k].weight = model.set.contests[k].weight * times[k];
    // The draws keep the graph's pairs; a pair drawn no time weighs 0.
    try {
      // Using the model's own graph keeps the components the same in every refit, so that
      // draws[b][i] can be compared across b. A refit that throws RateError is skipped, and the
      // result can hold fewer than options.bootstrap draws.
      BradleyTerryFit fit = fitBradleyTerry(sample, model.graph, model.options.fit, &model.fit);
      // Without a prior only differences within a component are determined, so each component is
      // shifted to mean zero; otherwise an arbitrary offset would enter the spread. A component of
      // one player ends at 0.
      for (const std::vector<int>& members : model.graph.components.members) {
        double mean = 0;
        for (int i : members) mean += fit.score(i);
        mean /= static_cast<double>(members.size());
        for (int i : members) fit.score(i) -= mean;
      }
      draws.push_back(std::move(fit.score));
    } catch (const RateError&) {
    }
  }
  return draws;
}

// One pass over the contests adds up the log loss, the Brier score and the ten bins, each
// weighted; the sums become means at the end. It scores the model on the same contests it was
// fitted to.
void calibrate(const RatingModel& model, RatingResult& result) {
  const ContestSet& set = model.set;
  const BradleyTerryFit& fit = model.fit;
  result.calibration.assign(10, CalibrationBin{});
  // Edges as twentieths, so that they are the doubles nearest 0.55, 0.6, ...
  // (0.5 + 0.05 k is not) and a favourite on an edge falls into the bin it
  // opens.
  for (int k = 0; k < 10; ++k) {
    result.calibration[k].low = (10 + k) / 20.0;
    result.calibration[k].high = (11 + k) / 20.0;
  }
  std::vector<double> predicted(10, 0.0), observed(10, 0.0);
  double total = 0.0, loss = 0.0, brier = 0.0;
  for (const Contest& c : set.contests) {
    const double w = c.totalWeight();
    // Written as a negation so that a NaN weight is skipped as well as zero and negative ones.
    if (!(w > 0)) continue;
    const double d = fit.score(c.a) - fit.score(c.b) + (c.home ? fit.eta : 0.0);
    const double p = sigmoid(d);
    // Computed from -d and not as 1 - p: at d = 40, p rounds to 1 and 1 - p would be 0 with an
    // infinite logarithm, while sigmoid(-40) is about 4e-18.
    const double q = sigmoid(-d);
    total += w;
    loss -= c.weight * (c.share * std::log(p) + (c.count - c.share) * std::log(q));
    // The squared errors (share - p)^2 summed over the contests of this record, expanded so that
    // only the sum of shares, the sum of their squares and the count are needed.
    brier += c.weight * (c.share_sq - 2 * p * c.share + c.count * p * p);
    // The favourite: a when p >= 0.5.
    const double favourite = std::max(p, q);
    const double won = p >= q ? c.share : c.count - c.share;
    // A favourite at 0.62 gives floor(12.4) - 10 = 2, the bin from 0.6 to 0.65. A probability of
    // exactly 1 gives 10 and is clamped into the last bin.
    const int bin = std::clamp(static_cast<int>(std::floor(favourite * 20)) - 10, 0, 9);
    result.calibration[bin].contests += w;
    predicted[bin] += w * favourite;
    observed[bin] += c.weight * won;
  }
  for (int k = 0; k < 10; ++k) {
    CalibrationBin& bin = result.calibration[k];
    bin.predicted = bin.contests > 0 ? predicted[k] / bin.contests : kNaN;
    bin.observed = bin.contests > 0 ? observed[k] / bin.contests : kNaN;
  }
  result.log_loss = total > 0 ? loss / total : kNaN;
  result.brier = total > 0 ? brier / total : kNaN;
}

}  // namespace

// The steps depend on each other: the graph is built from the moved-in set, the fit from both, the
// covariance from all three. The covariance keeps a reference to model->graph, so the model lives
// on the heap and its graph must stay in place as long as the covariance is used.
std::unique_ptr<RatingModel> fitRatingModel(ContestSet set, const RatingOptions& options) {
  auto model = std::make_unique<RatingModel>();
  model->set = std::move(set);
  model->options = options;
  model->graph = contestGraph(model->set);
  model->fit = fitBradleyTerry(model->set, model->graph, options.fit);
  if (options.intervals)
    model->covariance = std::make_unique<ScoreCovariance>(model->set, model->graph, model->fit,
                                                          options.fit, options.covariance);
  return model;
}

// Tallies each player's record, then takes the components one by one: sorts by score, adds
// intervals, compares neighbours and collects the ties. The model is not const because exact
// variances may build solvers inside the covariance.
RatingResult rateContests(RatingModel& model) {
  const ContestSet& set = model.set;
  const ContestGraph& graph = model.graph;
  const BradleyTerryFit& fit = model.fit;
  const RatingOptions& options = model.options;
  ScoreCovariance* covariance = model.covariance.get();
  const int n = set.playerCount();

  RatingResult result;
  result.fit = fit;
  result.eta_se = covariance && fit.has_eta ? std::sqrt(covariance->etaVariance()) : kNaN;

  std::vector<PlayerRating> rows(n);
  for (int i = 0; i < n; ++i) {
    rows[i].player = i;
    rows[i].name = set.names[i];
    rows[i].score = fit.score(i);
    // NaN marks values not computed; they are overwritten below only when there is a covariance.
    rows[i].se = rows[i].ci_low = rows[i].ci_high = kNaN;
  }
  for (const Contest& c : set.contests) {
    // The records add up plain counts; a contest's weight does not enter here, unlike in the
    // calibration.
    rows[c.a].contests += c.count;
    rows[c.b].contests += c.count;
    rows[c.a].wins += c.won_a;
    rows[c.b].wins += c.won_b;
    rows[c.a].losses += c.won_b;
    rows[c.b].losses += c.won_a;
    rows[c.a].draws += c.drawn;
    rows[c.b].draws += c.drawn;
  }
  const std::vector<std::uint64_t>& met = graph.pair_keys;

  std::vector<Eigen::VectorXd> draws;
  // With intervals off the bootstrap is not run, whatever its count.
  if (options.intervals && options.bootstrap > 0) {
    draws = bootstrapScores(model);
    if (draws.empty())
      throw RateError("--bootstrap: no refit on the drawn contests reached a maximum; use --prior");
  }

  std::vector<ComponentExplanation> asked;
  for (int k = 0; k < graph.components.count; ++k) {
    const std::vector<int>& members = graph.components.members[k];
    if (members.size() < 2) {
      result.lone.push_back(members.front());
      continue;
    }
    ComponentRatings component;
    // Numbered by the components reported so far, so lone players leave no gaps. This can differ
    // from k, which is still the index to use with the graph and the covariance.
    component.component = static_cast<int>(result.components.size()) + 1;
    std::vector<int> order = members;
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
      // Equal scores are ordered by name, so that the ranking does not depend on the order of the
      // members.
      if (fit.score(x) != fit.score(y)) return fit.score(x) > fit.score(y);
      return set.names[x] < set.names[y];
    });
    const int size = static_cast<int>(order.size());
    double mean = 0.0;
    for (int i : order) mean += fit.score(i);
    mean /= size;
    for (int r = 0; r < size; ++r) {
      PlayerRating row = rows[order[r]];
      row.rank = r + 1;
      component.players.push_back(row);
    }
    component.sketched = covariance && covariance->sketched(k);

    if (covariance) {
      for (PlayerRating& row : component.players) {
        if (!draws.empty()) {
          std::vector<double> values;
          double sum = 0, sum_sq = 0;
          for (const Eigen::VectorXd& draw : draws) {
            values.push_back(draw(row.player));
            sum += draw(row.player);
            sum_sq += draw(row.player) * draw(row.player);
          }
          const double count = static_cast<double>(values.size());
          // The sample variance from running sums: for 1, 2, 3 it is (14 - 36 / 3) / 2 = 1. A
          // single draw has no spread to estimate and gives 0; the clamp on the next line absorbs
          // a slightly negative result of rounding.
          const double variance = count > 1 ? (sum_sq - sum * sum / count) / (count - 1) : 0.0;
          row.se = std::sqrt(std::max(variance, 0.0));
          // The draws are centred on zero, so the component's mean is added back to put the
          // interval on the scale of row.score. The quantiles need not lie symmetrically around
          // the score.
          row.ci_low = quantile(values, 0.025) + mean;
          row.ci_high = quantile(values, 0.975) + mean;
        } else {
          row.se = std::sqrt(covariance->centredVariance(row.player));
          row.ci_low = row.score - kZ95 * row.se;
          row.ci_high = row.score + kZ95 * row.se;
        }
      }
      // Ranges of ranks: players significantly above and below. On the
      // sketch route only the neighbours within reach are tested; players
      // farther away, beyond neighbours that are tested, count as
      // significantly above or below.
      const int reach = component.sketched ? options.rank_neighbours : size;
      for (int r = 0; r < size; ++r) {
        int above = std::max(0, r - reach);
        int below = std::max(0, size - 1 - r - reach);
        const int li = graph.local[order[r]];
        for (int t = std::max(0, r - reach); t < std::min(size, r + reach + 1); ++t) {
          if (t == r) continue;
          const double v = covariance->localDifferenceVariance(k, li, graph.local[order[t]]);
          const double d = fit.score(order[t]) - fit.score(order[r]);
          // Equal scores are skipped by name of their own test: with d = 0 and v = 0 the first
          // test reads 0 < 0, fails, and the player would be counted below.
          if (std::abs(d) < kZ95 * std::sqrt(v) || d == 0) continue;
          if (d > 0)
            ++above;
          else
            ++below;
        }
        component.players[r].rank_best = 1 + above;
        component.players[r].rank_worst = size - below;
      }
    }

    ComponentExplanation explanation;
    explanation.component = component.component;
    explanation.cycles = 1;
    for (int r = 0; r + 1 < size; ++r) {
      NeighbourPair pair;
      pair.upper = order[r];
      pair.lower = order[r + 1];
      const double d = fit.score(pair.upper) - fit.score(pair.lower);
      pair.p_upper_wins = sigmoid(d);
      pair.compared = std::binary_search(met.begin(), met.end(), pairKey(pair.upper, pair.lower));
      pair.z = kNaN;
      if (covariance) {
        // On the sketch route only the first exact_pairs neighbours, from the top of the ranking,
        // pay for a solve; the rest use the estimate.
        pair.exact = !component.sketched || r < options.exact_pairs;
        const double v = pair.exact
                             ? covariance->exactVariance({{pair.upper, 1.0}, {pair.lower, -1.0}})
                             : covariance->differenceVariance(pair.upper, pair.lower);
        // The order makes d at least 0, so z is not negative. Zero variance gives infinity for d >
        // 0 and NaN for d = 0.
        pair.z = d / std::sqrt(std::max(v, 0.0));
        // The negated comparison makes a NaN z count as tied, which fits two equal scores with no
        // variance.
        pair.tied = !(std::abs(pair.z) >= kZ95);
      }
      component.pairs.push_back(pair);
      OrderRow row;
      row.upper = set.names[pair.upper];
      row.lower = set.names[pair.lower];
      row.z = pair.z;
      if (covariance) row.tied = pair.tied;
      row.compared = pair.compared;
      explanation.order.push_back(row);
    }
    for (int r = 0; r < size; ++r) explanation.ranking.push_back({set.names[order[r]], 0, 0, 0, 0});
    asked.push_back(std::move(explanation));

    // Joins each run of tied pairs into one group. If A-B and B-C are tied, C-D is not and D-E is,
    // the groups are {A, B, C} and {D, E}. Only neighbours are tested, so A and C in one group may
    // still differ significantly.
    for (std::size_t r = 0; r < component.pairs.size();) {
      if (!component.pairs[r].tied) {
        ++r;
        continue;
      }
      std::vector<int> group = {component.pairs[r].upper};
      while (r < component.pairs.size() && component.pairs[r].tied)
        group.push_back(component.pairs[r++].lower);
      component.tied_groups.push_back(std::move(group));
    }

    if (covariance) {
      // A component smaller than top_covariance gives all its players, which keeps the iterator
      // range within order.
      const int top = std::min(size, options.top_covariance);
      component.top.assign(order.begin(), order.begin() + top);
      component.top_covariance = covariance->exactCovariance(component.top);
    }
    result.components.push_back(std::move(component));
  }

  calibrate(model, result);
  std::vector<std::string> lone;
  for (int i : result.lone) lone.push_back(set.names[i]);
  result.ask = suggestComparisons(asked, lone);
  return result;
}

WinProbability winProbability(RatingModel& model, int a, int b, bool a_at_home) {
  const BradleyTerryFit& fit = model.fit;
  // Without a fitted home term the venue is ignored, in the estimate as well as in its variance.
  const bool home = a_at_home && fit.has_eta;
  if (!(model.options.fit.prior > 0) &&
      model.graph.components.component[a] != model.graph.components.component[b])
    throw RateError(model.set.names[a] + " and " + model.set.names[b] +
                    " never met through a chain of contests, and without a prior their "
                    "scores share no scale; use --prior");
  const double d = fit.score(a) - fit.score(b) + (home ? fit.eta : 0.0);
  WinProbability result;
  result.p = sigmoid(d);
  result.low = result.high = kNaN;
  if (model.covariance) {
    const double se = std::sqrt(
        std::max(0.0, model.covariance->exactVariance({{a, 1.0}, {b, -1.0}}, home ? 1.0 : 0.0)));
    // The interval is built in logits and then mapped, so it stays within 0 and 1. For d = 0 and
    // se = 1 it runs from about 0.12 to 0.88; away from d = 0 it is not symmetric around p.
    result.low = sigmoid(d - kZ95 * se);
    result.high = sigmoid(d + kZ95 * se);
  }
  return result;
}

}  // namespace choice
