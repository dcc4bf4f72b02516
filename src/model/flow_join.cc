// Joining flows: the arcs of a flow over the same vertices are appended.
#include <iostream>

#include "base/stop.h"
#include "model/display.h"
#include "model/flow.h"

namespace choice {

void Flow::joinEdges(std::shared_ptr<Flow> other) {
  std::string name = getName();
  if (flowloaded_["edges"]) {
    if (nodes_ != other->nodes_) {
      libraryOut() << " Vertex names error!\n \n";
      libraryOut() << name << ": " << sjoin(nodes_, ',') << "\n";
      libraryOut() << other->getName() << ": " << sjoin(other->nodes_, ',') << "\n";
      libraryOut() << "\n";
      choice::stopRun();
    }
    // Copies first: other may be this flow.
    std::vector<int> heads = other->idxin_;
    std::vector<int> tails = other->idxout_;
    std::vector<double> flows = other->df_;
    idxin(std::move(heads));
    idxout(std::move(tails));
    df(std::move(flows));
    flowloaded_["join"] = true;
    name = name + "+" + other->getName();
  } else {
    loadEdges(other->nodes_, other->idxin_, other->idxout_, other->df_);
  }
  flowname_ = name;
  name_ = name;
}

}  // namespace choice
