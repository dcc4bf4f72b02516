// Inconsistency index of the flow's components, over
// the functions of solve/component_solve.h.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <Eigen/Dense>

#include "base/ordered_lookup.h"
#include "model/flow.h"
#include "solve/component_solve.h"

namespace choice {

namespace {

// F (the flow as it stands now: the cycle solver corrects it in place) and
// AX of a component whose potentials are x.
FlowVectors currentFlowVectors(const ComponentView& view, const Eigen::VectorXd& x,
                               const std::vector<double>& df) {
  FlowVectors vectors = flowVectors(view, x);
  for (int k = 0; k < view.arcCount(); ++k) vectors.f(k) = df[view.arcs[k].edge];
  return vectors;
}

// The same with the potentials read from potential (once per vertex, not
// twice per arc: every end of an arc of the component is one of its
// vertices; a vertex not there is entered with 0, as potential[v] would).
FlowVectors currentFlowVectors(const ComponentView& view, std::map<int, double>& potential,
                               const std::vector<double>& df) {
  Eigen::VectorXd x(view.vertexCount());
  auto at = potential.begin();
  for (int k = 0; k < view.vertexCount(); ++k) {
    at = seekOrInsert(potential, at, view.vertices[k]);
    x(k) = at->second;
  }
  return currentFlowVectors(view, x, df);
}

}  // namespace

std::map<std::string, Eigen::VectorXd> Flow::setComponentFlowVector(int c) {
  fillResultMaps();
  FlowVectors vectors = currentFlowVectors(componentView(c), potential_, df_);
  return {{"AX", std::move(vectors.ax)}, {"F", std::move(vectors.f)}};
}

double Flow::setInconsistencyIndex(int c) {
  // The vectors are scaled where they are: on a component of millions of
  // arcs, copies of them cost as much as computing them.
  fillResultMaps();
  return inconsistencyIndex(currentFlowVectors(componentView(c), potential_, df_));
}

double Flow::getIncIdx_05(int n) { return indexQuantile05(n); }

double Flow::getIncIdx_10(int n) { return indexQuantile10(n); }

}  // namespace choice
