// Joining edge lists: the arcs of another list are appended to this one.
#include <iostream>

#include "base/stop.h"
#include "model/edgelist.h"

namespace choice {

void Edgelist::join(std::shared_ptr<Edgelist> other) {
  if (name_.empty()) {
    libraryOut() << "\n Edgelist has no name\n";
    choice::stopRun();
  }
  // Without names of its own the list takes over the other's numbering;
  // otherwise the other's indices are taken to mean the same vertices.
  if (nodes_.empty()) addNodes(other->nodes_);
  // Copies first: other may be this list.
  std::vector<int> heads = other->idxin_;
  std::vector<int> tails = other->idxout_;
  std::vector<double> flows = other->df_;
  const std::string other_name = other->getName();
  idxin(std::move(heads));
  idxout(std::move(tails));
  df(std::move(flows));
  name_ = getName() + "+" + other_name;
}

void Edgelist::join(std::unique_ptr<Edgelist> other) {
  join(std::shared_ptr<Edgelist>(std::move(other)));
}

}  // namespace choice
