// How far each judge agrees with the group, for a facilitator who wants to
// see who disagrees.
//
// The library solves each judge's own comparisons and the group's combined
// ones the way choice solves a project: flows log2 r, least-squares
// potentials per connected component, centred on 0 there. Per judge:
//
// - inconsistency: the angle between the judge's flow and the flow the
//   judge's potentials induce, taken over all the judge's comparisons at
//   once. Where they connect everything the judge compared, it is the index
//   choice prints for the judge's comparisons alone.
// - angle to group: potentials are defined per component only up to a
//   constant, so each component of the judge's comparisons is compared on
//   its own alternatives: u = the judge's potential there, v = the group's
//   potential there, both centred on that component. The vectors of all the
//   judge's components, set end to end, give the angle between u and v.
//   0° says the judge weighs those alternatives in the group's proportions,
//   90° no relation, above 90° rather the reverse order.
//
// Both are not a number where undefined: a judge without comparisons, or
// all of whose ratios are 1 (a zero flow, a zero potential).
#pragma once

#include <cstddef>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "import/comparisons.h"

namespace choice {

struct JudgeAgreement {
  std::string judge;
  std::size_t pairs = 0;  // pairs compared
  std::size_t parts = 0;  // connected components of those comparisons
  double inconsistency = std::numeric_limits<double>::quiet_NaN();  // degrees
  double angle = std::numeric_limits<double>::quiet_NaN();          // degrees, to the group
};

struct AgreementReport {
  std::size_t alternatives = 0;
  std::vector<JudgeAgreement> judges;
  JudgeAgreement group;  // the combined comparisons; its angle is 0
};

// Solves the group and every judge. A judge without comparisons is listed
// with 0 pairs and is not solved (the library needs at least one arc).
AgreementReport judgeAgreement(std::size_t alternatives, const std::vector<std::string>& judges,
                               const std::vector<Judgment>& judgments);

// The report as a table, one line per judge, then the group and a legend.
void printJudgeReport(const AgreementReport& report, std::ostream& out);

}  // namespace choice
