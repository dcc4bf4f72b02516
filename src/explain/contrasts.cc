// Quadratic forms of the pseudo-inverse Laplacian, exact or sketched.
#include "explain/contrasts.h"

#include <algorithm>
#include <cmath>
#include <random>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "solve/laplace_solver.h"

namespace choice {

namespace {

// Column blocks of the triangular inverse and product: wide enough for the
// matrix kernels, narrow enough that the skipped zero triangles matter.
constexpr int kBlock = 64;

// For r < count: c = |d[r] - d[r + 1]|; where c > largest[r] (1 + tolerance),
// largest[r] = c and best[r] = arc. The compiler does not vectorise the two
// selections (a floating-point comparison may trap), so on SSE2 two pairs go
// at once with bit masks; the selections are exact either way.
void keepLargest(const double* d, int count, double arc, double* largest, double* best) {
  const double above = 1.0 + kTieTolerance;
  int r = 0;
#if defined(__SSE2__)
  const __m128d sign = _mm_set1_pd(-0.0);
  const __m128d arcs = _mm_set1_pd(arc);
  const __m128d factor = _mm_set1_pd(above);
  for (; r + 2 <= count; r += 2) {
    const __m128d c = _mm_andnot_pd(sign, _mm_sub_pd(_mm_loadu_pd(d + r), _mm_loadu_pd(d + r + 1)));
    const __m128d top = _mm_loadu_pd(largest + r);
    const __m128d larger = _mm_cmpgt_pd(c, _mm_mul_pd(top, factor));
    _mm_storeu_pd(largest + r, _mm_or_pd(_mm_and_pd(larger, c), _mm_andnot_pd(larger, top)));
    const __m128d at = _mm_loadu_pd(best + r);
    _mm_storeu_pd(best + r, _mm_or_pd(_mm_and_pd(larger, arcs), _mm_andnot_pd(larger, at)));
  }
#endif
  for (; r < count; ++r) {
    const double c = std::fabs(d[r] - d[r + 1]);
    if (c > largest[r] * above) {
      largest[r] = c;
      best[r] = arc;
    }
  }
}

}  // namespace

Contrasts::Contrasts(const ComponentView& view, const ContrastOptions& options)
    : view_(view), n_(view.vertexCount()) {
  if (n_ <= std::max(options.exact_limit, 1)) {
    buildExact(view);
  } else {
    sketched_ = true;
    buildSketch(view, options);
  }
}

Contrasts::~Contrasts() = default;

LaplaceSolver& Contrasts::solver() {
  if (!solver_) solver_ = std::make_unique<LaplaceSolver>(view_);
  return *solver_;
}

void Contrasts::buildExact(const ComponentView& view) {
  const int n = n_;
  Eigen::MatrixXd c = denseLaplacian(view);
  c.array() += 1.0 / n;
  Eigen::LLT<Eigen::Ref<Eigen::MatrixXd>> llt(c);
  if (llt.info() != Eigen::Success) {
    buildFromSolves();
    return;
  }
  // W = C^-1, block column by block column: W's block column j0 is zero
  // above row j0 and solves the trailing triangle of C against the identity.
  Eigen::MatrixXd w = Eigen::MatrixXd::Zero(n, n);
  for (int j0 = 0; j0 < n; j0 += kBlock) {
    const int jb = std::min(kBlock, n - j0);
    const int rest = n - j0;
    w.block(j0, j0, jb, jb).setIdentity();
    c.block(j0, j0, rest, rest)
        .triangularView<Eigen::Lower>()
        .solveInPlace(w.block(j0, j0, rest, jb));
  }
  c.resize(0, 0);
  // P = W^T W: the block column j0 of its lower part sums over rows k >= j0
  // only, where W's trailing block is lower triangular.
  p_.resize(n, n);
  for (int j0 = 0; j0 < n; j0 += kBlock) {
    const int jb = std::min(kBlock, n - j0);
    const int rest = n - j0;
    p_.block(j0, j0, rest, jb).noalias() =
        w.block(j0, j0, rest, rest).transpose().triangularView<Eigen::Upper>() *
        w.block(j0, j0, rest, jb);
  }
  p_.triangularView<Eigen::StrictlyUpper>() = p_.transpose();
}

void Contrasts::buildFromSolves() {
  const int n = n_;
  p_.resize(n, n);
  Eigen::VectorXd rhs(n);
  for (int i = 0; i < n; ++i) {
    rhs.setConstant(-1.0 / n);
    rhs(i) += 1.0;
    p_.col(i) = solver().solve(rhs);
  }
  p_.array() += 1.0 / n;
}

void Contrasts::buildSketch(const ComponentView& view, const ContrastOptions& options) {
  const int k = std::max(options.sketch_size, 1);
  const double scale = 1.0 / std::sqrt(static_cast<double>(k));
  std::mt19937_64 engine(options.seed +
                         0x9E3779B97F4A7C15ULL * static_cast<std::uint64_t>(view.component));
  sketch_.resize(k, n_);
  Eigen::VectorXd rhs(n_);
  for (int row = 0; row < k; ++row) {
    // rhs = B^T q: each arc adds its sign at its head and takes it from its tail.
    rhs.setZero();
    std::uint64_t bits = 0;
    int left = 0;
    for (const ComponentArc& arc : view.arcs) {
      if (left == 0) {
        bits = engine();
        left = 64;
      }
      const double q = (bits & 1u) ? scale : -scale;
      bits >>= 1;
      --left;
      rhs(arc.head) += q;
      rhs(arc.tail) -= q;
    }
    sketch_.row(row) = solver().solve(rhs).transpose();
  }
}

double Contrasts::resistance(int u, int v) const {
  if (sketched_) return (sketch_.col(u) - sketch_.col(v)).squaredNorm();
  return p_(u, u) + p_(v, v) - 2.0 * p_(u, v);
}

double Contrasts::diagonal(int i) const {
  if (sketched_) return sketch_.col(i).squaredNorm();
  return p_(i, i) - 1.0 / n_;
}

Eigen::VectorXd Contrasts::current(int u, int v) {
  if (!sketched_) return p_.col(u) - p_.col(v);
  Eigen::VectorXd rhs = Eigen::VectorXd::Zero(n_);
  rhs(u) += 1.0;
  rhs(v) -= 1.0;
  return solver().solve(rhs);
}

std::vector<Contrasts::LargestCurrent> Contrasts::largestCurrents(
    const std::vector<int>& order) const {
  const int pairs = static_cast<int>(order.size()) - 1;
  if (sketched_ || pairs <= 0) return {};
  std::vector<LargestCurrent> out(pairs);
  // band(i, v) = P(order[j0 + i], v) for the rows of one block of pairs, one
  // contiguous piece per column: every arc reads two short pieces that lie
  // close together in memory.
  const int m = view_.arcCount();
  const int rows = kBlock + 1;
  Eigen::MatrixXd band(rows, n_);
  std::vector<double> d(rows);
  std::vector<double> largest(kBlock);
  // Arc numbers as doubles (exact up to 2^53), selected with the same masks.
  std::vector<double> best(kBlock);
  for (int j0 = 0; j0 < pairs; j0 += kBlock) {
    const int jb = std::min(kBlock, pairs - j0);
    // P is symmetric: row order[j0 + i] of P is its column.
    for (int i = 0; i <= jb; ++i) band.row(i) = p_.col(order[j0 + i]).transpose();
    std::fill(largest.begin(), largest.end(), 0.0);
    std::fill(best.begin(), best.end(), -1.0);
    for (int k = 0; k < m; ++k) {
      const double* head = &band(0, view_.arcs[k].head);
      const double* tail = &band(0, view_.arcs[k].tail);
      for (int r = 0; r <= jb; ++r) d[r] = head[r] - tail[r];
      // Ascending arcs, replaced only by a clearly larger one: the first of
      // equals stays.
      keepLargest(d.data(), jb, k, largest.data(), best.data());
    }
    for (int r = 0; r < jb; ++r) {
      LargestCurrent& result = out[j0 + r];
      result.arc = static_cast<int>(best[r]);
      if (result.arc < 0) continue;
      const ComponentArc& arc = view_.arcs[result.arc];
      result.current =
          (band(r, arc.head) - band(r, arc.tail)) - (band(r + 1, arc.head) - band(r + 1, arc.tail));
    }
  }
  return out;
}

double Contrasts::exactResistance(int u, int v) {
  if (!sketched_) return resistance(u, v);
  const Eigen::VectorXd y = current(u, v);
  return y(u) - y(v);
}

}  // namespace choice
