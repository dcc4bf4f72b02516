// Leverages, deleted residuals and the index if fixed, per judgment.
#include "explain/judgments.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "explain/contrasts.h"

namespace choice {

namespace {

constexpr double kDegreesPerRadian = 180.0 / 3.141592653589793;

// The leverage estimate kept within what the graph allows (see the header).
double boundedLeverage(double h, int degree_tail, int degree_head, int n) {
  const double low = 1.0 / std::min(degree_tail, degree_head);
  const double high = 1.0 - 1.0 / n;
  return std::clamp(h, low, std::max(low, high));
}

// Fills the values of a checked judgment from its leverage h.
void setChecked(JudgmentRow& row, const ComponentArc& arc, const ComponentFit& fit, double h) {
  const double s = fit.scale;
  const double r = fit.residual(row.arc);
  const double d = r / (1.0 - h);
  row.leverage = h;
  row.deleted_residual_log2 = d / s;
  row.implied = std::exp2((arc.flow - d) / s);
  row.index_if_fixed_deg = indexIfFixed(fit, arc.flow, r, h);
}

// Most improving first; not a number after numbers; unchecked last; arc
// order among equals.
bool listedBefore(const JudgmentRow& x, const JudgmentRow& y) {
  if (x.unchecked != y.unchecked) return y.unchecked;
  const bool x_nan = std::isnan(x.index_if_fixed_deg);
  const bool y_nan = std::isnan(y.index_if_fixed_deg);
  if (x_nan != y_nan) return y_nan;
  if (!x_nan && x.index_if_fixed_deg != y.index_if_fixed_deg)
    return x.index_if_fixed_deg < y.index_if_fixed_deg;
  return x.arc < y.arc;
}

}  // namespace

double indexIfFixed(const ComponentFit& fit, double flow, double residual, double leverage) {
  const double norm = fit.flow_norm;
  const double rho = fit.residual_norm / norm;
  const double re = residual / norm;
  const double fe = flow / norm;
  const double de = re / (1.0 - leverage);
  const double numerator = std::max(0.0, rho * rho - re * re / (1.0 - leverage));
  const double denominator = 1.0 - fe * fe + (fe - de) * (fe - de);
  const double sine = std::sqrt(numerator / denominator);
  // A sine a rounding above 1 is 1; not a number stays not a number.
  return std::asin(sine > 1.0 ? 1.0 : sine) * kDegreesPerRadian;
}

std::vector<JudgmentRow> explainJudgments(const ComponentView& view, const ComponentFit& fit,
                                          const std::vector<bool>& bridge, Contrasts& contrasts,
                                          int top) {
  const int n = view.vertexCount();
  const int m = view.arcCount();
  const double s = fit.scale;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<int> degree(n, 0);
  for (const ComponentArc& arc : view.arcs) {
    ++degree[arc.tail];
    ++degree[arc.head];
  }

  std::vector<JudgmentRow> rows(m);
  for (int k = 0; k < m; ++k) {
    const ComponentArc& arc = view.arcs[k];
    JudgmentRow& row = rows[k];
    row.arc = k;
    row.a = view.names[arc.head];
    row.b = view.names[arc.tail];
    row.stated = std::exp2(arc.flow / s);
    row.fitted = std::exp2((fit.potential(arc.head) - fit.potential(arc.tail)) / s);
    row.residual_log2 = fit.residual(k) / s;
    if (bridge[k]) {
      row.unchecked = true;
      row.exact = true;
      row.leverage = 1.0;
      row.implied = nan;
      row.deleted_residual_log2 = nan;
      row.index_if_fixed_deg = nan;
      continue;
    }
    row.exact = !contrasts.sketched();
    const double h = contrasts.resistance(arc.tail, arc.head);
    setChecked(row, arc, fit, boundedLeverage(h, degree[arc.tail], degree[arc.head], n));
  }
  std::sort(rows.begin(), rows.end(), listedBefore);
  if (!contrasts.sketched()) return rows;

  // The sketch orders the list; the rows a reader sees first are made exact.
  // An exact value may move a row down and bring a sketched one up, so the
  // head of the list is looked at again until it is exact throughout.
  int budget = 4 * std::max(top, 0);
  bool changed = true;
  while (changed && budget > 0) {
    changed = false;
    const int head = std::min<int>(top, static_cast<int>(rows.size()));
    for (int i = 0; i < head && budget > 0; ++i) {
      JudgmentRow& row = rows[i];
      if (row.exact) continue;
      const ComponentArc& arc = view.arcs[row.arc];
      const double h = contrasts.exactResistance(arc.tail, arc.head);
      setChecked(row, arc, fit, boundedLeverage(h, degree[arc.tail], degree[arc.head], n));
      row.exact = true;
      --budget;
      changed = true;
    }
    if (changed) std::stable_sort(rows.begin(), rows.end(), listedBefore);
  }
  return rows;
}

}  // namespace choice
