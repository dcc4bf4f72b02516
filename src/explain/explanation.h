// The values the explanations return: per component the ranking with
// intervals, the judgments with their leverages and what the others imply,
// the order of neighbours with its uncertainty and the cheapest swaps; and
// the suggested next comparisons. explain/explain.h computes them, the
// writers (text, JSON, CSV) print them.
//
// Units. "Flow units" are the units of the report's weights: log2 of the
// ratios after the standard run's normalisation, which multiplied every flow
// by s (1 without flownorm). Ratios of judgments ("stated", "fitted",
// "implied", a swap's "from" and "to") and the log2 quantities of judgments
// are in the project's own units, that is, flow units divided by s; the
// weights, potentials and neighbour ratios stay in flow units. A value that
// does not exist (no cycles, a judgment nothing checks) is not a number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace choice {

// One alternative of a component's ranking, in report order.
struct RankRow {
  std::string name;
  double weight = 0.0;
  double potential = 0.0;
  double ci_low = 0.0;  // 95% interval of the potential; NaN without cycles
  double ci_high = 0.0;
  // The 95% interval of the weight, 2^(ci_low or ci_high) / sum_j 2^X_j,
  // within [0, 1]; NaN without cycles.
  double weight_ci_low = 0.0;
  double weight_ci_high = 0.0;
  // The range of ranks at 95%: 1 + the number of alternatives significantly
  // above, n - the number significantly below; 0 without cycles.
  int rank_best = 0;
  int rank_worst = 0;
};

// One judgment (one arc after aggregation, from b to a).
struct JudgmentRow {
  int arc = 0;                         // index into the component's arcs
  std::string a;                       // the arc's head
  std::string b;                       // the arc's tail
  double stated = 0.0;                 // a/b as the project states it
  double fitted = 0.0;                 // a/b as the potentials reproduce it
  double implied = 0.0;                // a/b as all other judgments imply it
  double residual_log2 = 0.0;          // stated minus fitted, log2
  double leverage = 0.0;               // h_e, 1 for an unchecked judgment
  double deleted_residual_log2 = 0.0;  // stated minus implied, log2
  double index_if_fixed_deg = 0.0;     // the index with this judgment set to implied
  bool unchecked = false;              // on no cycle
  bool exact = true;                   // leverage computed exactly, not sketched
};

// The cheapest single change that makes two neighbours equal.
struct Swap {
  std::string a;      // the judgment's head
  std::string b;      // the judgment's tail
  double from = 0.0;  // its stated a/b ratio
  double to = 0.0;    // the a/b ratio that makes the two neighbours equal
};

// Two neighbours of the ranking, upper above lower.
struct OrderRow {
  std::string upper;
  std::string lower;
  double ratio = 0.0;   // w_upper / w_lower
  double z = 0.0;       // potential difference over its standard error
  double ci_low = 0.0;  // 95% interval of the ratio
  double ci_high = 0.0;
  std::optional<bool> tied;            // the interval holds 1; absent without cycles
  std::optional<Swap> swap;            // absent where only sketched
  double min_total_change_log2 = 0.0;  // smallest change of all judgments together
  bool exact = true;                   // resistance (and swap) computed exactly
  // Not written out; the suggestions read them.
  double resistance = 0.0;  // (e_u - e_l)^T L+ (e_u - e_l)
  bool compared = false;    // a judgment links the two directly
};

struct ComponentExplanation {
  int component = 0;            // as Comp_N in the report
  int alternative_count = 0;    // n
  int judgment_count = 0;       // m
  long long cycles = 0;         // nu = m - n + 1
  double index_deg = 0.0;       // unrounded inconsistency index
  double quantile05_deg = 0.0;  // NaN outside 4..15 alternatives
  double quantile10_deg = 0.0;
  double sigma_log2 = 0.0;  // noise per judgment, project units; NaN without cycles
  double t_quantile = 0.0;  // 0.975 quantile of Student's t, nu degrees; NaN without cycles
  bool sketched = false;    // leverages and resistances from the sketch
  int sketch_solves = 0;    // K on the sketch route, 0 otherwise
  int exact_rows = 0;       // on the sketch route: the rows made exact per list
  // A complete component (every pair compared) in the terms of the
  // eigenvalue method: the principal eigenvalue of the matrix of stated
  // ratios, Saaty's consistency ratio (NaN outside 3..10 alternatives) and
  // the geometric consistency index of the least-squares weights with its
  // threshold (NaN below 3 alternatives). All NaN when a pair is missing.
  bool complete = false;
  double lambda_max = 0.0;
  double saaty_cr = 0.0;
  double gci = 0.0;
  double gci_threshold = 0.0;
  std::vector<RankRow> ranking;
  std::vector<JudgmentRow> judgments;  // most improving first, unchecked last
  std::vector<OrderRow> order;         // neighbours in report order
};

struct AskRow {
  std::string a;
  std::string b;
  std::string reason;  // "join", "check" or "order"
};

struct Explanation {
  std::string project;
  double flownorm_scale = 1.0;  // s
  std::vector<ComponentExplanation> components;
  std::vector<AskRow> ask;
  // The alternatives in no comparison, as the "join" suggestions list them.
  std::vector<std::string> uncompared;
};

struct ExplainOptions {
  int top = 10;            // rows recomputed exactly on the sketch route
  int exact_limit = 2000;  // larger components are sketched
  int sketch_size = 100;   // K
  std::uint64_t seed = 1;
};

}  // namespace choice
