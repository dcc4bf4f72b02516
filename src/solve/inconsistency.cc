// Inconsistency index of the flow's components, over
// the functions of solve/component_solve.h.
#include <map>
#include <string>
#include <vector>

#include <Eigen/Dense>

#include "base/ordered_lookup.h"
#include "model/flow.h"
#include "solve/component_solve.h"

namespace choice {

std::map<std::string, Eigen::VectorXd> Flow::setComponentFlowVector(int c) {
  const ComponentView& view = componentView(c);
  // Potentials are looked up once per vertex, not twice per arc: every end
  // of an arc of the component is one of its vertices.
  Eigen::VectorXd x(view.vertexCount());
  auto potential = potential_.begin();
  for (int k = 0; k < view.vertexCount(); ++k) {
    potential = seekOrInsert(potential_, potential, view.vertices[k]);
    x(k) = potential->second;
  }
  FlowVectors vectors = flowVectors(view, x);
  // The flow as it stands now: the cycle solver corrects it in place.
  for (int k = 0; k < view.arcCount(); ++k) vectors.f(k) = df_[view.arcs[k].edge];
  return {{"AX", std::move(vectors.ax)}, {"F", std::move(vectors.f)}};
}

double Flow::setInconsistencyIndex(int c) {
  std::map<std::string, Eigen::VectorXd> vectors = setComponentFlowVector(c);
  return inconsistencyIndex(FlowVectors{vectors["F"], vectors["AX"]});
}

double Flow::getIncIdx_05(int n) { return indexQuantile05(n); }

double Flow::getIncIdx_10(int n) { return indexQuantile10(n); }

}  // namespace choice
