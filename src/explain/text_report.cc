// The readable report of the explanations.
#include "explain/text_report.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace choice {

namespace {

// x with `digits` significant digits; "n/a" when it is not a number.
std::string num(double x, int digits = 4) {
  if (std::isnan(x)) return "n/a";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*g", digits, x);
  return buffer;
}

// Degrees with two decimals, as the standard report rounds the index.
std::string degrees(double x) {
  if (std::isnan(x)) return "n/a";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f\xC2\xB0", x);
  return buffer;
}

std::string plural(long long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

void more(std::ostream& out, std::size_t shown, std::size_t total) {
  if (total > shown)
    out << "    ... and " << total - shown << " more (every row is in --json and --csv)\n";
}

void inconsistency(std::ostream& out, const ComponentExplanation& c) {
  out << "  Inconsistency " << degrees(c.index_deg);
  if (c.cycles <= 0) {
    out << ": no cycles, so no judgment can be checked against the others.\n";
    return;
  }
  if (std::isnan(c.index_deg)) {
    out << ": not a number (a flow that is not a number, or a flow of zeros).\n";
  } else if (std::isnan(c.quantile05_deg)) {
    out << " (quantiles are tabulated for 4 to 15 alternatives only).\n";
  } else if (c.index_deg <= c.quantile05_deg) {
    out << ", below the 5% quantile (" << degrees(c.quantile05_deg)
        << "): consistent enough.\n";
  } else if (c.index_deg <= c.quantile10_deg) {
    out << ", between the 5% (" << degrees(c.quantile05_deg) << ") and the 10% quantile ("
        << degrees(c.quantile10_deg) << "): borderline.\n";
  } else {
    out << ", above the 10% quantile (" << degrees(c.quantile10_deg)
        << "): suspicious, see the judgments below.\n";
  }
  out << "  Noise of one judgment: a factor of " << num(std::exp2(c.sigma_log2))
      << " (sigma " << num(c.sigma_log2) << " in log2 units).\n";
}

void ranking(std::ostream& out, const ComponentExplanation& c, std::size_t top) {
  out << "\n  Ranking (weight; potential with its 95% interval):\n";
  const std::size_t shown = std::min(top, c.ranking.size());
  for (std::size_t i = 0; i < shown; ++i) {
    const RankRow& row = c.ranking[i];
    out << "    " << i + 1 << ". " << row.name << "   " << num(row.weight, 6) << "   "
        << num(row.potential);
    if (!std::isnan(row.ci_low)) out << " [" << num(row.ci_low) << ", " << num(row.ci_high) << "]";
    out << '\n';
  }
  more(out, shown, c.ranking.size());
}

void order(std::ostream& out, const ComponentExplanation& c, std::size_t top) {
  out << "\n  Order of neighbours (ratio of weights, 95% interval, z; '~' marks a tie):\n";
  const std::size_t shown = std::min(top, c.order.size());
  for (std::size_t i = 0; i < shown; ++i) {
    const OrderRow& row = c.order[i];
    const bool tied = row.tied.value_or(false);
    out << "    " << row.upper << (tied ? " ~ " : " > ") << row.lower << "   " << num(row.ratio);
    if (row.tied) {
      out << " [" << num(row.ci_low) << ", " << num(row.ci_high) << "]  z " << num(row.z, 3);
    } else if (c.cycles <= 0) {
      out << "  (no estimate without cycles)";
    }
    if (row.swap) {
      out << "   equal if " << row.swap->a << ":" << row.swap->b << " went from "
          << num(row.swap->from) << " to " << num(row.swap->to);
    }
    out << '\n';
  }
  more(out, shown, c.order.size());

  // Runs of tied neighbours form groups whose order the judgments do not
  // settle: (first pair, number of alternatives).
  std::vector<std::pair<std::size_t, std::size_t>> groups;
  for (std::size_t i = 0; i < c.order.size(); ++i) {
    if (!c.order[i].tied.value_or(false)) continue;
    if (!groups.empty() && groups.back().first + groups.back().second - 1 == i) {
      ++groups.back().second;
    } else {
      groups.push_back({i, 2});
    }
  }
  if (c.cycles <= 0) return;
  if (groups.empty()) {
    out << "  Tied groups: none; every neighbour is told apart at 95%.\n";
    return;
  }
  out << "  Tied groups (order not settled at 95%):\n";
  const std::size_t shown_groups = std::min(top, groups.size());
  for (std::size_t g = 0; g < shown_groups; ++g) {
    const auto [first, size] = groups[g];
    out << "    " << c.order[first].upper;
    const std::size_t members = std::min(size, std::max<std::size_t>(top, 2));
    for (std::size_t k = 1; k < members; ++k) out << " ~ " << c.order[first + k - 1].lower;
    if (members < size) out << " ~ ... (" << size << " alternatives)";
    out << '\n';
  }
  more(out, shown_groups, groups.size());
}

void judgments(std::ostream& out, const ComponentExplanation& c, std::size_t top) {
  std::vector<const JudgmentRow*> checked;
  std::vector<const JudgmentRow*> unchecked;
  for (const JudgmentRow& row : c.judgments) (row.unchecked ? unchecked : checked).push_back(&row);
  if (!checked.empty()) {
    out << "\n  Judgments most worth a second look (the index if the judgment were what the "
           "others imply):\n";
    if (c.index_deg == 0.0) {
      out << "    none: the judgments agree exactly.\n";
    } else {
      const std::size_t shown = std::min(top, checked.size());
      for (std::size_t i = 0; i < shown; ++i) {
        const JudgmentRow& row = *checked[i];
        out << "    " << row.a << ":" << row.b << "   stated " << num(row.stated) << ", fitted "
            << num(row.fitted) << ", the others imply " << num(row.implied) << "   index "
            << degrees(row.index_if_fixed_deg) << "   (leverage " << num(row.leverage, 3)
            << ")\n";
      }
      more(out, shown, checked.size());
    }
  }
  if (!unchecked.empty()) {
    out << "\n  Judgments nothing checks (on no cycle; one more comparison around each would):\n";
    const std::size_t shown = std::min(top, unchecked.size());
    for (std::size_t i = 0; i < shown; ++i)
      out << "    " << unchecked[i]->a << ":" << unchecked[i]->b << "   stated "
          << num(unchecked[i]->stated) << '\n';
    more(out, shown, unchecked.size());
  }
}

}  // namespace

void writeTextReport(std::ostream& out, const Explanation& explanation, int top) {
  const std::size_t limit = top > 0 ? static_cast<std::size_t>(top) : 0;
  out << "Explanation of the project " << explanation.project << "\n";
  if (explanation.flownorm_scale != 1.0) {
    out << "Flownorm multiplied every log2 ratio by " << num(explanation.flownorm_scale, 6)
        << ": weights, potentials and the ratios of neighbours are in those units,\n"
           "the judgments in the project's own.\n";
  }
  for (const ComponentExplanation& c : explanation.components) {
    out << "\nComp_" << c.component << ": " << plural(c.alternative_count, "alternative", "alternatives")
        << ", " << plural(c.judgment_count, "judgment", "judgments") << ", "
        << plural(c.cycles, "independent cycle", "independent cycles") << "\n";
    inconsistency(out, c);
    if (c.sketched) {
      out << "  Leverages and intervals estimated from a sketch of " << c.sketch_solves
          << " solves; the first " << c.exact_rows
          << " judgments and neighbour pairs are exact.\n";
    }
    ranking(out, c, limit);
    order(out, c, limit);
    judgments(out, c, limit);
  }
  out << "\nSuggested next comparisons:\n";
  if (explanation.ask.empty()) out << "  none: one component, and every order is settled.\n";
  const std::size_t shown = std::min(limit, explanation.ask.size());
  for (std::size_t i = 0; i < shown; ++i) {
    const AskRow& row = explanation.ask[i];
    out << "  " << i + 1 << ". " << row.a << " with " << row.b << "   "
        << (row.reason == "join" ? "(joins what is not yet compared)"
                                 : "(settles an uncertain order)")
        << '\n';
  }
  more(out, shown, explanation.ask.size());
}

}  // namespace choice
