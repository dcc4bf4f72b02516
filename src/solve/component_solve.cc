// The solvers, the inconsistency index and the weights of one component.
#include "solve/component_solve.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "solve/laplace_solver.h"

namespace choice {

namespace {

// Quantiles of the index for components of 4 to 15 vertices.
const std::map<int, double> kQuantile05 = {{4, 5.32},  {5, 9.9},    {6, 12.7},   {7, 14.68},
                                           {8, 16.13}, {9, 17.23},  {10, 18.03}, {11, 18.78},
                                           {12, 19.3}, {13, 19.79}, {14, 20.2},  {15, 20.55}};
const std::map<int, double> kQuantile10 = {{4, 7.65},   {5, 11.75},  {6, 14.25},  {7, 16.01},
                                           {8, 17.3},   {9, 18.29},  {10, 19.0},  {11, 19.67},
                                           {12, 20.13}, {13, 20.57}, {14, 20.95}, {15, 21.25}};

double lookup(const std::map<int, double>& table, int n) {
  const auto it = table.find(n);
  return it == table.end() ? 0.0 : it->second;
}

// v times the power of two that brings its largest entry into [0.5, 1).
// Scaling by a power of two is exact, so an angle computed from scaled
// vectors is the same as from the originals, but flows far from 1 in size
// (1e-300, 1e300) no longer underflow or overflow the dot product and norms.
void scaleToUnit(Eigen::VectorXd& v) {
  const double top = v.size() == 0 ? 0.0 : v.cwiseAbs().maxCoeff();
  if (!(top > 0.0) || !std::isfinite(top)) return;
  int exponent = 0;
  std::frexp(top, &exponent);
  for (Eigen::Index i = 0; i < v.size(); ++i) v(i) = std::ldexp(v(i), -exponent);
}

}  // namespace

Eigen::VectorXd divergenceOf(const ComponentView& view) {
  Eigen::VectorXd d = Eigen::VectorXd::Zero(view.vertexCount());
  for (const ComponentArc& arc : view.arcs) {
    d(arc.head) += arc.flow;
    d(arc.tail) -= arc.flow;
  }
  return d;
}

Eigen::VectorXd laplacePotential(const ComponentView& view, const Eigen::VectorXd& divergence,
                                 LaplaceMethod* method) {
  LaplaceSolver solver(view);
  Eigen::VectorXd x = solver.solve(divergence);
  if (method != nullptr) *method = solver.method();
  return x;
}

Eigen::VectorXd completePotential(const Eigen::VectorXd& divergence) {
  const double n = static_cast<double>(divergence.size());
  return divergence.unaryExpr([n](double d) { return d / n; });
}

FlowVectors flowVectors(const ComponentView& view, const Eigen::VectorXd& x) {
  const int m = view.arcCount();
  FlowVectors v{Eigen::VectorXd(m), Eigen::VectorXd(m)};
  for (int k = 0; k < m; ++k) {
    const ComponentArc& arc = view.arcs[k];
    v.ax(k) = x(arc.head) - x(arc.tail);
    v.f(k) = arc.flow;
  }
  return v;
}

double inconsistencyAngle(FlowVectors&& vectors) {
  Eigen::VectorXd& f = vectors.f;
  Eigen::VectorXd& ax = vectors.ax;
  scaleToUnit(f);
  scaleToUnit(ax);
  // A zero vector on either side gives 0/0: the index is then not a number.
  double cosine = f.dot(ax) / (ax.norm() * f.norm());
  if (cosine > 1.0) cosine = 1.0;
  return std::acos(cosine) * 180.0 / 3.141592653589793;
}

double inconsistencyAngle(const FlowVectors& vectors) {
  return inconsistencyAngle(FlowVectors(vectors));
}

double inconsistencyIndex(FlowVectors&& vectors) {
  // The operations in this order: degrees, times 100, rounded, over 100.
  return std::round(inconsistencyAngle(std::move(vectors)) * 100.0) / 100.0;
}

double inconsistencyIndex(const FlowVectors& vectors) {
  return inconsistencyIndex(FlowVectors(vectors));
}

double indexQuantile05(int n) { return lookup(kQuantile05, n); }

double indexQuantile10(int n) { return lookup(kQuantile10, n); }

std::map<std::string, double> componentWeights(const std::vector<std::string>& names,
                                               const Eigen::VectorXd& potentials, double base) {
  std::map<std::string, double> byName;
  const std::size_t n = std::min<std::size_t>(names.size(), potentials.size());
  for (std::size_t i = 0; i < n; ++i) byName.emplace(names[i], potentials(i));
  return componentWeights(byName, base);
}

std::map<std::string, double> componentWeights(const std::map<std::string, double>& potentials,
                                               double base) {
  std::vector<double> w;
  appendComponentWeights(potentials, base, w);
  std::map<std::string, double> weights;
  std::size_t k = 0;
  for (const auto& entry : potentials) weights.emplace_hint(weights.end(), entry.first, w[k++]);
  return weights;
}

// w_i = b^X_i / sum_j b^X_j. Potentials that span more than about a
// thousand binary orders (long chains of large ratios) overflow b^X to
// infinity and turn the quotient into inf/inf; the same weights are then
// computed from b^(X_i - max X), which cannot overflow. Otherwise the direct
// form is kept.
void appendWeights(const std::vector<double>& potentials, double base, std::vector<double>& out) {
  const std::size_t first = out.size();
  double sum = 0.0;
  for (double x : potentials) {
    out.push_back(std::pow(base, x));
    sum += out.back();
  }
  if (!std::isfinite(sum) || !(sum > 0.0)) {
    double top = -HUGE_VAL;
    for (double x : potentials) top = std::max(top, x);
    if (std::isfinite(top)) {
      sum = 0.0;
      for (std::size_t i = 0; i < potentials.size(); ++i) {
        out[first + i] = std::pow(base, potentials[i] - top);
        sum += out[first + i];
      }
    }
  }
  for (std::size_t k = first; k < out.size(); ++k) out[k] /= sum;
}

void appendComponentWeights(const std::map<std::string, double>& potentials, double base,
                            std::vector<double>& out) {
  std::vector<double> inNameOrder;
  inNameOrder.reserve(potentials.size());
  for (const auto& entry : potentials) inNameOrder.push_back(entry.second);
  appendWeights(inNameOrder, base, out);
}

ComponentSolution solveComponent(const ComponentView& view, const Eigen::VectorXd& divergence,
                                 bool complete) {
  ComponentSolution solution;
  solution.complete = complete;
  if (complete) {
    solution.potential = completePotential(divergence);
  } else {
    solution.potential = laplacePotential(view, divergence, &solution.method);
  }
  solution.index = inconsistencyIndex(flowVectors(view, solution.potential));
  return solution;
}

}  // namespace choice
