// Which comparison to make next.
//
// First the comparisons that join: for each component after the first (in
// report order), its first-ranked alternative against the first-ranked
// alternative of the first component; then the same for every alternative
// that is in no comparison at all.
//
// Then the comparisons that check: a judgment on no cycle (a bridge of the
// comparison graph) is checked by any new comparison whose ends it
// separates, which closes a cycle through it. Within a component, the parts
// joined by cycles (2-edge-connected) and the bridges between them form a
// tree; a new comparison of two parts puts every bridge on the tree path
// between them on one cycle. Greedily, the pair whose path holds the most
// bridges not yet covered comes first (the longest path of the tree with
// covered bridges counting 0, found by two farthest-node searches), until
// every bridge is covered. A part is named by its first alternative in
// report order; where those two are the very judgment (two neighbouring
// parts), another alternative of one of them, or of a part next to one of
// them, is taken. A component of two alternatives has no such pair.
//
//   A - B - C (A:B, B:C, both unchecked): "A with C" checks both.
//
// Then the comparisons that settle an
// uncertain order: over all components together, the neighbour pairs that
// are tied or have no estimate (a component without cycles) and that no
// judgment compares directly; those with a z by z ascending (an exact tie,
// whose z is not a number, first), then those without an estimate by their
// resistance R descending (the pair the judgments tie together least). A
// pair listed once is not listed again.
#pragma once

#include <string>
#include <vector>

#include "explain/explanation.h"

namespace choice {

// components: the explained components in report order; lone: the names of
// the alternatives in no comparison, in vertex order.
std::vector<AskRow> suggestComparisons(const std::vector<ComponentExplanation>& components,
                                       const std::vector<std::string>& lone);

}  // namespace choice
