// Inconsistency index: the angle between a component's observed flow and the
// flow its potential induces, with the tabulated 5% and 10% quantiles.
#include <cmath>
#include <iomanip>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <Eigen/Dense>

#include "model/flow.h"
#include "solve/ordered_lookup.h"

namespace {

// Quantiles of the index for components of 4 to 15 vertices.
const std::map<int, double> kQuantile05 = {
    {4, 5.32},   {5, 9.9},    {6, 12.7},  {7, 14.68}, {8, 16.13},  {9, 17.23},
    {10, 18.03}, {11, 18.78}, {12, 19.3}, {13, 19.79}, {14, 20.2}, {15, 20.55}};
const std::map<int, double> kQuantile10 = {
    {4, 7.65},   {5, 11.75},  {6, 14.25},  {7, 16.01},  {8, 17.3},   {9, 18.29},
    {10, 19.0},  {11, 19.67}, {12, 20.13}, {13, 20.57}, {14, 20.95}, {15, 21.25}};

double lookup(const std::map<int, double>& table, int n) {
  const auto it = table.find(n);
  return it == table.end() ? 0.0 : it->second;
}

// v times the power of two that brings its largest entry into [0.5, 1).
// Scaling by a power of two is exact, so an angle computed from scaled
// vectors is the same as from the originals, but flows far from 1 in size
// (1e-300, 1e300) no longer underflow or overflow the dot product and norms.
Eigen::VectorXd scaleToUnit(const Eigen::VectorXd& v) {
  const double top = v.size() == 0 ? 0.0 : v.cwiseAbs().maxCoeff();
  if (!(top > 0.0) || !std::isfinite(top)) return v;
  int exponent = 0;
  std::frexp(top, &exponent);
  return v.unaryExpr([exponent](double x) { return std::ldexp(x, -exponent); });
}

}  // namespace

std::map<std::string, Eigen::VectorXd> Flow::setComponentFlowVector(int c) {
  // The arcs of every component are sorted out once per solve
  // (setComponentArcs) instead of scanning all arcs for each component.
  if (!comp_arcs_set_) setComponentArcs();
  static const std::vector<int> kNone;
  const auto found = comp_arcs_.find(c);
  const std::vector<int>& arcs = found == comp_arcs_.end() ? kNone : found->second;
  // Potentials are looked up once per vertex, not twice per arc: every end
  // of an arc of the component is one of its vertices.
  static const std::set<int> kNoVertices;
  const auto comp = components_.find(c);
  const std::set<int>& vertices = comp == components_.end() ? kNoVertices : comp->second;
  std::vector<double> x;
  x.reserve(vertices.size());
  auto potential = potential_.begin();
  for (int v : vertices) {
    potential = seekOrInsert(potential_, potential, v);
    x.push_back(potential->second);
  }
  const int m = static_cast<int>(arcs.size());
  Eigen::VectorXd ax(m);
  Eigen::VectorXd f(m);
  for (int k = 0; k < m; ++k) {
    const int i = arcs[k];
    ax(k) = x[comp_pos_[idxin_[i]]] - x[comp_pos_[idxout_[i]]];
    f(k) = df_[i];
  }
  return {{"AX", ax}, {"F", f}};
}

double Flow::setInconsistencyIndex(int c) {
  std::map<std::string, Eigen::VectorXd> vectors = setComponentFlowVector(c);
  const Eigen::VectorXd f = scaleToUnit(vectors["F"]);
  const Eigen::VectorXd ax = scaleToUnit(vectors["AX"]);
  // A zero vector on either side gives 0/0: the index is then not a number.
  double cosine = f.dot(ax) / (ax.norm() * f.norm());
  if (cosine > 1.0) cosine = 1.0;
  const double angle = std::acos(cosine);
  return std::round(angle * 180.0 / 3.141592653589793 * 100.0) / 100.0;
}

double Flow::getIncIdx_05(int n) { return lookup(kQuantile05, n); }

double Flow::getIncIdx_10(int n) { return lookup(kQuantile10, n); }

void Flow::printInconsistency(int c, int w) {
  const auto comp = components_.find(c);
  const int n = comp == components_.end() ? 0 : static_cast<int>(comp->second.size());
  std::cout << std::setw(w) << "inc = " << inc_idx_[c] << inc_unit_ << '\n';
  if (n <= 3) return;
  std::cout << std::setw(w + 9) << "max inc (5% quantile) = " << getIncIdx_05(n) << inc_unit_
            << " (Quorvel)" << '\n';
  std::cout << std::setw(w + 10) << "max inc (10% quantile) = " << getIncIdx_10(n)
            << inc_unit_ << " (Quorvel)" << '\n'
            << '\n';
}

void Flow::showInconsistency() {
  std::cout << std::setw(8) << "inc:" << ":" << '\n';
  for (const auto& entry : inc_idx_)
    std::cout << std::setw(8) << entry.first << " -> " << entry.second << "\n";
}
