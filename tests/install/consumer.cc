// A program outside the project that links the installed library: it builds
// a small flow, solves it in the cycle space and prints the diagnostics, then
// solves one component through its view with the reusable solver, and reads
// a bad project text with the throwing input handler.
#include <choice/choice.h>

#include <iostream>
#include <memory>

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
    choice::txtChoice project("/nonexistent/project.txt");
    project.loadFlow();
    std::cout << "no error\n";
  } catch (const choice::InputError& error) {
    std::cout << "input error: " << error.what();
  }
  return 0;
}
