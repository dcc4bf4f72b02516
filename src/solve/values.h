// The value route: from a component's arcs to its potentials, weights and
// inconsistency index, with no file and no Flow.
//
//   solveValues      one ComponentView -> one ComponentResult
//   solveComponents  many views -> their results, in the views' order
//   componentViews   vertex names and arcs -> the connected components
//   valuesFromArcs   names and arcs (flows or ratios) -> the results
//
// An arc runs from its tail to its head; its flow f asks for
// X(head) - X(tail) ~ f, and a ratio r = w(head) / w(tail) is the flow
// log_base(r). Example: three alternatives, b twice a and c twice b:
//
//   std::vector<choice::ValueArc> arcs = {{0, 1, 2.0}, {1, 2, 2.0}};
//   choice::ArcValueOptions ratios;
//   ratios.ratios = true;
//   for (const choice::ComponentResult& r :
//        choice::valuesFromArcs({"a", "b", "c"}, arcs, ratios))
//     for (int k : r.by_name) std::cout << r.names[k] << ' ' << r.weights[k] << '\n';
//
// prints a 0.142857, b 0.285714, c 0.571429; the index r.index is 0.
#pragma once

#include <string>
#include <vector>

#include <Eigen/Dense>

#include "model/component_result.h"
#include "model/component_view.h"

namespace choice {

// The result of a view of at least two vertices: in closed form when
// `complete` (the caller vouches that every vertex pair is joined by exactly
// one arc), otherwise through the Laplace solver. divergence: as
// divergenceOf(view) gives it, or the caller's own right-hand side. base:
// the weights are base^X normalised.
ComponentResult solveValues(const ComponentView& view, const Eigen::VectorXd& divergence,
                            bool complete, double base = 2.0);
// The same with the divergence of the view's own flows.
ComponentResult solveValues(const ComponentView& view, bool complete, double base = 2.0);

// The result made of potentials found elsewhere: weights, name order and the
// given index and method added.
ComponentResult resultOfPotentials(const ComponentView& view, Eigen::VectorXd potentials,
                                   double index, SolveMethod method, double base = 2.0);

// Makes r.by_name and r.weights again from r.names and r.potentials.
void weighResult(ComponentResult& r, double base);

// Whether every pair of the view's vertices is joined by exactly one arc
// (in either direction), the case solved in closed form.
bool joinsEveryPairOnce(const ComponentView& view);

// The results of the views of at least two vertices, in the views' order
// (views of fewer are left out); a view that joinsEveryPairOnce is solved in
// closed form.
std::vector<ComponentResult> solveComponents(const std::vector<ComponentView>& views,
                                             double base = 2.0);

struct ValueArc {
  int tail = 0;        // index into the names
  int head = 0;        // index into the names
  double value = 0.0;  // the flow, or the ratio w(head) / w(tail)
};

// The connected components of the arcs as views, numbered from 1 as choice
// numbers them: the component of the last arc is 1, the component of the
// last arc outside it 2, and so on. Vertices ascending, arcs in the order given
// (ComponentArc::edge is the arc's position in `arcs`, flow its value).
// A name that no arc touches belongs to no component. Values are taken as
// they are (no logarithm). Throws std::invalid_argument for an arc whose
// end is not an index into names, or whose ends are one vertex.
std::vector<ComponentView> componentViews(const std::vector<std::string>& names,
                                          const std::vector<ValueArc>& arcs);

struct ArcValueOptions {
  bool ratios = false;  // the values are ratios (positive, finite), not flows
  double base = 2.0;    // of the weights, and of the logarithm of ratios
};

// componentViews, then solveComponents. Throws std::invalid_argument as
// componentViews does, and for a value that is not finite or, among ratios,
// not positive (the message names the arc by its position from 0).
std::vector<ComponentResult> valuesFromArcs(const std::vector<std::string>& names,
                                            const std::vector<ValueArc>& arcs,
                                            const ArcValueOptions& options = {});

}  // namespace choice
