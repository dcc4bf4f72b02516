// Sparse solve of a component's Laplace equation: grounding, the choice
// between a sparse factorisation and conjugate gradients, and the fallbacks.
#include "solve/sparse_laplace.h"

#include <cstdint>
#include <vector>

#include <Eigen/IterativeLinearSolvers>
#include <Eigen/OrderingMethods>
#include <Eigen/SparseCholesky>

#include "base/helper_thread.h"
#include "base/two_core_thresholds.h"
#include "solve/dense_limit.h"

namespace choice {
class SymmetricProduct;
}  // namespace choice

// What Eigen needs to know of SymmetricProduct to multiply by it.
namespace Eigen {
namespace internal {
template <>
struct traits<choice::SymmetricProduct> : public traits<SparseMatrix<double>> {};
}  // namespace internal
}  // namespace Eigen

namespace choice {

// A symmetric sparse matrix, stored whole by columns, as conjugate gradients
// multiply by it: entry i of the product is column i's dot product with the
// vector, summed in storage order, as Eigen sums it for the matrix's
// transpose (which is how it multiplies a symmetric matrix stored whole);
// so the products, and all that conjugate gradients compute from them, are
// the same to the bit. With many nonzeros a helper takes the first half of
// the entries while this thread takes the second.
class SymmetricProduct : public Eigen::EigenBase<SymmetricProduct> {
 public:
  using Scalar = double;
  using RealScalar = double;
  using StorageIndex = int;
  enum {
    ColsAtCompileTime = Eigen::Dynamic,
    MaxColsAtCompileTime = Eigen::Dynamic,
    IsRowMajor = false
  };

  explicit SymmetricProduct(const Eigen::SparseMatrix<double>& a) : a_(a) {}
  Eigen::Index rows() const { return a_.rows(); }
  Eigen::Index cols() const { return a_.cols(); }

  template <typename Rhs>
  Eigen::Product<SymmetricProduct, Rhs, Eigen::AliasFreeProduct> operator*(
      const Eigen::MatrixBase<Rhs>& x) const {
    return Eigen::Product<SymmetricProduct, Rhs, Eigen::AliasFreeProduct>(*this, x.derived());
  }

  // dst += alpha * A * x.
  template <typename Dest, typename Rhs>
  void addProduct(Dest& dst, const Rhs& x, double alpha) const {
    const auto entries = [&](Eigen::Index from, Eigen::Index to) {
      for (Eigen::Index i = from; i < to; ++i) {
        double sum = 0;
        for (Eigen::SparseMatrix<double>::InnerIterator it(a_, i); it; ++it)
          sum += it.value() * x.coeff(it.index());
        dst.coeffRef(i) += alpha * sum;
      }
    };
    const Eigen::Index n = a_.cols();
    constexpr Eigen::Index kTwoCoresFrom = kTwoCores.sparse_product;  // nonzeros
    if (a_.nonZeros() < kTwoCoresFrom ||
        !onTwoCores([&] { entries(0, n / 2); }, [&] { entries(n / 2, n); }))
      entries(0, n);
  }

 private:
  const Eigen::SparseMatrix<double>& a_;
};

}  // namespace choice

namespace Eigen {
namespace internal {
template <typename Rhs>
struct generic_product_impl<choice::SymmetricProduct, Rhs, SparseShape, DenseShape, GemvProduct>
    : generic_product_impl_base<choice::SymmetricProduct, Rhs,
                                generic_product_impl<choice::SymmetricProduct, Rhs, SparseShape,
                                                     DenseShape, GemvProduct>> {
  template <typename Dest>
  static void scaleAndAddTo(Dest& dst, const choice::SymmetricProduct& lhs, const Rhs& rhs,
                            const double& alpha) {
    lhs.addProduct(dst, rhs, alpha);
  }
};
}  // namespace internal
}  // namespace Eigen

namespace choice {
namespace {

using SpMat = Eigen::SparseMatrix<double>;
using Perm = Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int>;

int dense_limit = kDenseLaplaceMaxVertices;

// Conjugate gradients stop at this relative residual |Ax - b| / |b|. On the
// well-conditioned graphs that reach them this leaves errors far below the
// six significant digits that the reports print.
constexpr double kTolerance = 1e-14;
// A run that stops at the iteration cap is still accepted this close.
constexpr double kAcceptedResidual = 1e-12;
constexpr int kMaxIterations = 1000;

// The vertex with the most arcs (the smallest such index): grounding a hub
// removes the most coupling, which helps the iterative solvers a little.
int groundVertex(const SpMat& laplacian) {
  int best = 0;
  for (int k = 1; k < laplacian.rows(); ++k)
    if (laplacian.coeff(k, k) > laplacian.coeff(best, best)) best = k;
  return best;
}

// Deleting row and column g keeps every column's entries in ascending row
// order, so the grounded matrix is written column by column without sorting.
SpMat grounded(const SpMat& laplacian, int g) {
  const int n = static_cast<int>(laplacian.rows());
  SpMat a(n - 1, n - 1);
  a.reserve(laplacian.nonZeros());
  for (int j = 0; j < n; ++j) {
    if (j == g) continue;
    a.startVec(j < g ? j : j - 1);
    for (SpMat::InnerIterator it(laplacian, j); it; ++it) {
      const int i = static_cast<int>(it.row());
      if (i == g) continue;
      a.insertBack(i < g ? i : i - 1, j < g ? j : j - 1) = it.value();
    }
  }
  a.finalize();
  return a;
}

// Counts the nonzeros below the diagonal of the LDL^T factor of the upper
// triangle `upper` (column k holds rows i <= k) by walking the elimination
// tree, and gives up as soon as the count passes `budget`. Returns the
// factorisation's operation count (sum of squared column counts) or -1 when
// over budget. The walk costs O(count), so it never exceeds the budget either.
std::int64_t factorCost(const SpMat& upper, std::int64_t budget) {
  const int n = static_cast<int>(upper.cols());
  std::vector<int> parent(n, -1);
  std::vector<int> tag(n, -1);
  std::vector<std::int64_t> count(n, 0);
  std::int64_t total = 0;
  for (int k = 0; k < n; ++k) {
    tag[k] = k;
    for (SpMat::InnerIterator it(upper, k); it; ++it) {
      int i = static_cast<int>(it.row());
      if (i >= k) continue;
      for (; tag[i] != k; i = parent[i]) {
        if (parent[i] == -1) parent[i] = k;
        ++count[i];
        tag[i] = k;
        if (++total > budget) return -1;
      }
    }
  }
  std::int64_t ops = 0;
  for (std::int64_t c : count) ops += c * c;
  return ops;
}

// Sparse LDL^T in approximate minimum degree order, factorised once.
class DirectSolver {
 public:
  // With `budgeted` set it declines (declined() is true, nothing factorised)
  // when the factor would be large.
  DirectSolver(const SpMat& a, bool budgeted) {
    Eigen::AMDOrdering<int> amd;
    amd(a, pinv_);
    p_ = pinv_.inverse();
    SpMat upper(a.rows(), a.cols());
    upper.selfadjointView<Eigen::Upper>() = a.selfadjointView<Eigen::Lower>().twistedBy(p_);
    if (budgeted) {
      const std::int64_t nnz = a.nonZeros() + a.rows();
      const std::int64_t ops = factorCost(upper, 20 * nnz + 100000);
      if (ops < 0 || ops > 200 * nnz + 10000000) {
        declined_ = true;
        return;
      }
    }
    ldlt_.compute(upper);
    ok_ = ldlt_.info() == Eigen::Success;
  }

  bool declined() const { return declined_; }

  bool solve(const Eigen::VectorXd& b, Eigen::VectorXd& x) const {
    if (declined_ || !ok_) return false;
    const Eigen::VectorXd y = ldlt_.solve(p_ * b);
    if (ldlt_.info() != Eigen::Success) return false;
    x = pinv_ * y;
    return true;
  }

 private:
  Perm pinv_;
  Perm p_;
  Eigen::SimplicialLDLT<SpMat, Eigen::Upper, Eigen::NaturalOrdering<int>> ldlt_;
  bool declined_ = false;
  bool ok_ = false;
};

// Conjugate gradients with the preconditioner built once by compute().
template <typename Solver>
class IterativeSolver {
 public:
  explicit IterativeSolver(const SpMat& a) {
    cg_.setTolerance(kTolerance);
    cg_.setMaxIterations(kMaxIterations);
    cg_.compute(a);
    ok_ = cg_.info() == Eigen::Success;
  }

  bool solve(const Eigen::VectorXd& b, Eigen::VectorXd& x, int& iterations) {
    if (!ok_) return false;
    x = cg_.solve(b);
    iterations += static_cast<int>(cg_.iterations());
    if (cg_.info() == Eigen::Success) return true;
    return cg_.info() == Eigen::NoConvergence && cg_.error() <= kAcceptedResidual;
  }

 private:
  Solver cg_;
  bool ok_ = false;
};

// Conjugate gradients with the inverse of the diagonal as preconditioner:
// Eigen's ConjugateGradient for a matrix stored whole, step for step, with
// the products taken by SymmetricProduct.
class JacobiCG {
 public:
  explicit JacobiCG(const SpMat& a) : a_(a) {
    jacobi_.compute(a);
    ok_ = jacobi_.info() == Eigen::Success;
  }

  bool solve(const Eigen::VectorXd& b, Eigen::VectorXd& x, int& iterations) const {
    if (!ok_) return false;
    x = Eigen::VectorXd::Zero(a_.cols());
    Eigen::Index steps = kMaxIterations;
    double error = kTolerance;
    Eigen::internal::conjugate_gradient(SymmetricProduct(a_), b, x, jacobi_, steps, error);
    iterations += static_cast<int>(steps);
    // Converged, or stopped at the cap close enough.
    return error <= kAcceptedResidual;
  }

 private:
  const SpMat& a_;
  Eigen::DiagonalPreconditioner<double> jacobi_;
  bool ok_ = false;
};

using CholeskyCG = IterativeSolver<Eigen::ConjugateGradient<
    SpMat, Eigen::Lower | Eigen::Upper,
    Eigen::IncompleteCholesky<double, Eigen::Lower, Eigen::AMDOrdering<int>>>>;

}  // namespace

int denseLaplaceLimit() { return dense_limit; }

void setDenseLaplaceLimit(int n) { dense_limit = n; }

// The grounded matrix and the methods built for it so far. The solvers keep
// references to `a`, so the whole is created once and never moved.
struct SparseLaplace::Methods {
  SpMat a;
  std::unique_ptr<DirectSolver> budgeted;
  std::unique_ptr<JacobiCG> jacobi;
  std::unique_ptr<CholeskyCG> cholesky;
  std::unique_ptr<DirectSolver> direct;
};

SparseLaplace::SparseLaplace(const SpMat& laplacian)
    : n_(static_cast<int>(laplacian.rows())), methods_(std::make_unique<Methods>()) {
  if (n_ <= 1) return;
  ground_ = groundVertex(laplacian);
  SpMat a = grounded(laplacian, ground_);
  methods_->a.swap(a);  // assigning would copy it
  // Chords beyond a spanning tree: m - (n - 1) for m distinct vertex pairs.
  const std::int64_t pairs = (laplacian.nonZeros() - n_) / 2;
  tree_like_ = pairs - (n_ - 1) <= n_ / 4;
}

SparseLaplace::~SparseLaplace() = default;

SparseLaplaceResult SparseLaplace::solve(const Eigen::VectorXd& rhs, SparseStep first) {
  SparseLaplaceResult result;
  const int n = n_;
  result.x = Eigen::VectorXd::Zero(n);
  if (n <= 1) {
    result.ok = true;
    return result;
  }
  const int g = ground_;
  Methods& m = *methods_;
  Eigen::VectorXd b(n - 1);
  for (int i = 0; i < n; ++i)
    if (i != g) b(i < g ? i : i - 1) = rhs(i);
  Eigen::VectorXd xg;
  bool ok = false;
  if (tree_like_ && first <= SparseStep::kBudgetedDirect) {
    if (!m.budgeted) {
      m.budgeted = std::make_unique<DirectSolver>(m.a, true);
      ++builds_;
    }
    if (m.budgeted->solve(b, xg)) {
      result.method = LaplaceMethod::kDirect;
      result.step = SparseStep::kBudgetedDirect;
      ok = true;
    }
  }
  if (!ok && first <= SparseStep::kJacobi) {
    if (!m.jacobi) {
      m.jacobi = std::make_unique<JacobiCG>(m.a);
      ++builds_;
    }
    result.method = LaplaceMethod::kConjugateGradient;
    result.step = SparseStep::kJacobi;
    ok = m.jacobi->solve(b, xg, result.iterations);
  }
  if (!ok && first <= SparseStep::kCholesky) {
    if (!m.cholesky) {
      m.cholesky = std::make_unique<CholeskyCG>(m.a);
      ++builds_;
    }
    result.method = LaplaceMethod::kIncompleteCholesky;
    result.step = SparseStep::kCholesky;
    ok = m.cholesky->solve(b, xg, result.iterations);
  }
  if (!ok) {
    result.method = LaplaceMethod::kDirect;
    result.step = SparseStep::kDirect;
    if (!m.direct) {
      m.direct = std::make_unique<DirectSolver>(m.a, false);
      ++builds_;
    }
    ok = m.direct->solve(b, xg);
  }
  result.ok = ok;
  if (!ok) return result;
  for (int i = 0; i < n; ++i)
    if (i != g) result.x(i) = xg(i < g ? i : i - 1);
  return result;
}

SparseLaplaceResult solveSparseLaplace(const SpMat& laplacian, const Eigen::VectorXd& rhs) {
  return SparseLaplace(laplacian).solve(rhs);
}

}  // namespace choice
