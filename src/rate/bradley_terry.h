// The Bradley-Terry fit of ratings to contests, by Newton's method on the
// contest graph.
//
// Model. Contest c between a and b, with a's share y_c in [0, 1] and total
// weight w_c, has P(a beats b) = sigma(d_c), sigma(x) = 1 / (1 + e^-x),
// d_c = s_a - s_b + eta h_c, where h_c = 1 when the home term applies (a at
// home). With K virtual draws of every player against a virtual player of
// score 0 (the prior), the fit maximises
//
//   l(s, eta) = sum_c w_c [y_c log sigma(d_c) + (1 - y_c) log sigma(-d_c)]
//             + K sum_i [1/2 log sigma(s_i) + 1/2 log sigma(-s_i)].
//
// Derivatives. With sigma' = sigma(x) sigma(-x) and log sigma(x)' = sigma(-x),
// each contest contributes r_c = w_c (y_c - sigma(d_c)) to the gradient:
//
//   dl/ds_i  = sum_{c: a = i} r_c - sum_{c: b = i} r_c + K (1/2 - sigma(s_i))
//   dl/deta  = sum_c h_c r_c,
//
// and with q_c = w_c sigma(d_c) sigma(-d_c) the negative Hessian is
//
//   H = [ L_q + diag(K sigma(s_i) sigma(-s_i))   beta  ]
//       [ beta^T                                  gamma ]
//
// L_q the Laplacian of the contests weighted by q_c (a symmetric sum over
// pairs, so the pattern is that of the contest graph), beta_i = sum_{a = i}
// h_c q_c - sum_{b = i} h_c q_c and gamma = sum_c h_c q_c. l is concave (each
// term is the log of a logistic), so H is positive semidefinite, and with
// K > 0 the s-block A = L_q + diag(...) is positive definite
// (solve/shifted_laplace.h). Newton's step solves H (ds, deta) = g by the
// bordered (Schur complement) form: with u = A^-1 beta and v = A^-1 g_s,
//
//   deta = (g_eta - beta^T v) / (gamma - beta^T u),   ds = v - u deta,
//
// two solves with A, one per component since A is block diagonal. A
// backtracking line search halves the step until l rises by at least 1e-4 of
// the step's predicted rise (within rounding). The fit stops when the largest
// gradient entry is at most 1e-9 max(1, the largest total contest weight of
// one player).
//
// Without the prior (K = 0) l is invariant to shifting a component's scores,
// A is the singular L_q, and the step uses the pseudo-inverse on each
// component's mean-zero space (g_s and beta sum to zero on every
// component), so the scores keep mean zero per component. The maximum then
// exists only when no group of a component's players took no share (or the
// whole share) against the rest: the contests' "took a share from" graph
// must be strongly connected in every component, which is checked first.
// The home term's maximum is finite unless the home sides took all or none
// of the share of the contests it applies to.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <Eigen/Dense>

#include "rate/contests.h"
#include "solve/shifted_laplace.h"

namespace choice {

struct FitOptions {
  double prior = 1.0;  // K
  bool home_advantage = false;
  int max_steps = 100;
};

// The contest graph: components and, per component, the unique pairs of
// players that met in contests of positive weight.
struct ContestGraph {
  PlayerComponents components;
  std::vector<int> local;  // player -> its index within its component
  std::vector<int> pair;   // contest -> index into pair_ends, -1 when of no weight
  std::vector<int> pair_component;
  std::vector<std::pair<int, int>> pair_ends;  // local indexes
  // Per pair (lower player << 32 | higher player), ascending: whether two
  // players met is a binary search.
  std::vector<std::uint64_t> pair_keys;
};
ContestGraph contestGraph(const ContestSet& set);

struct BradleyTerryFit {
  Eigen::VectorXd score;  // s, in logits
  bool has_eta = false;
  double eta = 0.0;
  int steps = 0;                // Newton steps taken
  double log_likelihood = 0.0;  // of the contests, without the prior's term
  double objective = 0.0;       // l, with the prior
  double gradient_max = 0.0;    // at the end
  double tolerance = 0.0;       // the bound it met
};

// The negative Hessian at (s, eta), per component in local indexes.
struct NegativeHessian {
  std::vector<std::vector<WeightedEdge>> edges;
  std::vector<Eigen::VectorXd> shift;
  std::vector<Eigen::VectorXd> border;  // beta; empty vectors without eta
  double corner = 0.0;                  // gamma
};
NegativeHessian negativeHessian(const ContestSet& set, const ContestGraph& graph,
                                const Eigen::VectorXd& s, double eta, const FitOptions& options);

// l at (s, eta) (with the prior) and, in log_likelihood, its contest part.
double fitObjective(const ContestSet& set, const Eigen::VectorXd& s, double eta,
                    const FitOptions& options, double* log_likelihood = nullptr);

// The maximum of l. start: scores (and eta) to begin from, e.g. a fit of
// similar contests; the origin otherwise. Throws RateError when the maximum
// does not exist (naming a group that never lost, or never won, and
// suggesting --prior; or the home sides winning everything) or is not
// reached in max_steps steps.
BradleyTerryFit fitBradleyTerry(const ContestSet& set, const ContestGraph& graph,
                                const FitOptions& options, const BradleyTerryFit* start = nullptr);

}  // namespace choice
