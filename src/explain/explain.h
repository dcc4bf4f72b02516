// The explanations of a project: for every component of at least two
// alternatives the ranking with intervals, the judgments worth a second
// look and those nothing checks, the uncertainty of the order and the
// cheapest swaps; then the comparisons to make next.
//
// The pieces and where their mathematics is derived:
//   explain/fit.h        the residual, the cycles nu and the noise sigma
//   explain/contrasts.h  L+ exactly (dense) or sketched (random projection)
//   explain/bridges.h    the judgments on no cycle, from the graph
//   explain/judgments.h  leverage, deleted residual, the index if fixed
//   explain/order.h      intervals, neighbour contrasts, swaps
//   explain/ask.h        the suggested comparisons
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <Eigen/Dense>

#include "explain/explanation.h"
#include "model/component_view.h"

namespace choice {

class Flow;
class StatedRatios;

// Reads the project file as `choice` does and runs the standard pipeline
// (makeFlow, solve(true)). What the library prints on the way is discarded;
// a refused file throws InputError with the message as `choice` prints it.
std::shared_ptr<Flow> loadSolvedFlow(const std::string& path);

// The same, with the ratios the project's statements state.
struct SolvedProject {
  std::shared_ptr<Flow> flow;
  std::shared_ptr<const StatedRatios> stated;
};
SolvedProject loadSolvedProject(const std::string& path);

// One component of at least two alternatives: potential (mean zero) and
// weights in local order, as the standard run computed them; scale is s.
// With stated, the judgments' stated ratios (and a swap's "from") are the
// statements' own numbers; without, 2^(flow / s).
ComponentExplanation explainComponent(const ComponentView& view, const Eigen::VectorXd& potential,
                                      const std::vector<double>& weights, double scale,
                                      const ExplainOptions& options,
                                      const StatedRatios* stated = nullptr);

// Every component of a flow after makeFlow() and solve(true), and the
// suggestions.
Explanation explainFlow(Flow& flow, const ExplainOptions& options,
                        const StatedRatios* stated = nullptr);
Explanation explainProject(const SolvedProject& project, const ExplainOptions& options);

}  // namespace choice
