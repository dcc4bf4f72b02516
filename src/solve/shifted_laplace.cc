// Dense and sparse solves of a shifted weighted Laplacian.
#include "solve/shifted_laplace.h"

#include <algorithm>
#include <array>

#include <Eigen/IterativeLinearSolvers>
#include <Eigen/OrderingMethods>
#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>

#include "solve/dense_limit.h"
#include "solve/sparse_laplace.h"

namespace choice {

namespace {

// Relative residual at which conjugate gradients stop. Newton's method only
// needs steps good to a few digits, but the intervals read the solves
// directly.
constexpr double kTolerance = 1e-12;

}  // namespace

// Working state kept between calls. The iterative and direct solvers stay null until a solve first
// needs them, and update() then refreshes whichever exist. The iterative solver refers to the
// stored matrix instead of copying it, so that matrix must stay in place and change only in its
// values.
struct ShiftedLaplace::Methods {
  bool dense = false;
  // Stored here as well as in the solver, because setTolerance() may run before any solve has
  // created one.
  double tolerance = kTolerance;
  // Sparse route: where each edge's four entries and each vertex's diagonal
  // sit in the matrix's values (-1 for the grounded vertex's).
  std::vector<std::array<Eigen::Index, 4>> edge_slots;
  std::vector<Eigen::Index> diagonal_slots;
  bool analysed = false;
  Eigen::LDLT<Eigen::MatrixXd> ldlt;
  Eigen::SparseMatrix<double> matrix;  // the (grounded) sparse matrix
  bool tree_like = false;
  std::unique_ptr<
      Eigen::ConjugateGradient<Eigen::SparseMatrix<double>, Eigen::Lower | Eigen::Upper>>
      cg;
  std::unique_ptr<Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>>> direct;
};

ShiftedLaplace::ShiftedLaplace(int n, const std::vector<WeightedEdge>& edges,
                               const Eigen::VectorXd& shift)
    : n_(n), methods_(std::make_unique<Methods>()) {
  // Decided once: update() keeps this choice even if the new shift would select the other route.
  grounded_ = (shift.array() <= 0.0).all();
  // Grounded: vertex 0 is left out, vertex i > 0 becomes i - 1.
  const int offset = grounded_ ? 1 : 0;
  const int size = n - offset;
  // A single vertex without a shift leaves nothing to factorise; solve() then returns zero.
  if (size <= 0) return;
  if (n <= denseLaplaceLimit()) {
    methods_->dense = true;
    factorDense(edges, shift);
    return;
  }
  std::vector<Eigen::Triplet<double>> entries;
  entries.reserve(4 * edges.size() + n);
  for (const WeightedEdge& e : edges) {
    const int u = e.u - offset;
    const int v = e.v - offset;
    // An edge at the grounded vertex keeps only the other end's diagonal term: {0, 3, w} adds w at
    // (2, 2) and nothing else. Triplets at the same position are summed, which is how repeated
    // edges add up.
    if (u >= 0) entries.emplace_back(u, u, e.w);
    if (v >= 0) entries.emplace_back(v, v, e.w);
    if (u >= 0 && v >= 0) {
      entries.emplace_back(u, v, -e.w);
      entries.emplace_back(v, u, -e.w);
    }
  }
  // Zero shifts are entered too, so each row has a stored diagonal entry for the slot lookup to
  // find.
  for (int i = offset; i < n; ++i) entries.emplace_back(i - offset, i - offset, shift(i));
  methods_->matrix.resize(size, size);
  methods_->matrix.setFromTriplets(entries.begin(), entries.end());
  methods_->matrix.makeCompressed();
  // The slots of every entry, for update().
  Eigen::SparseMatrix<double>& m = methods_->matrix;
  // Binary search in the column's ascending row indices. It does not check for a match, so it may
  // only be asked for positions that were inserted above.
  const auto slot = [&](int row, int column) -> Eigen::Index {
    if (row < 0 || column < 0) return -1;
    const int* begin = m.innerIndexPtr() + m.outerIndexPtr()[column];
    const int* end = m.innerIndexPtr() + m.outerIndexPtr()[column + 1];
    return std::lower_bound(begin, end, row) - m.innerIndexPtr();
  };
  methods_->edge_slots.reserve(edges.size());
  for (const WeightedEdge& e : edges) {
    const int u = e.u - offset;
    const int v = e.v - offset;
    methods_->edge_slots.push_back({slot(u, u), slot(v, v), slot(u, v), slot(v, u)});
  }
  methods_->diagonal_slots.resize(n);
  for (int i = 0; i < n; ++i) methods_->diagonal_slots[i] = slot(i - offset, i - offset);
  // Off-diagonal nonzeros per vertex: a tree has fewer than 2.
  const double off = static_cast<double>(methods_->matrix.nonZeros() - size);
  // For example, an ungrounded path of 1000 vertices has 1998 off-diagonal entries, below 3000,
  // and goes straight to the factorisation.
  methods_->tree_like = off < 3.0 * size;
}

ShiftedLaplace::~ShiftedLaplace() = default;

void ShiftedLaplace::factorDense(const std::vector<WeightedEdge>& edges,
                                 const Eigen::VectorXd& shift) {
  const int size = n_ - (grounded_ ? 1 : 0);
  Eigen::MatrixXd a = Eigen::MatrixXd::Zero(n_, n_);
  for (const WeightedEdge& e : edges) {
    a(e.u, e.u) += e.w;
    a(e.v, e.v) += e.w;
    a(e.u, e.v) -= e.w;
    a(e.v, e.u) -= e.w;
  }
  a.diagonal() += shift;
  // The corner leaves out row and column 0 when grounded and is the whole matrix otherwise.
  methods_->ldlt.compute(a.bottomRightCorner(size, size));
  ok_ = methods_->ldlt.info() == Eigen::Success;
}

void ShiftedLaplace::setTolerance(double tolerance) {
  methods_->tolerance = tolerance;
  if (methods_->cg) methods_->cg->setTolerance(tolerance);
}

// Slots are matched to edges by position in the list, so a reordered list would write weights to
// the wrong entries.
void ShiftedLaplace::update(const std::vector<WeightedEdge>& edges, const Eigen::VectorXd& shift) {
  Methods& m = *methods_;
  if (n_ - (grounded_ ? 1 : 0) <= 0) return;
  if (m.dense) {
    factorDense(edges, shift);
    return;
  }
  double* values = m.matrix.valuePtr();
  // The loops below accumulate, so old values must be cleared first.
  std::fill(values, values + m.matrix.nonZeros(), 0.0);
  for (std::size_t k = 0; k < edges.size(); ++k) {
    const std::array<Eigen::Index, 4>& slots = m.edge_slots[k];
    const double w = edges[k].w;
    if (slots[0] >= 0) values[slots[0]] += w;
    if (slots[1] >= 0) values[slots[1]] += w;
    if (slots[2] >= 0) values[slots[2]] -= w;
    if (slots[3] >= 0) values[slots[3]] -= w;
  }
  for (int i = 0; i < n_; ++i)
    if (m.diagonal_slots[i] >= 0) values[m.diagonal_slots[i]] += shift(i);
  // Recomputes the diagonal preconditioner from the new values. A solver not yet created needs
  // nothing here, since it reads the matrix when first built.
  if (m.cg) m.cg->compute(m.matrix);
  if (m.direct) {
    // The ordering and the pattern of the factor stay; only the numbers change.
    m.direct->factorize(m.matrix);
    if (m.direct->info() != Eigen::Success) ok_ = false;
  }
}

Eigen::VectorXd ShiftedLaplace::solve(const Eigen::VectorXd& b) {
  const int offset = grounded_ ? 1 : 0;
  const int size = n_ - offset;
  Eigen::VectorXd x = Eigen::VectorXd::Zero(n_);
  if (size <= 0) return x;
  // When grounded this drops b(0), whose equation follows from the others because b sums to zero.
  const Eigen::VectorXd rhs = b.tail(size);
  Methods& m = *methods_;
  if (m.dense) {
    x.tail(size) = m.ldlt.solve(rhs);
  } else {
    bool solved = false;
    if (!m.tree_like) {
      if (!m.cg) {
        m.cg = std::make_unique<
            Eigen::ConjugateGradient<Eigen::SparseMatrix<double>, Eigen::Lower | Eigen::Upper>>();
        m.cg->setTolerance(m.tolerance);
        // The cap grows with the system: 1000 iterations up to size 10,000, then 5000 at size
        // 50,000.
        m.cg->setMaxIterations(std::max(1000, size / 10));
        m.cg->compute(m.matrix);
      }
      x.tail(size) = m.cg->solve(rhs);
      solved = m.cg->info() == Eigen::Success;
    }
    // Missing the tolerance leaves ok_ untouched, since the factorisation replaces the iterate.
    // That factorisation is kept, and each later update() renews it too.
    if (!solved) {
      if (!m.direct) {
        m.direct = std::make_unique<Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>>>();
        m.direct->compute(m.matrix);
        if (m.direct->info() != Eigen::Success) ok_ = false;
      }
      x.tail(size) = m.direct->solve(rhs);
      if (m.direct->info() != Eigen::Success) ok_ = false;
    }
  }
  // Only the grounded solution is free up to a constant. On the path 0-1-2 with unit weights and b
  // = (-1, 0, 1), x = (0, 1, 2) becomes (-1, 0, 1). With a shift the solution is unique and must
  // not be moved.
  if (grounded_) x.array() -= x.mean();
  return x;
}

}  // namespace choice
