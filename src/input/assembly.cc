// Model assembly: the project model reads its file, turns the ratio
// statements into arcs and hands vertices and arcs to a new Flow, the object
// the rest of the run works on.
#include "input/txt_choice.h"

#include <iostream>

#include "base/stop.h"
#include "model/memory_budget.h"

namespace choice {

txtChoice::txtChoice(std::string path) : Choice(path), projectfile_(std::move(path)) {}

txtChoice::~txtChoice() = default;

std::shared_ptr<Flow> txtChoice::loadFlowFromText(std::string text) {
  given_text_ = std::move(text);
  return loadFlow();
}

std::shared_ptr<Flow> txtChoice::loadFlow() {
  loadText();

  // A statement of n alternatives makes n(n-1)/2 pairs: a project whose
  // pairs would not fit in the memory this process may use stops here,
  // before any pair is made. The direct route keeps an arc for every pair of
  // every statement, repeated ones too.
  choice::PairCount pairs = choice::countPairs(ratios_);
  if (!projaggmethod_.empty()) pairs.kept = pairs.visited;
  choice::checkPairBudget(pairs, libraryOut());

  // The file never sets an aggregation method, so a run takes the ratio
  // route; the direct route is there for callers that set one beforehand.
  if (!projaggmethod_.empty()) {
    loadAvoidingRatioAggregation(ratios_);
  } else {
    // Pairs straight into arcs: the map of aggregateRatio would hold every
    // pair with both its names (loadRatioEdges takes what it holds).
    if (interface_ == "choice") {
      aggregateRatioEdges(ratios_);
    } else {
      loadRatioEdges();
    }
    projaggmethod_ = "sum";
  }

  std::shared_ptr<Flow> flow = std::make_shared<Flow>(projectname_);
  flow->loadEdges(nodes_, idxin_, idxout_, df_);

  if (projaggmethod_ == "undef") {
    libraryOut() << " - 'undef' option is not yet implemented for choice.\n";
    choice::stopRun();
  }

  flow->setLoaded("aggmethod", false);
  if (!projaggmethod_.empty()) {
    flow->setAggmethod(projaggmethod_);
    flow->addToInfo("aggmethod", projaggmethod_);
  }

  flow->setFlownorm(projflownorm_);
  if (projflownorm_ > 0.0) flow->normalize(projflownorm_);
  return flow;
}

}  // namespace choice
