// Cycle consistency diagnostics: transitivity, flow gains along the basic
// cycles, and the correction that makes one cycle consistent.
#include <algorithm>
#include <cmath>
#include <iostream>

#include "base/stop.h"
#include "model/flow.h"

namespace choice {

namespace {

// round(x * 1e15) * 1e-15: floating-point remainders of a zero gain become 0.
double roundTo15(double x) { return std::round(x * 1e15) * 1e-15; }

}  // namespace

bool Flow::isCycleTransitive(const std::vector<std::pair<int, bool>>& cycle) {
  // The runs of equal orientations, read from the chord. A leading run
  // against the arcs is not recorded, so an empty list and a list of false
  // flags compress to nothing. Flags true, true, false: runs {true, false}.
  std::vector<bool> runs;
  bool previous = false;
  for (const auto& entry : cycle) {
    if (entry.second != previous) {
      runs.push_back(entry.second);
      previous = entry.second;
    }
  }
  // One run along the walk and one against it (a last run along the walk
  // joins the first around the cycle): two directed paths between the same
  // two vertices.
  return runs == std::vector<bool>{true, false, true} || runs == std::vector<bool>{true, false};
}

void Flow::testTransitivity() {
  ensureBasicCycles();
  if (!isLoaded("make")) {
    libraryOut() << "\n Run Flow::makeFlow() first. After you may test  transitivity.\n\n";
    choice::stopRun();
  }
  if (flowHasNegativeValue()) {
    showEdgelist(false, 10);
    libraryOut() << "Flow MUST be >= 0.\n";
    choice::stopRun();
  }
  libraryOut() << "# testing flow transitivity --------------- \n";
  bool ok = true;
  for (int n = 1; n <= ncomp_; ++n) {
    const auto chords = chords_.find(n);
    if (chords == chords_.end()) continue;
    for (int ch : chords->second) {
      const auto cycle = pathcycles_.find(ch);
      if (cycle == pathcycles_.end() || !isCycleTransitive(cycle->second)) ok = false;
    }
  }
  libraryOut() << (ok ? "OK!\n" : "  Flow is not transitive. \n");
  libraryOut() << "# end of testing flow transitivity ----------\n \n";
}

void Flow::showFlowGainAlongBasicCycles() {
  ensureBasicCycles();
  libraryOut() << "  Flow gain along basic cycles:\n";
  for (int n = 1; n <= ncomp_; ++n) {
    const auto found = chords_.find(n);
    if (found == chords_.end()) continue;  // no arcs at all: no tree
    libraryOut() << "  Comp. " << n << "\n";
    std::vector<int> chords = found->second;
    std::sort(chords.begin(), chords.end());
    for (int ch : chords) {
      const double gain = roundTo15(flowGainAlongCycle(ch, 0.0, false));
      libraryOut() << "    - chord: " << ch << " Fgain: " << gain << "\n";
    }
  }
  libraryOut() << "\n";
}

void Flow::makeCycleConsistent(int ch) {
  ensureBasicCycles();
  libraryOut() << "Making cycle (chord " << ch << ") consistent.\n";
  const double gain = flowGainAlongCycle(ch, 0.0, false);
  double delta = 0.0;
  if (roundTo15(std::fabs(gain)) != 0.0) {
    const double m = flowGainAlongCycle(ch, 1.0, false);
    delta = -gain / m;
  }
  const auto cycle = pathcycles_.find(ch);
  if (cycle == pathcycles_.end()) return;
  for (const auto& [e, along] : cycle->second) {
    if (along) {
      df_[e] += delta;
    } else {
      df_[e] -= delta;
    }
  }
}

}  // namespace choice
