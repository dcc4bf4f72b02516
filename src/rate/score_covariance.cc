// The covariance of the fitted scores, exact or sketched per component.
#include "rate/score_covariance.h"

#include <cmath>
#include <limits>
#include <map>
#include <random>

#include "solve/shifted_laplace.h"

namespace choice {

// What is kept of one component's matrix. The block fills either p with its means or z with its
// mean, depending on sketched; indexes are local to the component.
struct ScoreCovariance::Block {
  int n = 0;
  bool sketched = false;
  std::vector<WeightedEdge> edges;
  Eigen::VectorXd shift;
  bool grounded = false;
  std::unique_ptr<ShiftedLaplace> solver;
  // Exact route: P, its row means and its mean.
  Eigen::MatrixXd p;
  Eigen::VectorXd row_mean;
  double mean = 0.0;
  // Sketch route: Z (K x n) and its mean column.
  Eigen::MatrixXd z;
  Eigen::VectorXd z_mean;
};

// Prepares each component's block first, then, with a home term, the vectors u and the Schur
// complement that couple the components. The second step needs every block finished, since it
// multiplies by p or solves.
ScoreCovariance::ScoreCovariance(const ContestSet& set, const ContestGraph& graph,
                                 const BradleyTerryFit& fit, const FitOptions& fit_options,
                                 const CovarianceOptions& options)
    : graph_(graph), home_(fit.has_eta) {
  const NegativeHessian h = negativeHessian(set, graph, fit.score, fit.eta, fit_options);
  const int components = graph.components.count;
  blocks_.resize(components);
  u_.resize(components);
  for (int k = 0; k < components; ++k) {
    auto block = std::make_unique<Block>();
    Block& b = *block;
    b.n = static_cast<int>(graph.components.members[k].size());
    b.edges = h.edges[k];
    b.shift = h.shift[k];
    // True when no player has a positive shift. The matrix is then a pure graph Laplacian, with
    // the constant vector in its null space, and cannot be inverted as it stands.
    b.grounded = (b.shift.array() <= 0.0).all();
    b.sketched = b.n > options.exact_limit;
    // The block must be in blocks_ before the sketch below, because solveBlock looks it up there.
    // The reference b stays valid, as moving the pointer does not move the block.
    blocks_[k] = std::move(block);
    if (!b.sketched) {
      Eigen::MatrixXd a = Eigen::MatrixXd::Zero(b.n, b.n);
      for (const WeightedEdge& e : b.edges) {
        a(e.u, e.u) += e.w;
        a(e.v, e.v) += e.w;
        a(e.u, e.v) -= e.w;
        a(e.v, e.u) -= e.w;
      }
      a.diagonal() += b.shift;
      // Adding 1/n to each entry gives the constant vector the eigenvalue 1 and leaves the
      // mean-zero space alone, so the factorization exists for a connected component.
      const double j = b.grounded ? 1.0 / b.n : 0.0;
      if (b.grounded) a.array() += j;
      // A 1 x 1 block without the prior is the zero matrix plus J/n = 1: P = 0.
      b.p = a.ldlt().solve(Eigen::MatrixXd::Identity(b.n, b.n));
      // Takes the added part out again. Two players joined by weight 0.25: the inverse is [1.5
      // -0.5; -0.5 1.5], less 0.5 it is [1 -1; -1 1], and the variance of the difference is 1 + 1
      // + 2 = 4 = 1 / 0.25.
      if (b.grounded) b.p.array() -= j;
      // Kept so that centredVariance needs three lookups for a player instead of a sum over the
      // whole block.
      b.row_mean = b.p.rowwise().mean();
      b.mean = b.row_mean.mean();
    } else {
      const int kk = options.sketch_size;
      const int pairs = static_cast<int>(b.edges.size());
      // Each component has its own stream, so its signs depend on the seed and its index and not
      // on how many signs other components used.
      std::mt19937_64 random(options.seed * 1000003u + static_cast<std::uint64_t>(k) + 1);
      const double sign = 1.0 / std::sqrt(static_cast<double>(kk));
      b.z.resize(kk, b.n);
      std::uint64_t bits = 0;
      int left = 0;
      // Hands out one random sign per bit, 64 from each number of the generator. The scale
      // 1/sqrt(K) is already in the sign, so squared lengths of columns of z need no further
      // division.
      const auto draw = [&] {
        if (left == 0) {
          bits = random();
          left = 64;
        }
        const bool one = bits & 1u;
        bits >>= 1;
        --left;
        return one ? sign : -sign;
      };
      for (int r = 0; r < kk; ++r) {
        Eigen::VectorXd rhs = Eigen::VectorXd::Zero(b.n);
        for (int p = 0; p < pairs; ++p) {
          const WeightedEdge& e = b.edges[p];
          // One sign per pair, added at one end and subtracted at the other: this builds G^T q
          // edge by edge without storing G or Q.
          const double v = draw() * std::sqrt(e.w);
          rhs(e.u) += v;
          rhs(e.v) -= v;
        }
        for (int i = 0; i < b.n; ++i) {
          // The sign is drawn even where the shift is zero, so the number of signs used per row
          // does not depend on which players have a shift.
          const double q = draw();
          if (b.shift(i) > 0) rhs(i) += q * std::sqrt(b.shift(i));
        }
        b.z.row(r) = solveBlock(k, rhs).transpose();
      }
      b.z_mean = b.z.rowwise().mean();
    }
  }
  if (home_) {
    double beta_u = 0.0;
    for (int k = 0; k < components; ++k) {
      const Block& b = *blocks_[k];
      // u = P beta. On the sketch route this is a real solve, so the home term's part of a
      // variance is not estimated even where the rest is.
      u_[k] = b.sketched ? solveBlock(k, h.border[k]) : Eigen::VectorXd(b.p * h.border[k]);
      beta_u += h.border[k].dot(u_[k]);
    }
    schur_ = h.corner - beta_u;
  }
}

ScoreCovariance::~ScoreCovariance() = default;

Eigen::VectorXd ScoreCovariance::solveBlock(int k, const Eigen::VectorXd& rhs) {
  // The solver is built on first use and kept. Blocks on the exact route use p and do not come
  // here from within this class, so they never build one.
  Block& b = *blocks_[k];
  if (!b.solver) b.solver = std::make_unique<ShiftedLaplace>(b.n, b.edges, b.shift);
  if (!b.grounded) return b.solver->solve(rhs);
  // The pseudo-inverse maps the mean of rhs to zero.
  Eigen::VectorXd centred = rhs;
  centred.array() -= centred.mean();
  return b.solver->solve(centred);
}

bool ScoreCovariance::sketched(int component) const { return blocks_[component]->sketched; }

double ScoreCovariance::etaVariance() const {
  return home_ ? 1.0 / schur_ : std::numeric_limits<double>::quiet_NaN();
}

// Sorts the entries by component, since P is block diagonal and pairs across components add
// nothing to the first part. Components meet only in the home term, so ux is summed over all of
// them before it is squared.
double ScoreCovariance::quadratic(const ScoreContrast& x, double eta_coefficient,
                                  const BlockSolve* solve) const {
  std::map<int, std::vector<std::pair<int, double>>> parts;
  for (const auto& [player, coefficient] : x)
    parts[graph_.components.component[player]].push_back({graph_.local[player], coefficient});
  double total = 0.0;
  double ux = 0.0;
  for (const auto& [k, entries] : parts) {
    const Block& b = *blocks_[k];
    if (home_)
      for (const auto& [i, c] : entries) ux += c * u_[k](i);
    if (!b.sketched) {
      for (const auto& [i, ci] : entries)
        for (const auto& [j, cj] : entries) total += ci * cj * b.p(i, j);
    } else if (solve != nullptr) {
      Eigen::VectorXd rhs = Eigen::VectorXd::Zero(b.n);
      // Adds instead of assigning, so a player listed twice gets the sum of the coefficients.
      for (const auto& [i, c] : entries) rhs(i) += c;
      total += rhs.dot((*solve)(k, rhs));
    } else {
      Eigen::VectorXd zx = Eigen::VectorXd::Zero(b.z.rows());
      for (const auto& [i, c] : entries) zx += c * b.z.col(i);
      total += zx.squaredNorm();
    }
  }
  // One square holds all three home terms: (u^T x - c)^2 / S expands to the parts from C_ss,
  // C_s,eta and C_eta,eta. With c = 0 only the uncertainty passed on to the scores remains.
  if (home_) total += (ux - eta_coefficient) * (ux - eta_coefficient) / schur_;
  return total;
}

double ScoreCovariance::exactVariance(const ScoreContrast& x, double eta_coefficient) {
  const BlockSolve solve = [this](int k, const Eigen::VectorXd& rhs) { return solveBlock(k, rhs); };
  return quadratic(x, eta_coefficient, &solve);
}

double ScoreCovariance::variance(const ScoreContrast& x, double eta_coefficient) const {
  return quadratic(x, eta_coefficient, nullptr);
}

// The quadratic form of e_i - 1/n written out, which is p_ii - 2 row_mean_i + mean. In the
// two-player example with p = [1 -1; -1 1] both means are 0 and the result is 1.
double ScoreCovariance::centredVariance(int player) const {
  const int k = graph_.components.component[player];
  const int i = graph_.local[player];
  const Block& b = *blocks_[k];
  double v =
      b.sketched ? (b.z.col(i) - b.z_mean).squaredNorm() : b.p(i, i) - 2.0 * b.row_mean(i) + b.mean;
  if (home_) {
    const double d = u_[k](i) - u_[k].mean();
    v += d * d / schur_;
  }
  return std::max(v, 0.0);
}

double ScoreCovariance::differenceVariance(int u, int v) const {
  return std::max(variance({{u, 1.0}, {v, -1.0}}), 0.0);
}

double ScoreCovariance::localDifferenceVariance(int k, int i, int j) const {
  const Block& b = *blocks_[k];
  double v = b.sketched ? (b.z.col(i) - b.z.col(j)).squaredNorm()
                        : b.p(i, i) + b.p(j, j) - 2.0 * b.p(i, j);
  if (home_) {
    const double d = u_[k](i) - u_[k](j);
    v += d * d / schur_;
  }
  // Rounding can leave a tiny negative value where the terms cancel; callers take the square root.
  return std::max(v, 0.0);
}

// Fills one column per player; on the sketch route that costs one solve each, so the list should
// be short.
Eigen::MatrixXd ScoreCovariance::exactCovariance(const std::vector<int>& players) {
  const int m = static_cast<int>(players.size());
  Eigen::MatrixXd c = Eigen::MatrixXd::Zero(m, m);
  for (int a = 0; a < m; ++a) {
    const int ka = graph_.components.component[players[a]];
    const int ia = graph_.local[players[a]];
    const Block& b = *blocks_[ka];
    Eigen::VectorXd column;
    if (b.sketched) {
      Eigen::VectorXd rhs = Eigen::VectorXd::Zero(b.n);
      rhs(ia) = 1.0;
      column = solveBlock(ka, rhs);
    } else {
      column = b.p.col(ia);
    }
    for (int j = 0; j < m; ++j) {
      const int kj = graph_.components.component[players[j]];
      const int lj = graph_.local[players[j]];
      // Players of different components have no entry in P, but with a home term they still covary
      // through eta, which is why the next line is not limited to one component.
      if (kj == ka) c(j, a) = column(lj);
      if (home_) c(j, a) += u_[ka](ia) * u_[kj](lj) / schur_;
    }
  }
  return c;
}

}  // namespace choice
