// Ranking intervals, neighbour contrasts and swaps of a component.
#include "explain/order.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <unordered_set>

#include "explain/contrasts.h"
#include "explain/pair_key.h"

namespace choice {

namespace {

// The pairs that a judgment compares directly.
std::unordered_set<std::uint64_t> comparedPairs(const ComponentView& view) {
  std::unordered_set<std::uint64_t> pairs;
  pairs.reserve(view.arcs.size());
  for (const ComponentArc& arc : view.arcs) pairs.insert(pairKey(arc.tail, arc.head));
  return pairs;
}

// The judgment of largest |c_e| for y = L+ (e_u - e_l), by scanning every
// arc (the first in arc order among equals, as Contrasts::largestCurrents
// takes it); -1 when all are 0.
Contrasts::LargestCurrent scanCurrents(const ComponentView& view, const Eigen::VectorXd& y) {
  Contrasts::LargestCurrent best;
  double largest = 0.0;
  for (int k = 0; k < view.arcCount(); ++k) {
    const ComponentArc& arc = view.arcs[k];
    const double c = y(arc.head) - y(arc.tail);
    if (std::fabs(c) > largest * (1.0 + kTieTolerance)) {
      largest = std::fabs(c);
      best = {k, c};
    }
  }
  return best;
}

// The swap of a judgment whose change delta moves gamma by delta c_e.
std::optional<Swap> swapOf(const ComponentView& view, const ComponentFit& fit,
                           const Contrasts::LargestCurrent& largest, double gamma) {
  if (largest.arc < 0) return std::nullopt;
  const ComponentArc& arc = view.arcs[largest.arc];
  const double s = fit.scale;
  const double delta = -gamma / largest.current;
  return Swap{view.names[arc.head], view.names[arc.tail], std::exp2(arc.flow / s),
              std::exp2((arc.flow + delta) / s)};
}

}  // namespace

std::vector<int> reportOrder(const std::vector<std::string>& names,
                             const std::vector<double>& weights) {
  std::vector<int> order(names.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int x, int y) {
    const bool x_nan = std::isnan(weights[x]);
    const bool y_nan = std::isnan(weights[y]);
    if (x_nan != y_nan) return y_nan;
    if (!x_nan && weights[x] != weights[y]) return weights[x] > weights[y];
    return names[x] > names[y];
  });
  return order;
}

std::vector<RankRow> explainRanking(const ComponentView& view, const ComponentFit& fit,
                                    const std::vector<double>& weights,
                                    const std::vector<int>& order, const Contrasts& contrasts) {
  std::vector<RankRow> rows;
  rows.reserve(order.size());
  for (int i : order) {
    RankRow row;
    row.name = view.names[i];
    row.weight = weights[i];
    row.potential = fit.potential(i);
    // NaN without cycles, through sigma and t.
    const double half = fit.t * fit.sigma * std::sqrt(std::max(0.0, contrasts.diagonal(i)));
    row.ci_low = row.potential - half;
    row.ci_high = row.potential + half;
    rows.push_back(row);
  }
  // Weights are 2^X / sum_j 2^X_j; the sum is taken relative to the largest
  // potential, so that it neither overflows nor underflows.
  double top = -std::numeric_limits<double>::infinity();
  for (const RankRow& row : rows) top = std::max(top, row.potential);
  double sum = 0.0;
  for (const RankRow& row : rows) sum += std::exp2(row.potential - top);
  for (RankRow& row : rows) {
    row.weight_ci_low = std::clamp(std::exp2(row.ci_low - top) / sum, 0.0, 1.0);
    row.weight_ci_high = std::clamp(std::exp2(row.ci_high - top) / sum, 0.0, 1.0);
    if (std::isnan(row.ci_low) || std::isnan(row.ci_high) || !(sum > 0.0))
      row.weight_ci_low = row.weight_ci_high = std::numeric_limits<double>::quiet_NaN();
  }
  rankRanges(fit, rows, [&](int a, int b) { return contrasts.resistance(order[a], order[b]); });
  return rows;
}

void rankRanges(const ComponentFit& fit, std::vector<RankRow>& rows,
                const std::function<double(int, int)>& resistance) {
  const int n = static_cast<int>(rows.size());
  const bool estimate = fit.cycles > 0 && std::isfinite(fit.sigma) && std::isfinite(fit.t);
  for (RankRow& row : rows) row.rank_best = row.rank_worst = 0;
  if (!estimate) return;
  const int window = n <= kRankPairsLimit ? n : kRankNeighbours;
  std::vector<int> above(n, 0);
  std::vector<int> below(n, 0);
  // Whether row a is significantly above the row `window` places below it
  // (edge[a]), the last pair of its window; the rows beyond are counted as
  // significantly apart only then.
  std::vector<char> edge(n, 0);
  for (int a = 0; a < n; ++a) {
    // Each pair within the window once, from its upper member a: rows are
    // in report order, so a later row b cannot be significantly above a
    // unless their potentials are out of report order (equal weights).
    for (int b = a + 1; b < n && b <= a + window; ++b) {
      const double se = fit.sigma * std::sqrt(std::max(0.0, resistance(a, b)));
      const double gamma = rows[a].potential - rows[b].potential;
      if (gamma - fit.t * se > 0.0) {
        ++below[a];
        ++above[b];
        if (b == a + window) edge[a] = 1;
      } else if (-gamma - fit.t * se > 0.0) {
        ++above[a];
        ++below[b];
      }
    }
  }
  // Beyond the window: further apart in potential than its last pair, but
  // often also less joined (larger R); counted as above or below only when
  // that last pair is significant, else the range runs on to the end.
  for (int a = 0; a < n; ++a) {
    if (a - window > 0 && edge[a - window]) above[a] += a - window;
    if (n - 1 - a - window > 0 && edge[a]) below[a] += n - 1 - a - window;
  }
  for (int a = 0; a < n; ++a) {
    rows[a].rank_best = 1 + above[a];
    rows[a].rank_worst = n - below[a];
  }
}

std::vector<OrderRow> explainOrder(const ComponentView& view, const ComponentFit& fit,
                                   const std::vector<int>& order, Contrasts& contrasts, int top) {
  const std::unordered_set<std::uint64_t> compared = comparedPairs(view);
  // The exact route finds all swaps in one pass; the sketch route solves and
  // scans for each of its exact pairs.
  const std::vector<Contrasts::LargestCurrent> largest = contrasts.largestCurrents(order);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<OrderRow> rows;
  for (std::size_t k = 0; k + 1 < order.size(); ++k) {
    const int u = order[k];
    const int l = order[k + 1];
    OrderRow row;
    row.upper = view.names[u];
    row.lower = view.names[l];
    row.compared = compared.count(pairKey(u, l)) > 0;
    const double gamma = fit.potential(u) - fit.potential(l);
    row.ratio = std::exp2(gamma);
    row.exact = !contrasts.sketched() || static_cast<int>(k) < top;
    if (!contrasts.sketched()) {
      row.resistance = contrasts.resistance(u, l);
      row.swap = swapOf(view, fit, largest[k], gamma);
    } else if (row.exact) {
      const Eigen::VectorXd y = contrasts.current(u, l);
      row.resistance = y(u) - y(l);
      row.swap = swapOf(view, fit, scanCurrents(view, y), gamma);
    } else {
      row.resistance = contrasts.resistance(u, l);
    }
    const double root = std::sqrt(std::max(0.0, row.resistance));
    row.min_total_change_log2 = gamma / (fit.scale * root);
    if (fit.cycles > 0) {
      const double se = fit.sigma * root;
      row.z = gamma / se;
      row.ci_low = std::exp2(gamma - fit.t * se);
      row.ci_high = std::exp2(gamma + fit.t * se);
      if (!std::isnan(row.ci_low) && !std::isnan(row.ci_high))
        row.tied = row.ci_low <= 1.0 && 1.0 <= row.ci_high;
    } else {
      row.z = nan;
      row.ci_low = nan;
      row.ci_high = nan;
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace choice
