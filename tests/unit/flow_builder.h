// Small flows for tests: a Flow whose protected members a test may set to
// build a situation no public call gives, and a builder from vertex names and
// (tail, head, flow) arcs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/flow.h"

using namespace choice;

namespace testing_flow {

struct Arc {
  int tail;
  int head;
  double flow;
};

// A Flow with the protected members that tests set by hand public; tests
// read the flow through its public getters.
class FlowProbe : public Flow {
 public:
  using Flow::chords_;
  using Flow::comp_potential_;
  using Flow::components_;
  using Flow::cycles_;
  using Flow::Flow;
  using Flow::flowloaded_;
  using Flow::inc_idx_;
  using Flow::ncomp_;
  using Flow::pathcycles_;
  using Flow::potential_;
};

// The names "0", "1", ..., "n-1".
inline std::vector<std::string> indexNames(int n) {
  std::vector<std::string> names;
  for (int k = 0; k < n; ++k) names.push_back(std::to_string(k));
  return names;
}

// A flow of type Probe (FlowProbe or a probe derived from it) named name over
// the given vertices, with the arcs loaded (through loadEdges) and the
// aggregation method set; not yet made.
template <typename Probe>
std::shared_ptr<Probe> buildProbe(std::vector<std::string> names, const std::vector<Arc>& arcs,
                                  const std::string& aggmethod, const std::string& name) {
  auto flow = std::make_shared<Probe>(name);
  std::vector<int> heads;
  std::vector<int> tails;
  std::vector<double> flows;
  for (const Arc& a : arcs) {
    heads.push_back(a.head);
    tails.push_back(a.tail);
    flows.push_back(a.flow);
  }
  flow->loadEdges(std::move(names), heads, tails, flows);
  flow->setAggmethod(aggmethod);
  return flow;
}

inline std::shared_ptr<FlowProbe> buildFlow(std::vector<std::string> names,
                                            const std::vector<Arc>& arcs,
                                            const std::string& aggmethod = "undef",
                                            const std::string& name = "test") {
  return buildProbe<FlowProbe>(std::move(names), arcs, aggmethod, name);
}

// The same over the vertices "0" .. "n-1".
inline std::shared_ptr<FlowProbe> buildFlow(int n, const std::vector<Arc>& arcs,
                                            const std::string& aggmethod = "undef") {
  return buildFlow(indexNames(n), arcs, aggmethod);
}

}  // namespace testing_flow
