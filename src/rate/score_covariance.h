// The covariance of fitted ratings: the inverse C of the fit's negative
// Hessian at the maximum, exactly for components of up to exact_limit
// players and from a random-projection sketch above.
//
// Notation (rate/bradley_terry.h). H = [A beta; beta^T gamma], A block
// diagonal with one block A_k per component. With P = A^-1 (without the
// prior: P_k = A_k+, the pseudo-inverse on component k's mean-zero space),
// u = P beta and the Schur complement S = gamma - beta^T u, the bordered
// inverse is
//
//   C_ss = P + u u^T / S,   C_s,eta = -u / S,   C_eta,eta = 1 / S
//
// (without the home term only C_ss = P). Every quantity asked for is a
// quadratic form x^T C x of a vector whose entries on each component sum to
// zero (a player against its component's mean, or one player against
// another): with the prior P is used as it is, without it such vectors stay
// in the mean-zero spaces on which P_k is the inverse.
//
// Exact route. P_k = A_k^-1 from a dense LDL^T (without the prior, as in
// explain/contrasts.h, A_k+ = (A_k + J/n)^-1 - J/n).
//
// Sketch route. A_k = G^T G with G stacking sqrt(q_p) (e_u - e_v) for every
// pair p and sqrt(d_i) e_i for every player, so for such x,
//
//   x^T P_k x = x^T P_k A_k P_k x = |G P_k x|^2,
//
// a squared length that a K x rows(G) matrix Q of random signs +-1/sqrt(K)
// keeps on average with a relative standard deviation of at most sqrt(2/K)
// (Johnson-Lindenstrauss). Row r of Z = Q G P_k is (P_k G^T q_r)^T: one solve
// per row, K in all; then x^T P_k x ~ |Z x|^2. The signs come from a
// std::mt19937_64 seeded with the seed and the component's number. Exact
// forms take one solve of A_k per component that x touches.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <Eigen/Dense>

#include "rate/bradley_terry.h"
#include "rate/contests.h"

namespace choice {

struct CovarianceOptions {
  int exact_limit = 2000;  // components up to this many players: exact
  int sketch_size = 100;   // K
  std::uint64_t seed = 1;
};

// A vector of scores' coefficients: (player, coefficient) entries.
using ScoreContrast = std::vector<std::pair<int, double>>;

class ScoreCovariance {
 public:
  // The graph, fit and options must outlive the object.
  ScoreCovariance(const ContestSet& set, const ContestGraph& graph, const BradleyTerryFit& fit,
                  const FitOptions& fit_options, const CovarianceOptions& options);
  ~ScoreCovariance();
  ScoreCovariance(const ScoreCovariance&) = delete;
  ScoreCovariance& operator=(const ScoreCovariance&) = delete;

  bool sketched(int component) const;
  // Var(eta), NaN without the home term.
  double etaVariance() const;

  // x^T C_ss x + 2 eta_coefficient x^T C_s,eta + eta_coefficient^2 C_eta,eta,
  // exact (solves on the sketch route), or estimated from the sketch.
  double exactVariance(const ScoreContrast& x, double eta_coefficient = 0.0);
  double variance(const ScoreContrast& x, double eta_coefficient = 0.0) const;

  // Var(s_i - mean of its component), estimated on the sketch route.
  double centredVariance(int player) const;
  // Var(s_u - s_v), estimated on the sketch route.
  double differenceVariance(int u, int v) const;

  // Var(s_i - s_j) for local indexes i, j of component k, without lookups
  // (the ranges of ranks ask for many).
  double localDifferenceVariance(int k, int i, int j) const;

  // Cov(s_i, s_j) among the given players, exact.
  Eigen::MatrixXd exactCovariance(const std::vector<int>& players);

 private:
  struct Block;
  Eigen::VectorXd solveBlock(int k, const Eigen::VectorXd& rhs);
  // Solves with block k's matrix (one per exact form on the sketch route).
  using BlockSolve = std::function<Eigen::VectorXd(int, const Eigen::VectorXd&)>;
  // The form of x; solve null: the sketch's estimate on sketched blocks.
  double quadratic(const ScoreContrast& x, double eta_coefficient, const BlockSolve* solve) const;

  const ContestGraph& graph_;
  bool home_ = false;
  double schur_ = 0.0;
  std::vector<Eigen::VectorXd> u_;  // per component, local order
  std::vector<std::unique_ptr<Block>> blocks_;
};

}  // namespace choice
