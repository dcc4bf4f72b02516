// Which comparison to make next.
//
// First the comparisons that join: for each component after the first (in
// report order), its first-ranked alternative against the first-ranked
// alternative of the first component; then the same for every alternative
// that is in no comparison at all. Then the comparisons that settle an
// uncertain order: over all components together, the neighbour pairs that
// are tied or have no estimate (a component without cycles) and that no
// judgment compares directly; those with a z by z ascending (an exact tie,
// whose z is not a number, first), then those without an estimate by their
// resistance R descending (the pair the judgments tie together least).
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
