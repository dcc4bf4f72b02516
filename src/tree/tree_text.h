// The text report of choice-tree, for a person: the tree with local and
// global weights, each node's consistency, the global ranking with its
// intervals and the probability of being first, the sensitivity ranges and
// the nearest judgment that changes the winner.
#pragma once

#include <ostream>

#include "tree/hierarchy.h"
#include "tree/tree_analysis.h"

namespace choice {

// top: alternatives listed per leaf and rows of the ranking (0: all).
void writeTreeReport(std::ostream& out, const Hierarchy& h, const TreeAnalysis& a, int top);

}  // namespace choice
