// The arcs of a component that lie on no cycle (its bridges): judgments
// that no other judgment checks.
//
// Found from the graph alone, by Tarjan's low-link numbering: in a depth-
// first search, the tree arc from p down to v is a bridge exactly when no
// vertex of v's subtree reaches p or above through an arc other than this
// one, that is, when low(v) > disc(p). The arc direction does not matter.
// Two arcs between one pair (possible only without aggregation) form a cycle,
// so neither is a bridge: the search skips its own tree arc by arc index, not
// by the parent vertex.
//
// The search keeps its own stack, so a chain of 100,000 vertices needs no
// deep recursion.
#pragma once

#include <vector>

#include "model/component_view.h"

namespace choice {

// bridge[k] tells whether view.arcs[k] lies on no cycle of the component.
std::vector<bool> bridgeArcs(const ComponentView& view);

}  // namespace choice
