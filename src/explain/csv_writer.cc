// CSV output of the explanations.
#include "explain/csv_writer.h"

#include <cmath>
#include <optional>

#include "base/csv_cell.h"
#include "report/number_text.h"

namespace choice {

namespace {

std::string flag(bool b) { return b ? "true" : "false"; }

// An empty optional becomes an empty cell, so "not known" stays distinct from false. The bool
// overload has to be declared first: otherwise flag(*b) would convert the bool back to an optional
// and call this function without end.
std::string flag(const std::optional<bool>& b) { return b ? flag(*b) : ""; }

}  // namespace

void writeRankingCsv(std::ostream& out, const Explanation& explanation) {
  // Eleven columns, so each line needs ten separators. A new column has to be added here, in the
  // row chain and in the comma runs around a lone name below (2 before it, 8 after).
  out << "component,rank,name,weight,potential,ci_low,ci_high,rank_best,rank_worst,"
         "weight_ci_low,weight_ci_high\n";
  // Ranks count from 1; zero or a negative value stands for no rank and leaves the cell empty.
  auto rankText = [](int rank) { return rank > 0 ? std::to_string(rank) : std::string(); };
  for (const ComponentExplanation& c : explanation.components) {
    // The rank is the row's position in c.ranking, so that list must already be in rank order. It
    // restarts per component: components of 3 and 2 rows give 1, 2, 3, 1, 2.
    int rank = 0;
    for (const RankRow& row : c.ranking) {
      out << c.component << ',' << ++rank << ',' << csvTextCell(row.name) << ','
          << shortestFiniteNumber(row.weight) << ',' << shortestFiniteNumber(row.potential) << ','
          << shortestFiniteNumber(row.ci_low) << ',' << shortestFiniteNumber(row.ci_high) << ','
          << rankText(row.rank_best) << ',' << rankText(row.rank_worst) << ','
          << shortestFiniteNumber(row.weight_ci_low) << ','
          << shortestFiniteNumber(row.weight_ci_high) << '\n';
    }
  }
  // The alternatives in no comparison: a row each, so that a join on the
  // names finds every alternative; no component, rank or weight.
  for (const std::string& name : explanation.uncompared)
    out << ",," << csvTextCell(name) << ",,,,,,,,\n";
}

void writeJudgmentsCsv(std::ostream& out, const Explanation& explanation) {
  // The cells below are matched to these twelve names by position only, so both must change
  // together.
  out << "component,a,b,stated,fitted,implied,residual_log2,leverage,deleted_residual_log2,"
         "index_if_fixed_deg,unchecked,exact\n";
  for (const ComponentExplanation& c : explanation.components) {
    for (const JudgmentRow& row : c.judgments) {
      out << c.component << ',' << csvTextCell(row.a) << ',' << csvTextCell(row.b) << ','
          << shortestFiniteNumber(row.stated) << ',' << shortestFiniteNumber(row.fitted) << ','
          << shortestFiniteNumber(row.implied) << ',' << shortestFiniteNumber(row.residual_log2)
          << ',' << shortestFiniteNumber(row.leverage) << ','
          << shortestFiniteNumber(row.deleted_residual_log2) << ','
          << shortestFiniteNumber(row.index_if_fixed_deg) << ',' << flag(row.unchecked) << ','
          << flag(row.exact) << '\n';
    }
  }
}

void writeOrderCsv(std::ostream& out, const Explanation& explanation) {
  out << "component,upper,lower,ratio,z,ci_low,ci_high,tied,swap_a,swap_b,swap_from,swap_to,"
         "min_total_change_log2,exact\n";
  for (const ComponentExplanation& c : explanation.components) {
    for (const OrderRow& row : c.order) {
      out << c.component << ',' << csvTextCell(row.upper) << ',' << csvTextCell(row.lower) << ','
          << shortestFiniteNumber(row.ratio) << ',' << shortestFiniteNumber(row.z) << ','
          << shortestFiniteNumber(row.ci_low) << ',' << shortestFiniteNumber(row.ci_high) << ','
          << flag(row.tied) << ',';
      // Both branches write four cells and end with a comma, so min_total_change_log2 stays in
      // column 13 whether or not a swap exists.
      if (row.swap) {
        out << csvTextCell(row.swap->a) << ',' << csvTextCell(row.swap->b) << ','
            << shortestFiniteNumber(row.swap->from) << ',' << shortestFiniteNumber(row.swap->to)
            << ',';
      } else {
        out << ",,,,";
      }
      out << shortestFiniteNumber(row.min_total_change_log2) << ',' << flag(row.exact) << '\n';
    }
  }
}

void writeAskCsv(std::ostream& out, const Explanation& explanation) {
  out << "a,b,reason\n";
  // No column numbers the suggestions, so the line order alone keeps their order in the list.
  for (const AskRow& row : explanation.ask)
    out << csvTextCell(row.a) << ',' << csvTextCell(row.b) << ',' << csvTextCell(row.reason)
        << '\n';
}

}  // namespace choice
