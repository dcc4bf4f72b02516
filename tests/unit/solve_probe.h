// Helpers for the solver and report tests: a probe that also opens the
// solver's work areas (the Laplacian and the right-hand side) and the
// component weights to set by hand, random comparison flows, and the printed
// reports of a solved flow.
#pragma once

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/flow.h"
#include "unit/child_run.h"
#include "unit/flow_builder.h"

using namespace choice;

namespace testing_flow {

class SolveProbe : public FlowProbe {
 public:
  using Flow::comp_weight_;
  using Flow::flowdiff_;
  using Flow::laplace_;
  using FlowProbe::FlowProbe;
};

// As buildFlow, for a SolveProbe.
inline std::shared_ptr<SolveProbe> buildSolveFlow(std::vector<std::string> names,
                                                  const std::vector<Arc>& arcs,
                                                  const std::string& aggmethod = "sum") {
  return buildProbe<SolveProbe>(std::move(names), arcs, aggmethod, "test");
}

inline std::shared_ptr<SolveProbe> buildSolveFlow(int n, const std::vector<Arc>& arcs,
                                                  const std::string& aggmethod = "sum") {
  return buildSolveFlow(indexNames(n), arcs, aggmethod);
}

// Built, made and solved with the Laplace solver.
inline std::shared_ptr<SolveProbe> solvedFlow(int n, const std::vector<Arc>& arcs,
                                              const std::string& aggmethod = "sum") {
  auto flow = buildSolveFlow(n, arcs, aggmethod);
  flow->makeFlow();
  flow->solve(true);
  return flow;
}

// Arcs of one connected component on the vertices first .. first+n-1: a
// random spanning tree (every vertex hangs from an earlier one) plus `extra`
// random arcs, no loops. A flow is the difference of hidden vertex values
// plus Gaussian noise of the given size, so noise 0 gives a consistent flow.
inline std::vector<Arc> randomComponent(int first, int n, int extra, double noise,
                                        std::mt19937& rng) {
  std::normal_distribution<double> gauss(0.0, 1.0);
  std::vector<double> value(n);
  for (double& v : value) v = 2.0 * gauss(rng);
  std::vector<Arc> arcs;
  auto add = [&](int t, int h) {
    arcs.push_back({first + t, first + h, value[h] - value[t] + noise * gauss(rng)});
  };
  for (int v = 1; v < n; ++v) {
    const int u = std::uniform_int_distribution<int>(0, v - 1)(rng);
    if (rng() % 2)
      add(u, v);
    else
      add(v, u);
  }
  std::uniform_int_distribution<int> any(0, n - 1);
  for (int k = 0; k < extra; ++k) {
    const int t = any(rng);
    const int h = any(rng);
    if (t != h) add(t, h);
  }
  return arcs;
}

inline std::string weightReport(Flow& flow, bool sort = true) {
  return captureStdout([&] { flow.printWeight("  Weight\n  ------", sort, true, 8, 12); });
}

inline std::string potentialReport(Flow& flow) {
  return captureStdout([&] { flow.printPotential("", true, true, 8, 12); });
}

}  // namespace testing_flow
