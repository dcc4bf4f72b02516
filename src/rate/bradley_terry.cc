// Newton's method for the Bradley-Terry fit, and the checks that its
// maximum exists.
#include "rate/bradley_terry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "rate/rate_error.h"

namespace choice {

namespace {

// Fits player scores, and optionally a home effect, to weighted contests by Newton's method, after
// checking that a finite maximum exists. contestGraph gives players local indexes and merges
// contests into unique pairs; it must be built from the same contest set that is then fitted. Each
// step takes the gradient, builds the negative Hessian on those pairs, solves one linear system
// per component and halves the step until the objective rises. The checks run before any numerical
// work and report failure by throwing RateError.
double sigmoid(double x) {
  if (x >= 0) return 1.0 / (1.0 + std::exp(-x));
  // For negative x the exponential is taken of x itself, so the argument is never positive and exp
  // stays at most 1. At x = -800 this gives 0, where exp(800) would overflow.
  const double e = std::exp(x);
  return e / (1.0 + e);
}

// log sigma(x) without overflow or cancellation.
double logSigmoid(double x) {
  // Taking log of sigmoid(x) would give minus infinity once sigmoid underflows: at x = -800 this
  // form still returns -800.
  return x >= 0 ? -std::log1p(std::exp(-x)) : x - std::log1p(std::exp(x));
}

double contestDifference(const Contest& c, const Eigen::VectorXd& s, double eta) {
  // The home term follows the contest's own flag, not FitOptions. The fit keeps eta at 0 when the
  // option is off, so flagged contests then gain nothing from it.
  return s(c.a) - s(c.b) + (c.home ? eta : 0.0);
}

struct Gradient {
  Eigen::VectorXd s;
  double eta = 0.0;
  double max = 0.0;  // the largest entry, eta's included when fitted
};

Gradient gradientAt(const ContestSet& set, const Eigen::VectorXd& s, double eta,
                    const FitOptions& options) {
  // Both s and eta must be the current point of the fit, since the result is also used for the
  // stopping test and the predicted rise of the line search.
  Gradient g;
  g.s = Eigen::VectorXd::Zero(s.size());
  for (const Contest& c : set.contests) {
    const double w = c.weight;
    // Written as a negated comparison so that a NaN weight is skipped along with zero.
    if (!(c.count * w > 0)) continue;
    // w_c (y_c - sigma(d_c)) = weight (share - count sigma(d_c)).
    const double r = w * (c.share - c.count * sigmoid(contestDifference(c, s, eta)));
    // What one side gains the other loses, so without the prior the entries of a component sum to
    // zero, which the singular system needs in order to be solvable.
    g.s(c.a) += r;
    g.s(c.b) -= r;
    // The sum is kept even when eta is not fitted; it then has no effect, because max leaves it
    // out and the step in eta is 0.
    if (c.home) g.eta += r;
  }
  // The prior pulls each score towards 0: its term is negative for a positive score, positive for
  // a negative one, and zero at 0.
  if (options.prior > 0)
    for (Eigen::Index i = 0; i < s.size(); ++i) g.s(i) += options.prior * (0.5 - sigmoid(s(i)));
  // Entries are compared by absolute value. An empty vector has no maximum to take, hence the test
  // on the size.
  g.max = g.s.size() > 0 ? g.s.cwiseAbs().maxCoeff() : 0.0;
  if (options.home_advantage) g.max = std::max(g.max, std::abs(g.eta));
  return g;
}

std::string listNames(const ContestSet& set, const std::vector<int>& players) {
  std::string text;
  // At most five names are written out: seven players give five names followed by "and 2 more".
  const std::size_t shown = std::min<std::size_t>(players.size(), 5);
  for (std::size_t k = 0; k < shown; ++k) {
    if (k > 0) text += ", ";
    text += set.names[players[k]];
  }
  if (players.size() > shown) text += " and " + std::to_string(players.size() - shown) + " more";
  return text;
}

// Strongly connected components of the digraph "took a share from"
// (Tarjan's algorithm with an explicit stack): scc[i] for every player.
std::vector<int> shareComponents(const ContestSet& set, int* count) {
  const int n = set.playerCount();
  std::vector<std::vector<int>> out(n);
  for (const Contest& c : set.contests) {
    if (!(c.totalWeight() > 0)) continue;
    // A drawn contest, with share 0.5 of count 1, adds an edge both ways and so puts its two
    // players in one group. A plain win adds only the edge from winner to loser.
    if (c.share > 0) out[c.a].push_back(c.b);
    if (c.count - c.share > 0) out[c.b].push_back(c.a);
  }
  // An index of -1 marks a player not visited yet; low holds the smallest visiting number known to
  // be reachable within the open part of the search.
  std::vector<int> index(n, -1), low(n, 0), scc(n, -1), stack;
  std::vector<char> on_stack(n, 0);
  std::vector<std::pair<int, std::size_t>> calls;  // vertex, next edge
  int next = 0;
  *count = 0;
  for (int root = 0; root < n; ++root) {
    if (index[root] >= 0) continue;
    calls.push_back({root, 0});
    index[root] = low[root] = next++;
    stack.push_back(root);
    on_stack[root] = 1;
    while (!calls.empty()) {
      // These are references into calls, so they must not be used after a push_back, which may
      // move the storage. The branch that pushes goes straight to continue.
      auto& [v, edge] = calls.back();
      if (edge < out[v].size()) {
        // The edge counter advances before the descent, so when the search comes back to v it
        // resumes at the next edge instead of repeating this one.
        const int w = out[v][edge++];
        if (index[w] < 0) {
          index[w] = low[w] = next++;
          stack.push_back(w);
          on_stack[w] = 1;
          calls.push_back({w, 0});
        } else if (on_stack[w]) {
          // Only players still on the stack count: one already given a group cannot lead back to
          // v, and its index would wrongly lower low[v].
          low[v] = std::min(low[v], index[w]);
        }
        continue;
      }
      // Copied because pop_back destroys the entry that v refers to.
      const int done = v;
      calls.pop_back();
      // With no recursion, the return to the caller is done by hand: the finished player's low is
      // passed to the entry now on top.
      if (!calls.empty()) low[calls.back().first] = std::min(low[calls.back().first], low[done]);
      // Nothing reachable from this player leads further back, so it and all above it on the stack
      // form one group. If a only ever beat b, b closes first as group 0 and a follows as group 1.
      if (low[done] == index[done]) {
        int w;
        do {
          w = stack.back();
          stack.pop_back();
          on_stack[w] = 0;
          scc[w] = *count;
        } while (w != done);
        ++*count;
      }
    }
  }
  return scc;
}

// Without the prior: refuses when some group of a component took no share
// against the rest of it.
void checkMaximumExists(const ContestSet& set, const ContestGraph& graph) {
  int count = 0;
  const std::vector<int> scc = shareComponents(set, &count);
  // Indexed by group number, not by player. Only contests between two different groups can set an
  // entry, since shares taken inside a group do not bound its level against the others.
  std::vector<char> beaten(count, 0);  // someone outside the group took a share from it
  for (const Contest& c : set.contests) {
    if (!(c.totalWeight() > 0)) continue;
    if (c.share > 0 && scc[c.a] != scc[c.b]) beaten[scc[c.b]] = 1;
    if (c.count - c.share > 0 && scc[c.a] != scc[c.b]) beaten[scc[c.a]] = 1;
  }
  for (int k = 0; k < graph.components.count; ++k) {
    const std::vector<int>& members = graph.components.members[k];
    // A player alone in a component has no opponents to separate from, so there is nothing to
    // check.
    if (members.size() < 2) continue;
    const int first = scc[members.front()];
    if (std::all_of(members.begin(), members.end(), [&](int i) { return scc[i] == first; }))
      continue;
    // A group nobody outside it took a share from: it never lost.
    std::vector<int> group;
    // The groups form a graph without cycles, so some group of a split component is unbeaten. The
    // first one met is collected in full and named in the message.
    for (int i : members) {
      if (beaten[scc[i]]) continue;
      const int g = scc[i];
      for (int j : members)
        if (scc[j] == g) group.push_back(j);
      break;
    }
    // The throw ends the loop, so only the first failing component is reported; components are
    // numbered from 1 in the message.
    std::ostringstream message;
    message << "the ratings have no maximum without a prior: in component " << k + 1 << ", "
            << (group.size() == 1 ? "the player " : "the group of ") << listNames(set, group)
            << " never lost"
            << " against the other players of the component; use --prior K (for example "
               "--prior 1) to add K virtual draws per player";
    throw RateError(message.str());
  }
}

// Looks only at contests that are flagged home and carry weight, the ones that contribute to eta's
// gradient.
void checkHomeTerm(const ContestSet& set) {
  double share = 0, count = 0;
  for (const Contest& c : set.contests) {
    if (!c.home || !(c.totalWeight() > 0)) continue;
    share += c.weight * c.share;
    count += c.weight * c.count;
  }
  if (count == 0)
    throw RateError(
        "--home-advantage: no contest has a home side (every one is neutral); leave out "
        "--home-advantage");
  // Exact comparison works here: when the home side took everything in each contest, both sums add
  // the same products in the same order and come out identical.
  if (share == 0 || share == count)
    throw RateError(std::string("--home-advantage: the home sides ") +
                    (share == 0 ? "lost" : "won") +
                    " every contest the home term applies to, so it has no finite estimate; "
                    "leave out --home-advantage");
}

}  // namespace

ContestGraph contestGraph(const ContestSet& set) {
  ContestGraph graph;
  graph.components = playerComponents(set);
  const int n = set.playerCount();
  // local turns a global player number into a position within its component; the Hessian blocks,
  // the solvers and pair_ends all use these positions.
  graph.local.assign(n, 0);
  for (const std::vector<int>& members : graph.components.members)
    for (std::size_t k = 0; k < members.size(); ++k) graph.local[members[k]] = static_cast<int>(k);
  // Unique pairs: the contests' keys (lower, higher player) sorted once.
  const std::size_t m = set.contests.size();
  std::vector<std::pair<std::uint64_t, std::uint32_t>> keys;
  keys.reserve(m);
  for (std::size_t c = 0; c < m; ++c) {
    const Contest& contest = set.contests[c];
    // Contests skipped here keep pair = -1, which negativeHessian uses to pass over them.
    if (!(contest.totalWeight() > 0) || contest.a == contest.b) continue;
    const std::uint64_t lo = static_cast<std::uint32_t>(std::min(contest.a, contest.b));
    const std::uint64_t hi = static_cast<std::uint32_t>(std::max(contest.a, contest.b));
    // The lower player goes in the high half, so contests 2-5 and 5-2 share the key 2 * 2^32 + 5 =
    // 8589934597. The contest's index travels along so the pair can be written back to it.
    keys.push_back({lo << 32 | hi, static_cast<std::uint32_t>(c)});
  }
  std::sort(keys.begin(), keys.end());
  graph.pair.assign(m, -1);
  for (std::size_t k = 0; k < keys.size(); ++k) {
    // After sorting, equal keys are adjacent, so a change of key starts a new pair. The three
    // per-pair vectors grow together and stay aligned.
    if (k == 0 || keys[k].first != keys[k - 1].first) {
      const int lo = static_cast<int>(keys[k].first >> 32);
      const int hi = static_cast<int>(keys[k].first & 0xffffffffu);
      graph.pair_ends.push_back({graph.local[lo], graph.local[hi]});
      graph.pair_keys.push_back(keys[k].first);
      // Either end would do, as two players who met in a contest of positive weight are in the
      // same component.
      graph.pair_component.push_back(graph.components.component[lo]);
    }
    graph.pair[keys[k].second] = static_cast<int>(graph.pair_ends.size()) - 1;
  }
  return graph;
}

double fitObjective(const ContestSet& set, const Eigen::VectorXd& s, double eta,
                    const FitOptions& options, double* log_likelihood) {
  double contests = 0;
  for (const Contest& c : set.contests) {
    if (!(c.totalWeight() > 0)) continue;
    const double d = contestDifference(c, s, eta);
    // log sigma(-d) = log sigma(d) - d: one logarithm per contest.
    const double log_p = logSigmoid(d);
    // The logarithms are finite for finite scores, so a share of 0 or of the whole count
    // multiplies its term to 0 instead of producing NaN.
    contests += c.weight * (c.share * log_p + (c.count - c.share) * (log_p - d));
  }
  double prior = 0;
  if (options.prior > 0)
    for (Eigen::Index i = 0; i < s.size(); ++i)
      prior += 0.5 * (logSigmoid(s(i)) + logSigmoid(-s(i)));
  if (log_likelihood != nullptr) *log_likelihood = contests;
  // The contest part was stored before the prior is added, so a caller can get both values from
  // one call.
  return contests + options.prior * prior;
}

NegativeHessian negativeHessian(const ContestSet& set, const ContestGraph& graph,
                                const Eigen::VectorXd& s, double eta, const FitOptions& options) {
  const int components = graph.components.count;
  NegativeHessian h;
  h.edges.resize(components);
  h.shift.resize(components);
  h.border.resize(components);
  std::vector<double> pair_weight(graph.pair_ends.size(), 0.0);
  std::vector<Eigen::VectorXd> border(components);
  for (int k = 0; k < components; ++k) {
    const int n = static_cast<int>(graph.components.members[k].size());
    h.shift[k] = Eigen::VectorXd::Zero(n);
    if (options.home_advantage) h.border[k] = Eigen::VectorXd::Zero(n);
  }
  for (std::size_t i = 0; i < set.contests.size(); ++i) {
    const int p = graph.pair[i];
    if (p < 0) continue;
    const Contest& c = set.contests[i];
    const double win = sigmoid(contestDifference(c, s, eta));
    // The weight is symmetric in the two players, so contests listed in either order add to the
    // same pair. It peaks at even strength: at difference 0 it is a quarter of the contest's total
    // weight.
    const double q = c.totalWeight() * win * (1.0 - win);
    pair_weight[p] += q;
    if (c.home && options.home_advantage) {
      // The signs depend on who was at home, so unlike the pair weight this uses a and b as the
      // contest lists them. Both lie in a's component.
      const int k = graph.components.component[c.a];
      h.border[k](graph.local[c.a]) += q;
      h.border[k](graph.local[c.b]) -= q;
      h.corner += q;
    }
  }
  std::vector<std::size_t> pairs(components, 0);
  // Counts the pairs of each component so that its edge list can be reserved once.
  for (int k : graph.pair_component) ++pairs[k];
  for (int k = 0; k < components; ++k) h.edges[k].reserve(pairs[k]);
  // Edges come out in pair order on each call, and a pair stays in the list even if its weight has
  // sunk to 0. The solvers' update relies on this unchanged pattern.
  for (std::size_t p = 0; p < pair_weight.size(); ++p)
    h.edges[graph.pair_component[p]].push_back(
        {graph.pair_ends[p].first, graph.pair_ends[p].second, pair_weight[p]});
  if (options.prior > 0) {
    for (int i = 0; i < set.playerCount(); ++i)
      h.shift[graph.components.component[i]](graph.local[i]) =
          options.prior * sigmoid(s(i)) * sigmoid(-s(i));
  }
  return h;
}

BradleyTerryFit fitBradleyTerry(const ContestSet& set, const ContestGraph& graph,
                                const FitOptions& options, const BradleyTerryFit* start) {
  const int n = set.playerCount();
  const int components = graph.components.count;
  if (!(options.prior > 0)) checkMaximumExists(set, graph);
  if (options.home_advantage) checkHomeTerm(set);

  // The bound on the gradient: relative to the heaviest player's contests.
  Eigen::VectorXd total = Eigen::VectorXd::Zero(n);
  for (const Contest& c : set.contests) {
    if (!(c.totalWeight() > 0)) continue;
    total(c.a) += c.totalWeight();
    total(c.b) += c.totalWeight();
  }
  BradleyTerryFit fit;
  // If the heaviest player has a total weight of 200 the bound is 2e-7; with totals below 1 it
  // stays at 1e-9.
  fit.tolerance = 1e-9 * std::max(1.0, n > 0 ? total.maxCoeff() : 0.0);
  fit.has_eta = options.home_advantage;
  Eigen::VectorXd s = Eigen::VectorXd::Zero(n);
  double eta = 0.0;
  // A start of another size is ignored and the fit begins at the origin. The match is by size
  // alone, so the caller must number the players the same way in both sets.
  if (start != nullptr && start->score.size() == n) {
    s = start->score;
    if (options.home_advantage && start->has_eta) eta = start->eta;
  }
  // Without the prior only differences within a component matter, so a start is first moved to
  // mean zero per component; the steps then keep it there.
  if (!(options.prior > 0)) {
    for (const std::vector<int>& members : graph.components.members) {
      double mean = 0;
      for (int i : members) mean += s(i);
      mean /= static_cast<double>(members.size());
      for (int i : members) s(i) -= mean;
    }
  }

  double objective = fitObjective(set, s, eta, options);
  // One solver per component, built at the first step and given the new
  // weights at each later one (the pairs, and so the pattern, stay).
  std::vector<std::unique_ptr<ShiftedLaplace>> solvers(components);
  double first_gradient = 1.0;
  for (int step = 0;; ++step) {
    const Gradient g = gradientAt(set, s, eta, options);
    // The floor keeps the later division by first_gradient defined.
    if (step == 0) first_gradient = std::max(g.max, 1e-300);
    fit.gradient_max = g.max;
    fit.steps = step;
    // Tested before the step limit, so a fit that meets the bound exactly at max_steps is
    // accepted.
    if (g.max <= fit.tolerance) break;
    if (step == options.max_steps) {
      std::ostringstream message;
      message << "the fit did not converge in " << options.max_steps
              << " Newton steps (largest gradient entry " << g.max << ", wanted at most "
              << fit.tolerance << "); the contests nearly separate the players: try --prior 1";
      throw RateError(message.str());
    }
    const NegativeHessian h = negativeHessian(set, graph, s, eta, options);
    Eigen::VectorXd ds = Eigen::VectorXd::Zero(n);
    double deta = 0.0;
    double beta_v = 0.0;
    double beta_u = 0.0;
    std::vector<Eigen::VectorXd> u(components);
    for (int k = 0; k < components; ++k) {
      const std::vector<int>& members = graph.components.members[k];
      const int nk = static_cast<int>(members.size());
      if (!solvers[k]) {
        solvers[k] = std::make_unique<ShiftedLaplace>(nk, h.edges[k], h.shift[k]);
      } else {
        solvers[k]->update(h.edges[k], h.shift[k]);
      }
      // An inexact Newton step: far from the maximum a few digits do, and
      // the solves tighten as the gradient falls (1e-3 to 1e-10 relative);
      // the gradient bound, not the solve, decides when the fit is done.
      solvers[k]->setTolerance(std::clamp(1e-2 * g.max / first_gradient, 1e-10, 1e-3));
      ShiftedLaplace& solver = *solvers[k];
      Eigen::VectorXd gk(nk);
      // Gathers the component's entries in the order of its members, the same order local encodes;
      // ds is scattered back by the same list.
      for (int j = 0; j < nk; ++j) gk(j) = g.s(members[j]);
      const Eigen::VectorXd v = solver.solve(gk);
      for (int j = 0; j < nk; ++j) ds(members[j]) = v(j);
      if (options.home_advantage) {
        // The second solve, against the border, is needed only to eliminate eta; the two dot
        // products sum its effect over all components, since eta is shared by them.
        u[k] = solver.solve(h.border[k]);
        beta_v += h.border[k].dot(v);
        beta_u += h.border[k].dot(u[k]);
      }
    }
    if (options.home_advantage) {
      // Eta can be found only after each component has been solved, so the scores' correction for
      // it follows in a second loop.
      deta = (g.eta - beta_v) / (h.corner - beta_u);
      for (int k = 0; k < components; ++k) {
        const std::vector<int>& members = graph.components.members[k];
        for (std::size_t j = 0; j < members.size(); ++j) ds(members[j]) -= u[k](j) * deta;
      }
    }
    // Backtracking: the rise predicted for a step t is t g^T dx.
    const double slope = g.s.dot(ds) + g.eta * deta;
    // Near the maximum the true rise is smaller than the rounding of the objective; without this
    // allowance a good last step could be refused.
    const double rounding = 1e-15 * (1.0 + std::abs(objective)) * 8;
    double t = 1.0;
    Eigen::VectorXd s_new;
    double eta_new = eta;
    double objective_new = objective;
    bool accepted = false;
    // Tries the full step first and then 1/2, 1/4 and so on, down to 2^-59, before giving up.
    for (int halving = 0; halving < 60; ++halving, t *= 0.5) {
      s_new = s + t * ds;
      eta_new = eta + t * deta;
      objective_new = fitObjective(set, s_new, eta_new, options);
      if (objective_new >= objective + 1e-4 * t * slope - rounding) {
        accepted = true;
        break;
      }
    }
    if (!accepted) {
      std::ostringstream message;
      message << "the fit stopped: no step raises the likelihood (largest gradient entry " << g.max
              << ", wanted at most " << fit.tolerance << ")";
      throw RateError(message.str());
    }
    s = s_new;
    eta = eta_new;
    objective = objective_new;
  }
  fit.score = s;
  fit.eta = options.home_advantage ? eta : 0.0;
  fit.objective = objective;
  // Called again only for the contest part of the objective, which the line search does not keep.
  fitObjective(set, s, eta, options, &fit.log_likelihood);
  return fit;
}

}  // namespace choice
