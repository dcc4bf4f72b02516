// Ratios of contests and choice's standard run on them.
#include "rate/least_squares_route.h"

#include <map>
#include <sstream>
#include <utility>

#include "import/import_error.h"
#include "import/names.h"
#include "import/project_writer.h"
#include "rate/rate_error.h"
#include "report/component_report.h"
#include "solve/values.h"

namespace choice {

// Sums what each pair gathered, turns the sums into one ratio per pair, and feeds the same ratios
// to the project text and to valuesFromArcs. The results come from the arcs and not from reading
// the text back, so a change to the ratios must reach both.
LeastSquaresRun leastSquaresRun(const ContestSet& set, const LeastSquaresOptions& options) {
  LeastSquaresRun run;
  NameTable table(options.renames);
  // The table numbers names in the order added, so player i stays i.
  for (const std::string& name : set.names) table.add(name, CellPlace{});
  // A rename that matched no player stops the run, so a mistyped old name is not silently ignored.
  for (const auto& [old, wanted] : table.unusedRenames())
    throw ImportError("--rename " + shellWord(old + "=" + wanted) + ": no player is named " +
                      quoteText(old));
  run.names = table.names();

  // (lower player, higher player) -> what each side gathered against the other.
  std::map<std::pair<int, int>, std::pair<double, double>> gathered;
  for (const Contest& c : set.contests) {
    if (options.scores && !c.scored)
      throw RateError(
          "--ratio scores needs scores (score_a,score_b or home_score,away_score, or "
          "--score-a and --score-b)");
    // share and count - share split the row between the sides: count 3, share 2.5 and weight 1
    // give 2.5 to a and 0.5 to b.
    const double for_a = options.scores ? c.score_a * c.weight : c.share * c.weight;
    const double for_b = options.scores ? c.score_b * c.weight : (c.count - c.share) * c.weight;
    if (c.a < c.b) {
      auto& g = gathered[{c.a, c.b}];
      g.first += for_a;
      g.second += for_b;
    } else {
      // The key holds the lower player first, so a row met the other way round swaps its sides and
      // lands in the same entry.
      auto& g = gathered[{c.b, c.a}];
      g.first += for_b;
      g.second += for_a;
    }
  }

  ProjectText project;
  project.name = checkProjectName(
      options.name,
      options.sources.empty() ? "the project name" : "the base name of " + options.sources.front());
  if (project.name != options.name)
    run.notes.push_back("the project name " + quoteText(options.name) + " is written " +
                        project.name + " (white space in names becomes '_')");
  for (const std::string& source : options.sources)
    project.sources.push_back(source + " (contests)");
  project.renamings = table.renamings();
  project.alternatives = run.names;
  std::ostringstream rule;
  rule << "Each ratio is (W_ab + " << shortestNumber(options.pseudo) << ") / (W_ba + "
       << shortestNumber(options.pseudo) << "), W the weighted "
       << (options.scores ? "scores" : "wins (draws half)") << " of one side against the other.";
  project.notes.push_back(rule.str());
  std::vector<ValueArc> arcs;
  for (const auto& [pair, sides] : gathered) {
    PairRatio ratio;
    ratio.first = pair.first;
    ratio.second = pair.second;
    // A positive pseudo keeps the ratio finite and above zero when one side gathered nothing: 2
    // against 0 with 0.5 gives 2.5 / 0.5 = 5.
    ratio.numerator = (sides.first + options.pseudo) / (sides.second + options.pseudo);
    ratio.denominator = 1.0;
    project.pairs.push_back(ratio);
    // first is worth the ratio times second: w(head) / w(tail) with head first.
    arcs.push_back({pair.second, pair.first, ratio.numerator});
  }
  for (std::string& note : renamingNotes(project.renamings)) run.notes.push_back(std::move(note));

  std::ostringstream text;
  writeProject(project, text);
  run.project = text.str();
  // The writer's first comment names the importer; this project comes from here.
  const std::string imported = "# Imported by choice-import from ";
  // The rewording depends on the writer's exact opening words; where they are not found, the
  // project text stays as written.
  const std::size_t at = run.project.find(imported);
  if (at != std::string::npos)
    run.project.replace(at, imported.size(), "# Written by choice-rate --model llsm from ");

  ArcValueOptions values;
  values.ratios = true;
  run.results = valuesFromArcs(run.names, arcs, values);
  std::ostringstream report;
  writeWeightReport(report, run.results, "  Weight\n  ------");
  run.report = report.str();
  return run;
}

}  // namespace choice
