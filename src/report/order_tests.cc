// COP and rank-reversal tests: compare the potential difference of every arc
// with its observed flow value.
#include <iomanip>
#include <iostream>
#include <vector>

#include "base/stop.h"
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

// Every ordered pair of arcs, each arc with itself included: a pair
// violates the order when its potential difference d is larger but its
// flow f smaller.
std::vector<CopViolation> copViolations(const std::vector<double>& d,
                                        const std::vector<double>& f) {
  std::vector<CopViolation> failed;
  for (std::size_t i = 0; i < d.size(); ++i) {
    for (std::size_t j = 0; j < d.size(); ++j) {
      const double xdiff = d[i] - d[j];
      const double fdiff = f[i] - f[j];
      if (xdiff > 0 && fdiff < 0)
        failed.push_back({static_cast<int>(i), static_cast<int>(j), xdiff, fdiff});
    }
  }
  return failed;
}

void writeCop(std::ostream& out, const std::vector<CopViolation>& failed) {
  out << "# testing COP ---------------------------\n" << '\n';
  if (failed.empty()) {
    out << "  COP is satisfied. \n";
  } else {
    out << "  COP failed on the arc-pairs (i,j):\n";
    for (const CopViolation& v : failed)
      out << "    (" << v.i << "," << v.j << ")"
          << "; Xdiff = " << v.xdiff << "; Fdiff = " << v.fdiff << "\n";
  }
  out << "\n# end of testing COP ---------------------------\n" << '\n';
}

// The arcs whose potential difference d and flow f have opposite signs.
void writeRankReversal(std::ostream& out, const std::vector<double>& d,
                       const std::vector<double>& f) {
  out << "# testing rank reversality ------------ " << '\n';
  std::vector<int> reversed;
  for (std::size_t i = 0; i < d.size(); ++i)
    if ((d[i] < 0 && f[i] > 0) || (d[i] > 0 && f[i] < 0)) reversed.push_back(static_cast<int>(i));
  if (reversed.empty()) {
    out << "  Rank reversal is not present.\n";
  } else {
    out << "  Rank reversal is present on arcs: {" << sjoin(reversed, ',') << "}\n";
    out << std::setw(5) << "arc"
        << " -> " << std::setw(9) << "Xdiff " << std::setw(15) << "Flow value \n";
    for (int i : reversed)
      out << std::setw(5) << i << " -> " << std::setw(8) << d[i] << std::setw(14) << f[i] << '\n';
  }
  out << "# end of testing rank reversality --------- \n" << '\n';
}

}  // namespace

void Flow::testCOP() { testCOP(libraryOut()); }

void Flow::testCOP(std::ostream& out) {
  std::vector<double> d;
  std::vector<double> f;
  arcDifferences(d, f);
  writeCop(out, copViolations(d, f));
}

void Flow::testRankReversal() { testRankReversal(libraryOut()); }

void Flow::testRankReversal(std::ostream& out) {
  std::vector<double> d;
  std::vector<double> f;
  arcDifferences(d, f);
  writeRankReversal(out, d, f);
}

void Flow::arcDifferences(std::vector<double>& d, std::vector<double>& f) {
  fillResultMaps();
  const std::size_t arcs = std::min<std::size_t>(enum_, df_source_.size());
  d.resize(arcs);
  for (std::size_t i = 0; i < arcs; ++i) d[i] = potential_[idxin_[i]] - potential_[idxout_[i]];
  f.assign(df_source_.begin(), df_source_.begin() + arcs);
}

}  // namespace choice
