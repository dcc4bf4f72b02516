// A program outside the project that links the installed library: it builds
// a small flow, solves it in the cycle space and prints the diagnostics, then
// solves one component through its view with the reusable solver, and reads
// a bad project text with the throwing input handler. Then the value
// functions (arcs in, weights out, the weight report), the map printers, a
// project loaded from text and explained, and an import with the judges'
// report.
#include <choice/choice.h>

#include <iostream>
#include <map>
#include <memory>
#include <string>

int main() {
  // 0 -> 1 (1), 1 -> 2 (2), 0 -> 2 (6): one basic cycle with gain -3.
  auto flow = std::make_shared<choice::Flow>("consumer");
  flow->loadEdges({"a", "b", "c"}, {1, 2, 2}, {0, 1, 0}, {1.0, 2.0, 6.0});
  flow->makeFlow();
  flow->showCycles();
  flow->solve(false);
  flow->printPotential("", true, true, 8, 12);
  flow->testRankReversal();

  const choice::ComponentView& view = flow->componentView(1);
  choice::LaplaceSolver solver(view);
  const Eigen::VectorXd x = solver.solve(choice::divergenceOf(view));
  std::cout << "view of " << view.vertexCount() << " vertices, residual "
            << (solver.residual() < 1e-12 ? "small" : "large") << ", x(a) = " << x(0) << "\n";

  try {
    choice::InputErrorScope scope;
    std::cout << "the caller's own line inside the scope\n";
    choice::txtChoice project("/nonexistent/project.txt");
    project.loadFlow();
    std::cout << "no error\n";
  } catch (const choice::InputError& error) {
    std::cout << "input error: " << error.what();
  }

  // b is twice a, c twice b: weights 1/7, 2/7, 4/7.
  choice::ArcValueOptions ratios;
  ratios.ratios = true;
  const std::vector<choice::ComponentResult> results =
      choice::valuesFromArcs({"a", "b", "c"}, {{0, 1, 2.0}, {1, 2, 2.0}}, ratios);
  for (int k : results[0].by_name)
    std::cout << "value " << results[0].names[k] << " " << results[0].weights[k] << "\n";
  choice::writeWeightReport(std::cout, results, "  Weight\n  ------");

  std::map<std::string, double> m{{"x", 1.0}, {"y", 3.0}, {"z", 2.0}};
  choice::affineMapTransform(m, {0.0, 10.0});
  choice::showSortedMap(std::cout, m, "scaled", 8, 4);
  choice::showMap(std::cout, m, "by key", 8, 4);

  choice::txtChoice inline_project("inline");
  auto loaded = inline_project.loadFlowFromText(
      "#!\ninterface: {choice};\nname: {Inline};\nvertices: {A, B, C};\n"
      "ratio: {A:B = 2:1};\nratio: {B:C = 3:1};\nratio: {A:C = 5:1};\n");
  loaded->makeFlow();
  loaded->solve(true);
  const choice::Explanation explained = choice::explainFlow(*loaded, choice::ExplainOptions{});
  std::cout << "explained " << explained.project << ": " << explained.components.size()
            << " component, first " << explained.components[0].ranking[0].name << ", "
            << explained.components[0].judgment_count << " judgments\n";

  choice::ImportRequest request;
  request.report = true;
  const choice::ImportResult imported = choice::importComparisons(
      {{"team.csv", "judge,a,b,ratio\nann,X,Y,2\nann,Y,Z,2\nbob,X,Z,4\nbob,X,Y,2\n"}}, request);
  std::cout << imported.project;
  if (imported.report) choice::printJudgeReport(*imported.report, std::cout);
  return 0;
}
