// Placeholders for the topology stages until they are written; each
// definition here goes away when its stage exists.
#include "model/flow.h"

// Gives neutral answers for the topology operations: false, 0.0 or an empty container, with the
// objects and reference arguments left unchanged, so these calls need no particular order. Only
// the Graph and Tree constructors store values.
void Flow::joinEdges(std::shared_ptr<Flow>) {}
void Flow::setTopology() {}
void Flow::setConnectedComponents() {}
bool Flow::isComplete(int) { return false; }
void Flow::showComponents() {}
void Flow::setSpanningForest() {}
bool Flow::setSpanningTree(const int&, std::vector<int>&) { return false; }
std::map<int, std::set<int>> Flow::getSTneighbors(const std::vector<int>&) { return {}; }
void Flow::showSpanningForest() {}
void Flow::setBasicCycles() {}
void Flow::setBasicCycle(int) {}
void Flow::setUniquePathNotation(int) {}
double Flow::flowGainAlongCycle(int, double, bool) { return 0.0; }
std::string Flow::cycle2string(int) { return {}; }
void Flow::showCycles() {}
std::vector<int> Flow::pathFrom(int, int, std::map<int, int>&) { return {}; }
void Flow::testTransitivity() {}
bool Flow::isCycleTransitive(const std::vector<std::pair<int, bool>>&) { return false; }
void Flow::showFlowGainAlongBasicCycles() {}
void Flow::makeCycleConsistent(int) {}
Graph::Graph(int nnum) : nnode_(nnum) {}
Graph::~Graph() = default;
// Graph is constructed first, so nnode_ is set before root_.
Tree::Tree(int nnum, int root) : Graph(nnum), root_(root) {}
Tree::~Tree() = default;
// Returns false with both maps as the caller passed them.
bool Tree::makeX(int, const std::vector<double>&, std::map<int, double>&, std::map<int, bool>&) { return false; }
void Edgelist::join(std::shared_ptr<Edgelist>) {}
// Ownership moves in: the list passed is destroyed with the parameter, and none of its edges are
// kept here.
void Edgelist::join(std::unique_ptr<Edgelist>) {}
