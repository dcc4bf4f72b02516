// Draws from N(X^, sigma^2 L+) for the potentials of one node: the normal
// distribution of the least-squares potential under independent noise of
// equal variance sigma^2 on every judgment.
//
// L is the node's Laplacian (n x n, rank n - 1). Grounding the last vertex
// leaves the positive definite (n-1) x (n-1) block L_g, with the sparse
// Cholesky factorisation P L_g P^T = R R^T (R lower triangular, P a fill-
// reducing permutation). Then
//
//   u ~ N(0, I_{n-1}),  R^T w = u,  v = P^T w   gives   Cov(v) = L_g^-1,
//
// and with G the n x n matrix that is L_g^-1 bordered by zeros and
// Pi = I - J/n the projection onto mean-zero vectors, L+ = Pi G Pi (for b
// summing to zero G b solves L x = b and Pi picks the mean-zero solution;
// both sides map 1 to 0). So the draw y = Pi (v, 0) has covariance L+, and
// X = X^ + sigma y is a draw from N(X^, sigma^2 L+): n - 1 normal numbers
// and one triangular solve per draw, no dense covariance.
//
// Draws are made in blocks: the right-hand sides of a block are stored row
// by row (the block's values for one vertex side by side), so that every
// entry of R serves the whole block in one pass over contiguous memory.
// The normal numbers are taken draw after draw, so the draws do not depend
// on the block size.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include <Eigen/Dense>

#include "model/component_view.h"

namespace choice {

// Standard normal numbers from a seed: the Box-Muller transform of the bits
// of a std::mt19937_64, the same on every platform.
class NormalStream {
 public:
  explicit NormalStream(std::uint64_t seed);
  double next();

 private:
  double uniform();  // in (0, 1]
  std::mt19937_64 engine_;
  double spare_ = 0.0;
  bool hasSpare_ = false;
};

class PotentialSampler {
 public:
  // view: the node's arcs (connected, at least two vertices); mean: X^.
  PotentialSampler(const ComponentView& view, const Eigen::VectorXd& mean, double sigma,
                   std::uint64_t seed);
  ~PotentialSampler();
  PotentialSampler(const PotentialSampler&) = delete;
  PotentialSampler& operator=(const PotentialSampler&) = delete;

  // The next `count` draws, one per column (n x count).
  Eigen::MatrixXd draw(int count);

  // The triangular solve of the draws for right-hand sides u ((n-1) x
  // count): v = P^T R^-T u, by the blocked substitution; and the same by
  // Eigen's own triangular solve, the slow twin the tests compare it with.
  Eigen::MatrixXd solveBlock(const Eigen::MatrixXd& u) const;
  Eigen::MatrixXd solveBlockByEigen(const Eigen::MatrixXd& u) const;

 private:
  using RowMajorMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
  // w = R^-T w in place.
  void substitute(RowMajorMatrix& w) const;

  struct Factor;
  int n_;
  Eigen::VectorXd mean_;
  double sigma_;
  NormalStream normal_;
  std::unique_ptr<Factor> factor_;
};

}  // namespace choice
