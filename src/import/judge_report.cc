// Judges against the group: each set of comparisons is solved by the value
// route, as choice solves a project's components.
#include "import/judge_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include <Eigen/Dense>

#include "import/combine.h"
#include "report/number_text.h"
#include "solve/component_solve.h"
#include "solve/values.h"

namespace choice {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The angle in degrees between u and v; not a number when either is zero.
// Taken as 2 atan(|a - b| / |a + b|) of the unit vectors a and b rather than
// from the cosine, whose arc cosine loses half the digits near 0 and 180
// degrees, where a judge's potentials in the group's proportions (or the
// reverse of them) should read 0 (or 180) exactly.
double potentialAngle(const Eigen::VectorXd& u, const Eigen::VectorXd& v) {
  const double nu = u.norm();
  const double nv = v.norm();
  if (!(nu > 0.0) || !(nv > 0.0)) return kNaN;
  const Eigen::VectorXd a = u / nu;
  const Eigen::VectorXd b = v / nv;
  return 2.0 * std::atan2((a - b).norm(), (a + b).norm()) * 180.0 / 3.141592653589793;
}

Eigen::VectorXd toVector(const std::vector<double>& values) {
  return Eigen::Map<const Eigen::VectorXd>(values.data(), static_cast<Eigen::Index>(values.size()));
}

struct Solved {
  // Per connected component: (alternative, potential).
  std::vector<std::vector<std::pair<int, double>>> components;
  double inconsistency = kNaN;
};

// Solves the pairs as choice solves a project's arcs: the alternative
// `second` is the tail, `first` the head, log2 of the ratio the flow. Only
// the alternatives that occur in a pair become vertices (numbered in
// ascending order), so that no component is a lone vertex.
Solved solvePairs(const std::vector<PairRatio>& pairs) {
  std::map<int, int> local;
  for (const PairRatio& p : pairs) {
    local.emplace(p.first, 0);
    local.emplace(p.second, 0);
  }
  std::vector<int> global;
  for (auto& entry : local) {
    entry.second = static_cast<int>(global.size());
    global.push_back(entry.first);
  }
  std::vector<ValueArc> arcs;
  arcs.reserve(pairs.size());
  for (const PairRatio& p : pairs) arcs.push_back({local[p.second], local[p.first], p.log2Ratio});

  const std::vector<ComponentView> views =
      componentViews(std::vector<std::string>(global.size()), arcs);
  Solved solved;
  std::vector<double> observed;  // the flows of all components, end to end
  std::vector<double> induced;   // the potential differences along the same arcs
  for (const ComponentView& view : views) {
    const ComponentResult r = solveValues(view, joinsEveryPairOnce(view));
    std::vector<std::pair<int, double>> component;
    for (int k = 0; k < r.vertexCount(); ++k)
      component.emplace_back(global[static_cast<std::size_t>(r.vertices[k])], r.potentials(k));
    solved.components.push_back(std::move(component));
    const FlowVectors vectors = flowVectors(view, r.potentials);
    observed.insert(observed.end(), vectors.f.data(), vectors.f.data() + vectors.f.size());
    induced.insert(induced.end(), vectors.ax.data(), vectors.ax.data() + vectors.ax.size());
  }
  // As choice computes a component's index, before the rounding.
  solved.inconsistency = inconsistencyAngle(FlowVectors{toVector(observed), toVector(induced)});
  return solved;
}

std::string degrees(double x) { return degreeText(x, "-"); }

// Judges' labels come from the files: no control characters in the table.
std::string printable(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return out;
}

}  // namespace

AgreementReport judgeAgreement(std::size_t alternatives, const std::vector<std::string>& judges,
                               const std::vector<Judgment>& judgments) {
  AgreementReport report;
  report.alternatives = alternatives;
  report.group.judge = "group";

  const std::vector<PairRatio> all = combineJudgments(judgments);
  std::vector<double> groupPotential(alternatives, kNaN);
  if (!all.empty()) {
    const Solved group = solvePairs(all);
    for (const auto& component : group.components)
      for (const auto& [alternative, potential] : component)
        groupPotential[static_cast<std::size_t>(alternative)] = potential;
    report.group.pairs = all.size();
    report.group.parts = group.components.size();
    report.group.inconsistency = group.inconsistency;
    report.group.angle = 0.0;
  }

  // Each judge's judgments apart, in one pass over all of them.
  std::vector<std::vector<Judgment>> byJudge(judges.size());
  for (const Judgment& j : judgments)
    if (j.judge >= 0 && static_cast<std::size_t>(j.judge) < judges.size())
      byJudge[static_cast<std::size_t>(j.judge)].push_back(j);

  for (std::size_t j = 0; j < judges.size(); ++j) {
    JudgeAgreement agreement;
    agreement.judge = judges[j];
    const std::vector<PairRatio> own = combineJudgments(byJudge[j]);
    agreement.pairs = own.size();
    if (!own.empty()) {
      const Solved solved = solvePairs(own);
      agreement.parts = solved.components.size();
      agreement.inconsistency = solved.inconsistency;
      Eigen::VectorXd u(static_cast<Eigen::Index>(alternatives));
      Eigen::VectorXd v(static_cast<Eigen::Index>(alternatives));
      Eigen::Index k = 0;
      for (const auto& component : solved.components) {
        double meanU = 0.0;
        double meanV = 0.0;
        for (const auto& [alternative, potential] : component) {
          meanU += potential;
          meanV += groupPotential[static_cast<std::size_t>(alternative)];
        }
        meanU /= static_cast<double>(component.size());
        meanV /= static_cast<double>(component.size());
        for (const auto& [alternative, potential] : component) {
          u(k) = potential - meanU;
          v(k) = groupPotential[static_cast<std::size_t>(alternative)] - meanV;
          ++k;
        }
      }
      agreement.angle = potentialAngle(u.head(k), v.head(k));
    }
    report.judges.push_back(std::move(agreement));
  }
  return report;
}

void printJudgeReport(const AgreementReport& report, std::ostream& out) {
  std::size_t width = 5;  // "judge", "group"
  for (const JudgeAgreement& j : report.judges) width = std::max(width, printable(j.judge).size());
  auto line = [&](const std::string& judge, const std::string& pairs, const std::string& parts,
                  const std::string& inconsistency, const std::string& angle) {
    out << "  " << judge << std::string(width - std::min(width, judge.size()), ' ');
    out << std::string(7 - std::min<std::size_t>(7, pairs.size()), ' ') << pairs;
    out << std::string(7 - std::min<std::size_t>(7, parts.size()), ' ') << parts;
    // The degree sign is two bytes and one column.
    auto column = [&](const std::string& text, std::size_t w) {
      const std::size_t shown = text.size() - (text.find("\xC2\xB0") != std::string::npos ? 1 : 0);
      out << std::string(w - std::min(w, shown), ' ') << text;
    };
    column(inconsistency, 16);
    if (!angle.empty()) column(angle, 16);
    out << "\n";
  };

  out << "Agreement of "
      << countText(static_cast<long long>(report.judges.size()), "judge", "judges") << " on "
      << report.alternatives << " alternatives\n";
  line("judge", "pairs", "parts", "inconsistency", "angle to group");
  for (const JudgeAgreement& j : report.judges)
    line(printable(j.judge), std::to_string(j.pairs), std::to_string(j.parts),
         degrees(j.inconsistency), degrees(j.angle));
  line("group", std::to_string(report.group.pairs), std::to_string(report.group.parts),
       degrees(report.group.inconsistency), "");
  out << "  pairs: pairs compared; parts: connected parts of those comparisons\n"
         "  inconsistency: of the judge's own comparisons, as choice computes it (0\xC2\xB0: "
         "consistent)\n"
         "  angle to group: between the judge's potentials and the group's on the alternatives "
         "the judge compared,\n"
         "    each part centred on its own (0\xC2\xB0: the group's proportions, 90\xC2\xB0: no "
         "relation)\n";
}

}  // namespace choice
