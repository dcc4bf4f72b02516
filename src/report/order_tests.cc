// COP and rank-reversal tests: compare the potential difference of every arc
// with its observed flow value.
#include <iomanip>
#include <iostream>
#include <vector>

#include "model/display.h"
#include "model/flow.h"

namespace choice {

namespace {

// One failing pair of arcs, by zero-based arc index. As stored, xdiff is above zero and fdiff
// below zero.
struct CopViolation {
  int i;
  int j;
  double xdiff;
  double fdiff;
};

}  // namespace

// Prints its verdict and changes no flow. The pair loop grows with the square of the arc count,
// and with no arcs the order counts as satisfied.
void Flow::testCOP() {
  std::cout << "# testing COP ---------------------------\n" << '\n';
  // Must run before potential_ is read: solve() leaves its results in pending_potential_.
  fillPotential();
  const std::size_t arcs = std::min<std::size_t>(enum_, df_source_.size());
  std::vector<double> d(arcs);
  // Computed once per arc, so the pair loop needs no further lookups.
  for (std::size_t i = 0; i < arcs; ++i) d[i] = potential_[idxin_[i]] - potential_[idxout_[i]];
  // Every ordered pair, each arc with itself included: a pair violates the
  // order when its potential difference is larger but its flow smaller.
  std::vector<CopViolation> failed;
  for (std::size_t i = 0; i < arcs; ++i) {
    for (std::size_t j = 0; j < arcs; ++j) {
      const double xdiff = d[i] - d[j];
      // Reads df_source_ because solve_cycle adds its corrections into df_.
      const double fdiff = df_source_[i] - df_source_[j];
      // Strict signs leave ties out and record a failing pair once: with d = 2, 1 and flows 1, 3,
      // (0,1) gives 1 and -2, while (1,0) gives -1 and 2.
      if (xdiff > 0 && fdiff < 0)
        failed.push_back({static_cast<int>(i), static_cast<int>(j), xdiff, fdiff});
    }
  }
  if (failed.empty()) {
    std::cout << "  COP is satisfied. \n";
  } else {
    std::cout << "  COP failed on the arc-pairs (i,j):\n";
    for (const CopViolation& v : failed)
      std::cout << "    (" << v.i << "," << v.j << ")"
                << "; Xdiff = " << v.xdiff << "; Fdiff = " << v.fdiff << "\n";
  }
  std::cout << "\n# end of testing COP ---------------------------\n" << '\n';
}

void Flow::testRankReversal() {
  std::cout << "# testing rank reversality ------------ " << '\n';
  fillPotential();
  const std::size_t arcs = std::min<std::size_t>(enum_, df_source_.size());
  // Parallel lists: position k in all three describes the same arc.
  std::vector<int> reversed;
  std::vector<double> xdiff;
  std::vector<double> flow;
  for (std::size_t i = 0; i < arcs; ++i) {
    const double d = potential_[idxin_[i]] - potential_[idxout_[i]];
    const double f = df_source_[i];
    // A zero or not-a-number on either side is no reversal; d = -0.5 with f = 2 is one.
    if ((d < 0 && f > 0) || (d > 0 && f < 0)) {
      reversed.push_back(static_cast<int>(i));
      xdiff.push_back(d);
      flow.push_back(f);
    }
  }
  if (reversed.empty()) {
    std::cout << "  Rank reversal is not present.\n";
  } else {
    std::cout << "  Rank reversal is present on arcs: {" << sjoin(reversed, ',') << "}\n";
    std::cout << std::setw(5) << "arc"
              << " -> " << std::setw(9) << "Xdiff " << std::setw(15) << "Flow value \n";
    for (std::size_t k = 0; k < reversed.size(); ++k)
      std::cout << std::setw(5) << reversed[k] << " -> " << std::setw(8) << xdiff[k]
                << std::setw(14) << flow[k] << '\n';
  }
  std::cout << "# end of testing rank reversality --------- \n" << '\n';
}

}  // namespace choice
