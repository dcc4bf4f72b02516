// The explanations of a solved flow, component by component.
#include "explain/explain.h"

#include <cmath>
#include <limits>
#include <map>

#include "base/stop.h"
#include "explain/ask.h"
#include "explain/bridges.h"
#include "explain/contrasts.h"
#include "explain/fit.h"
#include "explain/judgments.h"
#include "explain/order.h"
#include "explain/stated.h"
#include "input/txt_choice.h"
#include "model/flow.h"
#include "solve/ahp.h"
#include "solve/component_solve.h"
#include "solve/values.h"

namespace choice {

namespace {

// Takes a project from its file to finished explanations. The flow must be made and solved first;
// then each component of two or more alternatives has its name-keyed potentials and weights put
// into the view's local order and is explained by itself. Within a component one fit and one
// Contrasts object serve the judgments, the ranking and the neighbour order. Alternatives that
// stand alone are only collected, and the suggestions come last because they read the finished
// components.
double tabulated(double q) { return q > 0.0 ? q : std::numeric_limits<double>::quiet_NaN(); }

// Returns a pointer to the map's own element, or null for an absent key; it is valid only while
// the map keeps that element.
template <typename Map>
const typename Map::mapped_type* lookup(const Map& map, int key) {
  const auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}

// The consistency measures of a complete component. The matrix holds the
// stated ratios in the project's own units, a(head, tail) = 2^(f/s), two
// arcs of one pair multiplied as the standard run combines them; the
// weights of the index are 2^(X/s), whose ratios are the fitted ones.
void completeMeasures(const ComponentView& view, const Eigen::VectorXd& potential, double scale,
                      ComponentExplanation& out) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  out.complete = false;
  out.lambda_max = out.saaty_cr = out.gci = out.gci_threshold = nan;
  const long long n = view.vertexCount();
  // A complete component has a judgment for each of its n(n-1)/2 pairs, so
  // the dense matrix is never much larger than the list of judgments.
  if (n < 2 || static_cast<long long>(view.arcCount()) < n * (n - 1) / 2) return;
  Eigen::MatrixXd a = Eigen::MatrixXd::Ones(n, n);
  Eigen::MatrixXi seen = Eigen::MatrixXi::Zero(n, n);
  for (const ComponentArc& arc : view.arcs) {
    if (arc.head == arc.tail) continue;
    const double r = std::exp2(arc.flow / scale);
    a(arc.head, arc.tail) *= r;
    a(arc.tail, arc.head) /= r;
    seen(arc.head, arc.tail) = seen(arc.tail, arc.head) = 1;
  }
  if (seen.sum() != n * (n - 1)) return;
  out.complete = true;
  if (n < 3) return;
  Eigen::VectorXd w(n);
  for (Eigen::Index i = 0; i < n; ++i) w(i) = std::exp2(potential(i) / scale);
  out.gci = geometricConsistencyIndex(a, w);
  out.gci_threshold = gciThreshold(static_cast<int>(n));
  if (std::isnan(saatyRandomIndex(static_cast<int>(n)))) return;
  const PrincipalEigen eigen = principalEigen(a);
  if (!eigen.converged) return;
  out.lambda_max = eigen.lambda_max;
  out.saaty_cr = saatyConsistencyRatio(eigen.lambda_max, static_cast<int>(n));
}

}  // namespace

std::shared_ptr<Flow> loadSolvedFlow(const std::string& path) {
  // Two scopes: a message of the later stages is what those stages printed,
  // without the normal output of the reading before them (`choice` prints
  // its report heading in between).
  std::shared_ptr<Flow> flow;
  {
    InputErrorScope scope;
    txtChoice project(path);
    // The flow is held outside the block because project is destroyed at its end, while the next
    // stages still need the flow.
    flow = project.loadFlow();
  }
  {
    InputErrorScope scope;
    flow->makeFlow();
    flow->solve(true);
  }
  return flow;
}

SolvedProject loadSolvedProject(const std::string& path) {
  SolvedProject out;
  {
    InputErrorScope scope;
    txtChoice project(path);
    out.flow = project.loadFlow();
    out.stated = std::make_shared<const StatedRatios>(project.getRatios());
  }
  {
    InputErrorScope scope;
    out.flow->makeFlow();
    out.flow->solve(true);
  }
  return out;
}

ComponentExplanation explainComponent(const ComponentView& view, const Eigen::VectorXd& potential,
                                      const std::vector<double>& weights, double scale,
                                      const ExplainOptions& options, const StatedRatios* stated) {
  ComponentExplanation out;
  const int n = view.vertexCount();
  out.component = view.component;
  out.alternative_count = n;
  out.judgment_count = view.arcCount();
  const ComponentFit fit = fitComponent(view, potential, scale);
  out.cycles = fit.cycles;
  out.index_deg = inconsistencyAngle(flowVectors(view, potential));
  out.quantile05_deg = tabulated(indexQuantile05(n));
  out.quantile10_deg = tabulated(indexQuantile10(n));
  out.sigma_log2 = fit.sigma / scale;
  out.t_quantile = fit.t;
  completeMeasures(view, potential, scale, out);

  Contrasts contrasts(view, {options.exact_limit, options.sketch_size, options.seed});
  out.sketched = contrasts.sketched();
  if (out.sketched) {
    out.sketch_solves = options.sketch_size;
    out.exact_rows = options.top;
  }
  out.judgments = explainJudgments(view, fit, bridgeArcs(view), contrasts, options.top);
  const std::vector<int> order = reportOrder(view.names, weights);
  out.ranking = explainRanking(view, fit, weights, order, contrasts);
  out.order = explainOrder(view, fit, order, contrasts, options.top);
  if (stated != nullptr) {
    auto fromStatements = [&](const std::string& a, const std::string& b, double& value) {
      const double r = stated->ratio(a, b);
      if (std::isfinite(r) && r > 0.0) value = r;
    };
    for (JudgmentRow& row : out.judgments) fromStatements(row.a, row.b, row.stated);
    for (OrderRow& row : out.order)
      if (row.swap) fromStatements(row.swap->a, row.swap->b, row.swap->from);
  }
  return out;
}

Explanation explainProject(const SolvedProject& project, const ExplainOptions& options) {
  return explainFlow(*project.flow, options, project.stated.get());
}

Explanation explainFlow(Flow& flow, const ExplainOptions& options, const StatedRatios* stated) {
  Explanation out;
  out.project = flow.getName();
  out.flownorm_scale = flow.getFlowScale();
  std::vector<std::string> lone;
  for (int c = 1; c <= flow.getNcomp(); ++c) {
    const ComponentView& view = flow.componentView(c);
    if (view.vertexCount() == 0) continue;
    if (view.vertexCount() == 1) {
      lone.push_back(view.names.front());
      continue;
    }
    // The result of the flow's solve, or, for a flow not solved yet, the
    // same solve of the view.
    const ComponentResult* r = lookup(flow.getResults(), c);
    ComponentResult own;
    if (r == nullptr) {
      own = solveValues(view, flow.isComplete(c));
      r = &own;
    }
    out.components.push_back(
        explainComponent(view, r->potentials, r->weights, out.flownorm_scale, options, stated));
  }
  for (int v : flow.getIsolated()) {
    const std::string* name = lookup(flow.getNodename(), v);
    if (name != nullptr) lone.push_back(*name);
  }
  out.ask = suggestComparisons(out.components, lone);
  out.uncompared = lone;
  return out;
}

}  // namespace choice
