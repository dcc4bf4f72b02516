// The value route: components as values in, potentials, weights and the
// inconsistency index out.
#include "solve/values.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>

#include "solve/component_solve.h"

namespace choice {

namespace {

// Turns valued arcs into one ComponentResult per connected component. valuesFromArcs checks the
// values, takes ratios to logarithms and passes the flows to componentViews, which splits them by
// union-find; solveComponents then chooses closed form or the Laplace solver for each view. Both
// overloads of solveValues end in resultOfPotentials, where weighResult adds the weights. The
// logarithm and the weights must use the same base, or ratios would not come back as ratios of
// weights.
SolveMethod methodOf(LaplaceMethod method) {
  switch (method) {
    case LaplaceMethod::kDense:
      return SolveMethod::kDense;
    case LaplaceMethod::kDirect:
      return SolveMethod::kDirect;
    case LaplaceMethod::kConjugateGradient:
      return SolveMethod::kConjugateGradient;
    case LaplaceMethod::kIncompleteCholesky:
      return SolveMethod::kIncompleteCholesky;
  }
  return SolveMethod::kDense;
}

// Union-find over vertex indices, with path halving.
int rootOf(std::vector<int>& parent, int v) {
  // A root is its own parent. Each step points v at its grandparent, so parents 0->1->2->3 walked
  // from 0 leave 0 pointing at 2 and return 3. Roots never change here, only the paths to them.
  while (parent[v] != v) {
    parent[v] = parent[parent[v]];
    v = parent[v];
  }
  return v;
}

}  // namespace

void weighResult(ComponentResult& r, double base) {
  // The shorter length bounds every index below, so neither list is read past its end.
  const int n = std::min(static_cast<int>(r.names.size()), static_cast<int>(r.potentials.size()));
  // The local indices in name order, and per index the position of its
  // name's weight: of vertices that share a name, the last one stands.
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  // The tie on the index makes equal names stand in ascending index, which the loop below needs to
  // let the last one win.
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    const int c = r.names[a].compare(r.names[b]);
    return c != 0 ? c < 0 : a < b;
  });
  std::vector<std::size_t> slot(static_cast<std::size_t>(n));
  r.by_name.clear();
  r.by_name.reserve(order.size());
  // Names b, a, b give the order 1, 0, 2; by_name becomes 1, 2 and slot becomes 1, 0, 1, so both
  // b's take the weight of index 2.
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i > 0 && r.names[order[i]] == r.names[order[i - 1]])
      r.by_name.back() = order[i];
    else
      r.by_name.push_back(order[i]);
    slot[order[i]] = r.by_name.size() - 1;
  }
  std::vector<double> byName;
  byName.reserve(r.by_name.size());
  // One potential per distinct name goes into the weights, so a repeated name is not counted
  // twice.
  for (int k : r.by_name) byName.push_back(r.potentials(k));
  std::vector<double> w;
  appendWeights(byName, base, w);
  r.weights.resize(static_cast<std::size_t>(n));
  // Back from name order to vertex order; vertices that share a name repeat its weight.
  for (int k = 0; k < n; ++k) r.weights[k] = w[slot[k]];
}

ComponentResult resultOfPotentials(const ComponentView& view, Eigen::VectorXd potentials,
                                   double index, SolveMethod method, double base) {
  ComponentResult r;
  r.component = view.component;
  r.vertices = view.vertices;
  r.names = view.names;
  r.potentials = std::move(potentials);
  r.index = index;
  r.method = method;
  // Reads r.names and r.potentials, so both must be set by now.
  weighResult(r, base);
  return r;
}

ComponentResult solveValues(const ComponentView& view, const Eigen::VectorXd& divergence,
                            bool complete, double base) {
  ComponentSolution s = solveComponent(view, divergence, complete);
  // With complete set, the result reports the closed form whatever method the solution carries.
  const SolveMethod method = complete ? SolveMethod::kClosedForm : methodOf(s.method);
  return resultOfPotentials(view, std::move(s.potential), s.index, method, base);
}

ComponentResult solveValues(const ComponentView& view, bool complete, double base) {
  return solveValues(view, divergenceOf(view), complete, base);
}

// Counts first, then looks for loops and repeats. With n(n-1)/2 arcs between the view's vertices,
// none a loop and none a repeat, no pair can be left out.
bool joinsEveryPairOnce(const ComponentView& view) {
  const std::int64_t n = view.vertexCount();
  // Computed in 64 bits, since n(n-1) passes the int range at n = 50000. Four vertices need 6
  // arcs.
  if (2 * static_cast<std::int64_t>(view.arcCount()) != n * (n - 1)) return false;
  std::vector<std::pair<int, int>> pairs;
  pairs.reserve(view.arcs.size());
  for (const ComponentArc& arc : view.arcs)
    pairs.emplace_back(std::min(arc.tail, arc.head), std::max(arc.tail, arc.head));
  // The ends were put in ascending order, so 0->1 and 1->0 are the same pair, and sorting brings
  // repeats side by side.
  std::sort(pairs.begin(), pairs.end());
  for (std::size_t i = 0; i < pairs.size(); ++i)
    if (pairs[i].first == pairs[i].second || (i > 0 && pairs[i] == pairs[i - 1])) return false;
  return true;
}

// Skipped views leave no gap, so a result is matched to its view by its component number, not by
// position.
std::vector<ComponentResult> solveComponents(const std::vector<ComponentView>& views, double base) {
  std::vector<ComponentResult> results;
  for (const ComponentView& view : views)
    if (view.vertexCount() >= 2)
      results.push_back(solveValues(view, joinsEveryPairOnce(view), base));
  return results;
}

std::vector<ComponentView> componentViews(const std::vector<std::string>& names,
                                          const std::vector<ValueArc>& arcs) {
  const int n = static_cast<int>(names.size());
  std::vector<int> parent(names.size());
  std::iota(parent.begin(), parent.end(), 0);
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    const ValueArc& a = arcs[i];
    // Must come before the union below, which uses both ends as indices into parent.
    if (a.tail < 0 || a.tail >= n || a.head < 0 || a.head >= n)
      throw std::invalid_argument("arc " + std::to_string(i) + ": an end is not one of the " +
                                  std::to_string(n) + " names");
    if (a.tail == a.head)
      throw std::invalid_argument("arc " + std::to_string(i) + " runs from \"" + names[a.tail] +
                                  "\" to itself");
    parent[rootOf(parent, a.tail)] = rootOf(parent, a.head);
  }
  // Numbers from the last arc back, as the spanning forest grows its trees.
  std::vector<int> number(names.size(), 0);
  int count = 0;
  // The test comes before the decrement, so the unsigned index ends cleanly after 0. For arcs
  // 0->1, 2->3 the component of 2 and 3 gets number 1, that of 0 and 1 number 2.
  for (std::size_t i = arcs.size(); i-- > 0;) {
    const int root = rootOf(parent, arcs[i].tail);
    if (number[root] == 0) number[root] = ++count;
  }
  std::vector<ComponentView> views(static_cast<std::size_t>(count));
  for (int c = 0; c < count; ++c) views[c].component = c + 1;
  std::vector<int> local(names.size(), -1);
  for (int v = 0; v < n; ++v) {
    const int c = number[rootOf(parent, v)];
    if (c == 0) continue;  // touched by no arc
    ComponentView& view = views[c - 1];
    // Taken before the vertex is added, so it is the position the vertex is about to get.
    local[v] = view.vertexCount();
    view.vertices.push_back(v);
    view.names.push_back(names[v]);
  }
  // A pass of its own, because an arc needs the local indices of both ends. Each end is touched by
  // an arc, so its number is at least 1 and its local index is set.
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    const ValueArc& a = arcs[i];
    views[number[rootOf(parent, a.tail)] - 1].arcs.push_back(
        {local[a.tail], local[a.head], a.value, static_cast<int>(i)});
  }
  return views;
}

std::vector<ComponentResult> valuesFromArcs(const std::vector<std::string>& names,
                                            const std::vector<ValueArc>& arcs,
                                            const ArcValueOptions& options) {
  // Base 1 has logarithm 0, which would be the divisor for ratios below, and would make all
  // weights equal.
  if (!std::isfinite(options.base) || !(options.base > 0.0) || options.base == 1.0)
    throw std::invalid_argument("the base " + std::to_string(options.base) +
                                " is not a positive number other than 1");
  std::vector<ValueArc> flows = arcs;
  const double lnbase = std::log(options.base);
  for (std::size_t i = 0; i < flows.size(); ++i) {
    const double value = flows[i].value;
    if (!std::isfinite(value) || (options.ratios && !(value > 0.0)))
      throw std::invalid_argument(
          "arc " + std::to_string(i) + ": the " + (options.ratios ? "ratio" : "flow") + " " +
          std::to_string(value) + " is not " + (options.ratios ? "positive and finite" : "finite"));
    // In base 2 the ratio 2 becomes the flow 1, and 0.5 becomes -1, the same preference seen from
    // the other end.
    if (options.ratios) flows[i].value = std::log(value) / lnbase;
  }
  return solveComponents(componentViews(names, flows), options.base);
}

}  // namespace choice
