// Flow object: loading arcs, the input test, the preparation pipeline and
// the attribute store.
#include "model/flow.h"

#include <iostream>

#include "base/stop.h"

namespace choice {

// The base takes a copy before the move empties name. setName() later changes only name_, not the
// flowname_ that getName() returns.
Flow::Flow(std::string name) : Edgelist(name), flowname_(std::move(name)) {}

std::string Flow::getName() { return flowname_; }

void Flow::loadEdges(std::vector<std::string> names, std::vector<int> heads, std::vector<int> tails,
                     std::vector<double> flows) {
  addNodes(std::move(names));
  idxin(std::move(heads));
  idxout(std::move(tails));
  df(std::move(flows));
  checkEdgelist();
  flowloaded_["edges"] = true;
}

void Flow::loadEdges(std::shared_ptr<Edgelist> other) {
  // The by-value parameters copy the lists, so other keeps its arcs.
  loadEdges(other->getVnames(), other->getidxin(), other->getidxout(), other->getdf());
}

// Called without arguments, the replacers reload the current lists, which brings enum_ and
// df_source_ up to date after single appends.
void Flow::reloadEdges() {
  reload_idxin();
  reload_idxout();
  reload_df();
  checkEdgelist();
  flowloaded_["edges"] = true;
  if (flowloaded_["join"]) flowloaded_["join"] = false;
}

void Flow::testInput() {
  if (getName().empty()) {
    libraryOut() << "\nInput error!  name is nor settled.\n\n";
    choice::stopRun();
  }
  if (nnum_ == 0 || enum_ == 0) {
    libraryOut() << "  Load error ";
    choice::stopRun();
  }
}

void Flow::makeFlow() {
  const std::string method = aggmethod_;
  // Scaling precedes merging, so sums may exceed the norm: parallel flows 5 and 5 with norm 10
  // become 10 each, then 20.
  if (flownorm_ > 0.0) normalize(flownorm_);
  if (method == "sum" || method == "average") aggregate();
  setTopology();
  setSpanningForest();
  cycles_pending_ = true;  // built on first use: ensureBasicCycles
  setConnectedComponents();
  testInput();
  loaded_["make"] = true;
}

void Flow::ensureBasicCycles() {
  if (!cycles_pending_) return;
  // Cleared first, so a nested call returns at once.
  cycles_pending_ = false;
  setBasicCycles();
}

void Flow::addAttr(std::string key, std::string value) {
  // A repeated key keeps all its values.
  attr_.emplace(std::move(key), std::move(value));
}

}  // namespace choice
