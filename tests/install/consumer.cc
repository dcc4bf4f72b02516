// A program outside the project that links the installed library: it builds
// a small flow, solves it in the cycle space and prints the diagnostics.
#include <iostream>
#include <memory>

#include "model/flow.h"

int main() {
  // 0 -> 1 (1), 1 -> 2 (2), 0 -> 2 (6): one basic cycle with gain -3.
  auto flow = std::make_shared<Flow>("consumer");
  flow->loadEdges({"a", "b", "c"}, {1, 2, 2}, {0, 1, 0}, {1.0, 2.0, 6.0});
  flow->makeFlow();
  flow->showCycles();
  flow->solve(false);
  flow->printPotential("", true, true, 8, 12);
  flow->testRankReversal();
  return 0;
}
