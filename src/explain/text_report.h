// The explanations as a report for a person: per component the index in
// words against its quantiles, the ranking with intervals, the order of
// neighbours with the tied groups, the judgments most worth a second look,
// the judgments nothing checks; then the suggested next comparisons. Each
// list shows at most `top` rows and says how many more there are.
#pragma once

#include <ostream>

#include "explain/explanation.h"

namespace choice {

void writeTextReport(std::ostream& out, const Explanation& explanation, int top);

}  // namespace choice
