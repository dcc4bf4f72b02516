// The reusable Laplace solver of one component.
#include "solve/laplace_solver.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "solve/component_solve.h"
#include "solve/dense_limit.h"

namespace choice {
namespace {

// Refinement rounds at most; chains, near-trees and the badly conditioned
// components that reach conjugate gradients settle in one.
constexpr int kMaxRefinements = 3;
// A correction d that moved x by a fraction q of its size (|d| = q |x|) was
// solved with about the relative accuracy of the first solve, which is about
// q, so it leaves an error of about q^2 |x|: from q below the square root
// of the double precision on, that is below the rounding of x.
constexpr double kSettled = 1e-8;
// Conjugate gradients are refined only after this many iterations. A
// correction costs about as many iterations as the first solve, and a
// component that converges faster is well conditioned: on the `large`
// benchmark (100,000 vertices, 1,000,000 arcs, 29 iterations) the correction
// is 2e-13 against potentials of size 12.
constexpr int kRefinedIterations = 100;

// a + b = sum + error exactly (Knuth's two-sum; no assumption on the sizes).
struct TwoSum {
  double sum;
  double error;
};
TwoSum twoSum(double a, double b) {
  const double sum = a + b;
  const double b_part = sum - a;
  const double error = (a - (sum - b_part)) + (b - b_part);
  return {sum, error};
}

// A sum kept as a rounded value and the accumulated rounding errors: exact
// to about the square of the double precision relative to the terms.
struct Compensated {
  double high = 0.0;
  double low = 0.0;
  // Adds value + tail, where tail is small next to value.
  void add(double value, double tail) {
    const TwoSum s = twoSum(high, value);
    high = s.sum;
    low += s.error + tail;
  }
  double value() const { return high + low; }
};

}  // namespace

Eigen::MatrixXd denseLaplacian(const ComponentView& view) {
  const int n = view.vertexCount();
  Eigen::MatrixXd l = Eigen::MatrixXd::Zero(n, n);
  for (const ComponentArc& arc : view.arcs) {
    l(arc.tail, arc.head) -= 1.0;
    l(arc.head, arc.tail) -= 1.0;
    l(arc.tail, arc.tail) += 1.0;
    l(arc.head, arc.head) += 1.0;
  }
  return l;
}

Eigen::SparseMatrix<double> sparseLaplacian(const ComponentView& view) {
  // Written column by column, rows ascending, as a sum of the entries
  // -1 at (tail, head) and (head, tail) per arc and the degree at (v, v)
  // would come out: parallel arcs and the diagonal are summed into one entry
  // each (the sums are small integers, exact in any order). The arc ends
  // are first sorted into one list per vertex (counting sort), so that no
  // list of all entries is held and sorted.
  const int n = view.vertexCount();
  std::vector<int> first(static_cast<std::size_t>(n) + 1, 0);
  for (const ComponentArc& arc : view.arcs) {
    ++first[arc.tail + 1];
    ++first[arc.head + 1];
  }
  for (int v = 0; v < n; ++v) first[v + 1] += first[v];
  // other[first[v] .. first[v + 1]): the other end of every arc at v, an
  // arc from v to v twice; their number is v's degree.
  std::vector<int> other(static_cast<std::size_t>(first[n]));
  {
    std::vector<int> at(first.begin(), first.end() - 1);
    for (const ComponentArc& arc : view.arcs) {
      other[at[arc.tail]++] = arc.head;
      other[at[arc.head]++] = arc.tail;
    }
  }
  // Each list sorted, then its distinct rows and the diagonal counted, so
  // that the entries are written straight into the matrix.
  Eigen::SparseMatrix<double> laplacian(n, n);
  int* outer = laplacian.outerIndexPtr();
  outer[0] = 0;
  for (int v = 0; v < n; ++v) {
    int* begin = other.data() + first[v];
    int* end = other.data() + first[v + 1];
    std::sort(begin, end);
    int entries = 1;  // the diagonal
    for (int* p = begin; p != end; ++p)
      if (*p != v && (p == begin || *p != p[-1])) ++entries;
    outer[v + 1] = outer[v] + entries;
  }
  laplacian.resizeNonZeros(outer[n]);
  int* rows = laplacian.innerIndexPtr();
  double* values = laplacian.valuePtr();
  for (int v = 0, k = 0; v < n; ++v) {
    const int* p = other.data() + first[v];
    const int* end = other.data() + first[v + 1];
    const double degree = static_cast<double>(end - p);
    // One entry per run of equal rows below limit: minus the run's length.
    const auto offDiagonal = [&](long limit) {
      while (p != end && *p < limit) {
        const int row = *p;
        int count = 0;
        for (; p != end && *p == row; ++p) ++count;
        rows[k] = row;
        values[k++] = -static_cast<double>(count);
      }
    };
    offDiagonal(v);
    // The diagonal, less one for every arc from v to v (both its ends).
    int loops = 0;
    for (; p != end && *p == v; ++p) ++loops;
    rows[k] = v;
    values[k++] = degree - loops;
    offDiagonal(static_cast<long>(n));
  }
  return laplacian;
}

void shiftToMeanZero(Eigen::VectorXd& x) {
  const int n = static_cast<int>(x.size());
  if (n == 0) return;
  const double mean = x.sum() / n;
  for (int i = 0; i < n; ++i) x(i) -= mean;
}

LaplaceSolver::LaplaceSolver(const ComponentView& view) : n_(view.vertexCount()) {
  if (n_ > denseLaplaceLimit()) {
    // Eigen's sparse matrices copy when assigned, even from a temporary:
    // swapped in instead (a copy of 17 MB on a million arcs).
    Eigen::SparseMatrix<double> laplacian = sparseLaplacian(view);
    sparse_.swap(laplacian);
    grounded_ = std::make_unique<SparseLaplace>(sparse_);
    method_ = LaplaceMethod::kDirect;
    arcs_ = &view.arcs;
    own_divergence_ = divergenceOf(view);
  } else {
    dense_ = std::make_unique<Eigen::MatrixXd>(denseLaplacian(view));
  }
}

LaplaceSolver::~LaplaceSolver() = default;

int LaplaceSolver::builds() const {
  return (ldlt_ ? 1 : 0) + (grounded_ ? grounded_->builds() : 0);
}

Eigen::VectorXd LaplaceSolver::solveDense(const Eigen::VectorXd& rhs) {
  // The dense route of the sparse one's failures builds its matrix then.
  if (!dense_) dense_ = std::make_unique<Eigen::MatrixXd>(Eigen::MatrixXd(sparse_));
  if (!ldlt_) ldlt_ = std::make_unique<Eigen::LDLT<Eigen::MatrixXd>>(*dense_);
  method_ = LaplaceMethod::kDense;
  iterations_ = 0;
  if (ldlt_->info() == Eigen::Success) {
    ok_ = true;
    return ldlt_->solve(rhs);
  }
  // Eigen reports the factorisation as failed: the grounded sparse system.
  if (sparse_.size() == 0) sparse_ = dense_->sparseView();
  if (!grounded_) grounded_ = std::make_unique<SparseLaplace>(sparse_);
  SparseLaplaceResult result = grounded_->solve(rhs);
  method_ = result.method;
  ok_ = result.ok;
  iterations_ = result.iterations;
  return std::move(result.x);
}

Eigen::VectorXd LaplaceSolver::solveOnce(const Eigen::VectorXd& rhs, SparseStep first) {
  if (grounded_ && !dense_) {
    SparseLaplaceResult result = grounded_->solve(rhs, first);
    if (result.ok) {
      method_ = result.method;
      step_ = result.step;
      ok_ = true;
      iterations_ = result.iterations;
      return std::move(result.x);
    }
  }
  return solveDense(rhs);
}

void LaplaceSolver::refine(Eigen::VectorXd& x, const Eigen::VectorXd& rhs, bool own_flows) {
  // The method and success reported are those of the first solve; the
  // iterations count every solve. The corrections start with the step that
  // solved the first time, instead of failing again where it failed.
  const LaplaceMethod method = method_;
  const SparseStep step = step_;
  int iterations = iterations_;
  std::vector<Compensated> r(n_);
  for (int round = 0; round < kMaxRefinements && x.allFinite(); ++round) {
    // r = rhs - L x, arc by arc: an arc t -> h adds f - (x(h) - x(t)) at h
    // and takes it away at t, where f is its flow (own flows) or 0. Both
    // subtractions are exact as sum and error, so only the rounding of the
    // tiny sum of the two errors is lost.
    for (int v = 0; v < n_; ++v) r[v] = Compensated{own_flows ? 0.0 : rhs(v), 0.0};
    for (const ComponentArc& arc : *arcs_) {
      const TwoSum difference = twoSum(x(arc.head), -x(arc.tail));
      const TwoSum misfit = twoSum(own_flows ? arc.flow : 0.0, -difference.sum);
      const double low = misfit.error - difference.error;
      r[arc.head].add(misfit.sum, low);
      r[arc.tail].add(-misfit.sum, -low);
    }
    Eigen::VectorXd residual(n_);
    for (int v = 0; v < n_; ++v) residual(v) = r[v].value();
    if (!residual.allFinite() || residual.isZero(0.0)) break;
    const Eigen::VectorXd correction = solveOnce(residual, step);
    iterations += iterations_;
    // A correction that fails is dropped; x stays as good as it was.
    const bool ok = ok_ && correction.allFinite();
    ok_ = true;
    if (!ok) break;
    x += correction;
    ++refinements_;
    if (correction.lpNorm<Eigen::Infinity>() <= kSettled * x.lpNorm<Eigen::Infinity>()) break;
  }
  method_ = method;
  iterations_ = iterations;
}

Eigen::VectorXd LaplaceSolver::solve(const Eigen::VectorXd& rhs) {
  refinements_ = 0;
  Eigen::VectorXd x = solveOnce(rhs, SparseStep::kBudgetedDirect);
  const bool refined = method_ == LaplaceMethod::kDirect || method_ == LaplaceMethod::kDense ||
                       iterations_ > kRefinedIterations;
  if (ok_ && arcs_ != nullptr && !arcs_->empty() && refined) {
    const bool own_flows = rhs.size() == own_divergence_.size() && rhs == own_divergence_;
    refine(x, rhs, own_flows);
  }
  shiftToMeanZero(x);
  // The residual of the equations, measured on the matrix at hand.
  const double scale = rhs.norm();
  const Eigen::VectorXd r =
      dense_ ? Eigen::VectorXd(*dense_ * x - rhs) : Eigen::VectorXd(sparse_ * x - rhs);
  residual_ = scale > 0.0 ? r.norm() / scale : r.norm();
  return x;
}

}  // namespace choice
