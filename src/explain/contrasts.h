// Contrasts: the quadratic forms of a component's pseudo-inverse Laplacian
// L+ that the explanations need, exactly for small components and from a
// random-projection sketch for large ones.
//
// Notation. A component has n alternatives and m arcs; B (m x n) is its
// incidence matrix (row e is b_e = e_h - e_t for the arc t -> h), L = B^T B
// its Laplacian (each arc once, weight 1), J the all-ones matrix and 1 the
// all-ones vector. L is symmetric positive semidefinite with null space
// span(1) (the component is connected); L+ is its pseudo-inverse, which maps
// every vector to one of mean zero and solves L y = x for x summing to zero.
// The needed quantities are, for vertices u, v and arcs e:
//
//   resistance(u, v) = (e_u - e_v)^T L+ (e_u - e_v)   (the effective
//                      resistance between u and v with unit resistors; for
//                      the ends of arc e it is the leverage h_e)
//   diagonal(i)      = L+_ii
//   current(u, v)    = L+ (e_u - e_v)  (the potential of a unit current
//                      entering at u and leaving at v)
//
// Exact route (n <= exact_limit). L and J/n commute and their ranges are
// orthogonal: L + J/n has L's eigenvalues on the mean-zero vectors and 1 on
// span(1), so it is positive definite and
//
//   L+ = (L + J/n)^-1 - J/n.
//
// With the Cholesky factor C C^T = L + J/n and W = C^-1 (lower triangular),
// P = (L + J/n)^-1 = W^T W. The inverse W is formed one block of columns at a
// time from the trailing part of C (W's block below the diagonal depends only
// on C's trailing block), and W^T W one block of columns at a time from W's
// trailing rows; with the triangular shapes used, the whole costs about
// (1/3 + 1/3 + 1/3) n^3 flops and three n x n matrices of memory. For a
// difference x = e_u - e_v the J/n term vanishes (J x = 0), so resistances
// and currents read P directly; diagonal(i) = P_ii - 1/n. Should the
// factorisation fail, L+ is built one column at a time with the component's
// LaplaceSolver: column i is the solution of L y = e_i - 1/n.
//
// Sketch route (larger components). For x summing to zero,
//
//   x^T L+ x = x^T L+ L L+ x = |B L+ x|^2,
//
// a squared length in R^m. A K x m matrix Q of independent random signs
// +-1/sqrt(K) keeps squared lengths on average (E|Q v|^2 = |v|^2) with a
// relative standard deviation of at most sqrt(2/K) (Johnson-Lindenstrauss):
// 0.14 for K = 100. So with Z = Q B L+ (K x n),
//
//   resistance(u, v) ~ |Z (e_u - e_v)|^2,   diagonal(i) ~ |Z e_i|^2
//
// (e_i - 1/n has the same quadratic form as e_i, and every row of Z has mean
// zero). Row k of Z is (L+ B^T q_k)^T for the k-th row q_k of Q: one solve of
// the reusable LaplaceSolver per row, K in all. The signs come from a
// std::mt19937_64 seeded with the seed and the component's number, 64 signs
// per draw, so the same seed gives the same sketch on every platform. The
// exact quantities (current, exactResistance) take one solve each.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <Eigen/Dense>

#include "model/component_view.h"

namespace choice {

class LaplaceSolver;

// Currents within this relative distance of each other count as equal.
inline constexpr double kTieTolerance = 1e-9;

struct ContrastOptions {
  int exact_limit = 2000;  // components up to this many alternatives: exact
  int sketch_size = 100;   // K, the sketch's number of solves
  std::uint64_t seed = 1;  // the sketch's random signs
};

class Contrasts {
 public:
  Contrasts(const ComponentView& view, const ContrastOptions& options);
  ~Contrasts();
  Contrasts(const Contrasts&) = delete;
  Contrasts& operator=(const Contrasts&) = delete;

  // Whether resistance() and diagonal() are the sketch's estimates.
  bool sketched() const { return sketched_; }
  int size() const { return n_; }

  // (e_u - e_v)^T L+ (e_u - e_v), exact or estimated.
  double resistance(int u, int v) const;
  // L+_ii, exact or estimated.
  double diagonal(int i) const;
  // L+ (e_u - e_v), always exact (columns of P, or one solve).
  Eigen::VectorXd current(int u, int v);
  // resistance(u, v) computed exactly (one solve on the sketch route).
  double exactResistance(int u, int v);

  // For each neighbour pair u = order[k], l = order[k + 1] of a vertex order,
  // the arc e carrying the largest current |c_e|, c = B L+ (e_u - e_l), and
  // c_e itself (-1 when every c_e is 0). Among equals the first in arc order
  // is taken: arcs are visited in order, and a later arc replaces the one
  // kept only when it is larger by more than the relative kTieTolerance, so
  // rounding does not decide between currents that are equal in exact
  // arithmetic (two parallel paths of one length carry the same current).
  // Exact route only (empty on the sketch route). All pairs together in one
  // pass over P per block of 64 pairs: with P's rows put in the given order,
  // c_e = d(k) - d(k + 1) for d = P(order, h) - P(order, t), and the pairs of
  // one block read two contiguous column pieces per arc.
  struct LargestCurrent {
    int arc = -1;
    double current = 0.0;
  };
  std::vector<LargestCurrent> largestCurrents(const std::vector<int>& order) const;

 private:
  void buildExact(const ComponentView& view);
  void buildFromSolves();
  void buildSketch(const ComponentView& view, const ContrastOptions& options);
  LaplaceSolver& solver();

  const ComponentView& view_;
  int n_ = 0;
  bool sketched_ = false;
  Eigen::MatrixXd p_;       // exact route: (L + J/n)^-1
  Eigen::MatrixXd sketch_;  // sketch route: Z, K x n (column i is Z e_i)
  std::unique_ptr<LaplaceSolver> solver_;
};

}  // namespace choice
