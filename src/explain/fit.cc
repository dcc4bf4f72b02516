// The shared least-squares fit of a component.
#include "explain/fit.h"

#include <cmath>
#include <limits>
#include <map>

#include "explain/student_t.h"

namespace choice {

namespace {

// The 0.975 quantile for nu degrees of freedom, remembered: a project of many
// small components asks for the same few values again and again.
double tQuantile975(long long nu) {
  static thread_local std::map<long long, double> known;
  const auto found = known.find(nu);
  if (found != known.end()) return found->second;
  const double t = studentTQuantile(0.975, static_cast<double>(nu));
  known.emplace(nu, t);
  return t;
}

}  // namespace

ComponentFit fitComponent(const ComponentView& view, const Eigen::VectorXd& potential,
                          double scale) {
  ComponentFit fit;
  fit.potential = potential;
  fit.scale = scale;
  const int m = view.arcCount();
  fit.residual.resize(m);
  Eigen::VectorXd flow(m);
  for (int k = 0; k < m; ++k) {
    const ComponentArc& arc = view.arcs[k];
    fit.residual(k) = arc.flow - (potential(arc.head) - potential(arc.tail));
    flow(k) = arc.flow;
  }
  // stableNorm scales before it squares: flows of 1e200 (a huge flownorm)
  // keep a finite norm.
  fit.residual_norm = fit.residual.stableNorm();
  fit.flow_norm = flow.stableNorm();
  fit.cycles = static_cast<long long>(m) - view.vertexCount() + 1;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (fit.cycles > 0) {
    fit.sigma = fit.residual_norm / std::sqrt(static_cast<double>(fit.cycles));
    fit.t = tQuantile975(fit.cycles);
  } else {
    fit.sigma = nan;
    fit.t = nan;
  }
  return fit;
}

}  // namespace choice
