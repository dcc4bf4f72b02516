// The grounded Cholesky factor and the blocked substitution of the draws.
#include "tree/potential_sampler.h"

#include <cmath>
#include <stdexcept>

#include <Eigen/Sparse>
#include <Eigen/SparseCholesky>

namespace choice {

struct PotentialSampler::Factor {
  Eigen::SimplicialLLT<Eigen::SparseMatrix<double>, Eigen::Lower, Eigen::AMDOrdering<int>> llt;
  Eigen::SparseMatrix<double> r;  // R, lower triangular, column-major
};

NormalStream::NormalStream(std::uint64_t seed) : engine_(seed) {}

double NormalStream::uniform() {
  // 53 random bits as a number in [-1, 1).
  return static_cast<double>(engine_() >> 11) * 0x1.0p-52 - 1.0;
}

// Marsaglia's polar method: a point drawn uniformly in the unit disc gives
// two independent normal numbers with one logarithm and one square root, no
// sine or cosine.
double NormalStream::next() {
  if (hasSpare_) {
    hasSpare_ = false;
    return spare_;
  }
  double x, y, s;
  do {
    x = uniform();
    y = uniform();
    s = x * x + y * y;
  } while (s >= 1.0 || s == 0.0);
  const double factor = std::sqrt(-2.0 * std::log(s) / s);
  spare_ = y * factor;
  hasSpare_ = true;
  return x * factor;
}

PotentialSampler::PotentialSampler(const ComponentView& view, const Eigen::VectorXd& mean,
                                   double sigma, std::uint64_t seed)
    : n_(view.vertexCount()),
      mean_(mean),
      sigma_(sigma),
      normal_(seed),
      factor_(std::make_unique<Factor>()) {
  const int g = n_ - 1;  // the grounded vertex is the last one
  std::vector<Eigen::Triplet<double>> entries;
  entries.reserve(4 * view.arcs.size());
  for (const ComponentArc& arc : view.arcs) {
    const int a = arc.tail, b = arc.head;
    if (a < g) entries.emplace_back(a, a, 1.0);
    if (b < g) entries.emplace_back(b, b, 1.0);
    if (a < g && b < g) {
      entries.emplace_back(a, b, -1.0);
      entries.emplace_back(b, a, -1.0);
    }
  }
  Eigen::SparseMatrix<double> grounded(g, g);
  grounded.setFromTriplets(entries.begin(), entries.end());
  factor_->llt.compute(grounded);
  if (factor_->llt.info() != Eigen::Success)
    throw std::runtime_error("the node's comparisons do not connect its children");
  factor_->r = factor_->llt.matrixL();
  factor_->r.makeCompressed();
}

PotentialSampler::~PotentialSampler() = default;

Eigen::MatrixXd PotentialSampler::solveBlock(const Eigen::MatrixXd& u) const {
  RowMajorMatrix w = u;
  substitute(w);
  return factor_->llt.permutationPinv() * Eigen::MatrixXd(w);
}

void PotentialSampler::substitute(RowMajorMatrix& w) const {
  const Eigen::SparseMatrix<double>& r = factor_->r;
  const int g = static_cast<int>(r.cols());
  const int count = static_cast<int>(w.cols());
  // w row by row: w_j = (u_j - sum over i > j of R(i, j) w_i) / R(j, j),
  // column j of R holding R(j, j) first and then the R(i, j), i > j.
  const int* start = r.outerIndexPtr();
  const int* row = r.innerIndexPtr();
  const double* value = r.valuePtr();
  for (int j = g - 1; j >= 0; --j) {
    double* wj = w.row(j).data();
    for (int k = start[j] + 1; k < start[j + 1]; ++k) {
      const double* wi = w.row(row[k]).data();
      const double rij = value[k];
      for (int d = 0; d < count; ++d) wj[d] -= rij * wi[d];
    }
    const double inverse = 1.0 / value[start[j]];
    for (int d = 0; d < count; ++d) wj[d] *= inverse;
  }
}

Eigen::MatrixXd PotentialSampler::solveBlockByEigen(const Eigen::MatrixXd& u) const {
  const Eigen::MatrixXd w = factor_->llt.matrixU().solve(u);
  return factor_->llt.permutationPinv() * w;
}

Eigen::MatrixXd PotentialSampler::draw(int count) {
  const int g = n_ - 1;
  RowMajorMatrix w(g, count);
  for (int d = 0; d < count; ++d)
    for (int i = 0; i < g; ++i) w(i, d) = normal_.next();
  substitute(w);
  // v = P^T w, then (v, 0) shifted to mean zero, scaled and moved to X^.
  const Eigen::VectorXd shift = w.colwise().sum().transpose() / n_;
  const Eigen::VectorXi& p = factor_->llt.permutationP().indices();
  Eigen::MatrixXd x(n_, count);
  for (int d = 0; d < count; ++d) {
    for (int i = 0; i < g; ++i) x(i, d) = mean_(i) + sigma_ * (w(p(i), d) - shift(d));
    x(g, d) = mean_(g) - sigma_ * shift(d);
  }
  return x;
}

}  // namespace choice
