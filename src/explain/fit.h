// The least-squares fit of one component as the analyses share it: the
// potentials of the standard run, the residual of every arc and the noise
// estimate.
//
// With B the component's incidence matrix and f its flows (flow units), the
// standard run's potential X minimises |f - B X|^2. The residual is
// r = f - B X; its m entries live in the space orthogonal to the fitted flow
// B X, which has n - 1 free parameters, so r has
//
//   nu = m - n + 1
//
// degrees of freedom: the number of independent cycles. When nu > 0, the
// noise of a single judgment (independent, equal variance) is estimated by
//
//   sigma = sqrt(|r|^2 / nu),
//
// and contrasts of the potentials have Student's t distribution with nu
// degrees of freedom; t below is its 0.975 quantile (two-sided 95%).
#pragma once

#include <Eigen/Dense>

#include "model/component_view.h"

namespace choice {

struct ComponentFit {
  Eigen::VectorXd potential;   // X, local order
  Eigen::VectorXd residual;    // r_e, arc order
  double residual_norm = 0.0;  // |r| (computed so that it cannot overflow)
  double flow_norm = 0.0;      // |f|
  long long cycles = 0;        // nu
  double sigma = 0.0;          // NaN when nu = 0
  double t = 0.0;              // NaN when nu = 0
  double scale = 1.0;          // s: flows = project log2 ratios times s
};

// The fit of view's arcs by the potential (local order); scale is s.
ComponentFit fitComponent(const ComponentView& view, const Eigen::VectorXd& potential,
                          double scale);

}  // namespace choice
