// The readable report of the explanations.
#include "explain/text_report.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "report/number_text.h"

namespace choice {

namespace {

// Degrees with two decimals, as the standard report rounds the index.
std::string degrees(double x) { return degreeText(x, "n/a"); }

// The comparison also guards the unsigned subtraction, which would wrap if shown were the larger.
void more(std::ostream& out, std::size_t shown, std::size_t total) {
  if (total > shown)
    out << "    ... and " << total - shown << " more (every row is in --json and --csv)\n";
}

// Puts the index into words by the first band that fits. Without cycles it stops early, since
// there is neither an index to judge nor a noise to report.
void inconsistency(std::ostream& out, const ComponentExplanation& c) {
  out << "  Inconsistency " << degrees(c.index_deg);
  if (c.cycles <= 0) {
    out << ": no cycles, so no judgment can be checked against the others\n"
           "  and the order has no estimate of its noise.\n";
    return;
  }
  // Both NaN tests must come before the comparisons: every comparison with NaN is false, so an
  // unknown index or quantile would end in the last branch and be called suspicious.
  if (std::isnan(c.index_deg)) {
    out << ": not a number (a flow that is not a number, or a flow of zeros).\n";
  } else if (std::isnan(c.quantile05_deg)) {
    out << " (quantiles are tabulated for 4 to 15 alternatives only).\n";
  } else if (c.index_deg <= c.quantile05_deg) {
    out << ", below the 5% quantile (" << degrees(c.quantile05_deg) << "): consistent enough.\n";
  } else if (c.index_deg <= c.quantile10_deg) {
    out << ", between the 5% (" << degrees(c.quantile05_deg) << ") and the 10% quantile ("
        << degrees(c.quantile10_deg) << "): borderline.\n";
  } else {
    out << ", above the 10% quantile (" << degrees(c.quantile10_deg)
        << "): suspicious, see the judgments below.\n";
  }
  // Sigma is in log2 units, so exp2 turns it into a factor on the ratio: a sigma of 1 is a factor
  // of 2.
  out << "  Noise of one judgment: a factor of " << significantText(std::exp2(c.sigma_log2))
      << " (sigma " << significantText(c.sigma_log2) << " in log2 units).\n";
  if (!c.complete || std::isnan(c.gci)) return;
  out << "  Every pair compared: Saaty's consistency ratio ";
  // The consistency ratio can be missing while the geometric index is known, so it has its own
  // "n/a" and the sentence goes on.
  if (std::isnan(c.saaty_cr)) {
    out << "n/a (tabulated for 3 to 10 alternatives)";
  } else {
    out << significantText(c.saaty_cr, 3) << " (lambda_max " << significantText(c.lambda_max)
        << "; acceptable below 0.10)";
  }
  out << ",\n  geometric consistency index " << significantText(c.gci, 3) << " (acceptable below "
      << significantText(c.gci_threshold, 2) << ").\n";
}

// Names are padded to the widest one shown (at most kNameWidth columns, so a
// very long name pushes only its own line out of line).
constexpr std::size_t kNameWidth = 20;

// Text that already fills the width is returned whole, never cut.
std::string pad(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// Writes a line without the blanks its padding left at the end.
void line(std::ostream& out, std::string text) {
  // For a line of nothing but blanks the search gives npos, and npos + 1 wraps to 0, which erases
  // the whole text.
  text.erase(text.find_last_not_of(' ') + 1);
  out << text << '\n';
}

std::string interval(double low, double high) {
  return "[" + significantText(low) + ", " + significantText(high) + "]";
}

// Columns are sized from the rows shown, not from the whole ranking, so a long name further down
// does not widen the table.
void ranking(std::ostream& out, const ComponentExplanation& c, std::size_t top) {
  const std::size_t shown = std::min(top, c.ranking.size());
  std::size_t width = 4;
  for (std::size_t i = 0; i < shown; ++i) width = std::max(width, c.ranking[i].name.size());
  width = std::min(width, kNameWidth);
  // Room for the largest rank shown, its dot and a blank: with 10 rows that is 4 columns, for "9.
  // " and "10. ".
  const std::string number_width(std::to_string(shown).size() + 2, ' ');
  const bool ranges = !c.ranking.empty() && c.ranking.front().rank_best > 0;
  // Lines the heading up with the rows: "  Ranking" takes 9 columns and a row has 4 before its
  // rank, hence the 5. As width is at least 4 and the rank column at least 3, the unsigned count
  // cannot go below 0.
  out << "\n  Ranking" << std::string(width + number_width.size() - 5, ' ')
      << "  weight      potential (log2) with its 95% interval" << (ranges ? ", ranks at 95%" : "")
      << "\n";
  for (std::size_t i = 0; i < shown; ++i) {
    const RankRow& row = c.ranking[i];
    const std::string rank = std::to_string(i + 1) + ".";
    std::string text = "    " + pad(rank, number_width.size()) + pad(row.name, width) + "  " +
                       pad(significantText(row.weight, 6), 10) + "  " +
                       pad(significantText(row.potential), 8);
    // A row without an interval has NaN bounds and goes straight on to its ranks.
    if (!std::isnan(row.ci_low)) text += " " + pad(interval(row.ci_low, row.ci_high), 20);
    if (row.rank_best > 0)
      text += row.rank_best == row.rank_worst ? " rank " + std::to_string(row.rank_best)
                                              : " ranks " + std::to_string(row.rank_best) + "-" +
                                                    std::to_string(row.rank_worst);
    line(out, text);
  }
  more(out, shown, c.ranking.size());
}

// Prints one line per pair of neighbours, then joins consecutive tied pairs into groups. The lines
// stop at top, but the groups are built from all pairs, so a group's size is right even when its
// pairs are not all shown.
void order(std::ostream& out, const ComponentExplanation& c, std::size_t top) {
  const std::size_t shown = std::min(top, c.order.size());
  std::size_t upper = 0;
  std::size_t lower = 0;
  for (std::size_t i = 0; i < shown; ++i) {
    upper = std::max(upper, c.order[i].upper.size());
    lower = std::max(lower, c.order[i].lower.size());
  }
  upper = std::min(upper, kNameWidth);
  lower = std::min(lower, kNameWidth);
  out << "\n  Neighbours: weight ratio";
  if (c.cycles > 0)
    out << " with its 95% interval and z ('~': tied, the interval holds 1)";
  else
    out << " (no interval without cycles)";
  out << ";\n  the smallest single change of a judgment that would make them equal:\n";
  for (std::size_t i = 0; i < shown; ++i) {
    const OrderRow& row = c.order[i];
    // An undecided pair is printed with ">" like one that is told apart; only a tie that was found
    // gets "~".
    const bool tied = row.tied.value_or(false);
    std::string text = "    " + pad(row.upper, upper) + (tied ? " ~ " : " > ") +
                       pad(row.lower, lower) + "  " + pad(significantText(row.ratio), 6);
    // This tests whether a verdict exists, not what it is: a pair that is told apart has an
    // interval and z too.
    if (row.tied) {
      text += " " + pad(interval(row.ci_low, row.ci_high), 18) + " z " +
              pad(significantText(row.z, 3), 5);
    }
    if (row.swap) {
      text += "   " + row.swap->a + ":" + row.swap->b + " from " + significantText(row.swap->from) +
              " to " + significantText(row.swap->to);
    }
    line(out, text);
  }
  more(out, shown, c.order.size());

  // Runs of tied neighbours form groups whose order the judgments do not
  // settle: (first pair, number of alternatives).
  std::vector<std::pair<std::size_t, std::size_t>> groups;
  // Row i is taken to join alternatives i and i + 1, so a group (first, size) covers the rows
  // first to first + size - 2, and row first + size - 1 extends it. Tied rows 2 and 3 give (2, 2)
  // and then (2, 3), as 2 + 2 - 1 = 3.
  for (std::size_t i = 0; i < c.order.size(); ++i) {
    if (!c.order[i].tied.value_or(false)) continue;
    if (!groups.empty() && groups.back().first + groups.back().second - 1 == i) {
      ++groups.back().second;
    } else {
      groups.push_back({i, 2});
    }
  }
  // Without cycles there are no intervals, so "none" would wrongly claim that every neighbour is
  // told apart.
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
    // At least two names are written, since a group cut to one would show no tie when top is 1.
    const std::size_t members = std::min(size, std::max<std::size_t>(top, 2));
    // The first name is the upper one of the first row; each further member is the lower name of
    // the next row. Group (2, 3) takes the upper of row 2, then the lowers of rows 2 and 3.
    for (std::size_t k = 1; k < members; ++k) out << " ~ " << c.order[first + k - 1].lower;
    if (members < size) out << " ~ ... (" << size << " alternatives)";
    out << '\n';
  }
  more(out, shown_groups, groups.size());
}

// Splits the judgments into those on a cycle and those on none, each list keeping the order of
// c.judgments. The lists hold pointers into the explanation, so nothing is copied.
void judgments(std::ostream& out, const ComponentExplanation& c, std::size_t top) {
  std::vector<const JudgmentRow*> checked;
  std::vector<const JudgmentRow*> unchecked;
  for (const JudgmentRow& row : c.judgments) (row.unchecked ? unchecked : checked).push_back(&row);
  auto label = [](const JudgmentRow& row) { return row.a + ":" + row.b; };
  if (!checked.empty()) {
    out << "\n  Judgments most worth a second look: the index if the judgment were what the\n"
           "  others imply (now "
        << degrees(c.index_deg) << "):\n";
    // With an index of exactly 0 no correction can lower it, so the table is left out.
    if (c.index_deg == 0.0) {
      out << "    none: the judgments agree exactly.\n";
    } else {
      const std::size_t shown = std::min(top, checked.size());
      std::size_t width = 8;
      for (std::size_t i = 0; i < shown; ++i) width = std::max(width, label(*checked[i]).size());
      // A label holds two names, so its cap is twice that of one name.
      width = std::min(width, 2 * kNameWidth);
      line(out, "    " + pad("judgment", width) + "  stated    fitted    others imply  " +
                    "index if fixed  leverage");
      for (std::size_t i = 0; i < shown; ++i) {
        const JudgmentRow& row = *checked[i];
        line(out, "    " + pad(label(row), width) + "  " + pad(significantText(row.stated), 8) +
                      "  " + pad(significantText(row.fitted), 8) + "  " +
                      pad(significantText(row.implied), 12) + "  " +
                      pad(degrees(row.index_if_fixed_deg), 16) + " " +
                      significantText(row.leverage, 3));
      }
      more(out, shown, checked.size());
    }
  }
  if (!unchecked.empty()) {
    out << "\n  Judgments nothing checks (on no cycle; a comparison that closes a cycle\n"
           "  through one would check it):\n";
    const std::size_t shown = std::min(top, unchecked.size());
    std::size_t width = 8;
    for (std::size_t i = 0; i < shown; ++i) width = std::max(width, label(*unchecked[i]).size());
    width = std::min(width, 2 * kNameWidth);
    for (std::size_t i = 0; i < shown; ++i)
      line(out, "    " + pad(label(*unchecked[i]), width) + "  stated " +
                    significantText(unchecked[i]->stated));
    more(out, shown, unchecked.size());
  }
}

}  // namespace

// Writes the components first and the suggestions, which belong to the whole project, last. A top
// of 0 or less becomes a limit of 0: the lists then show no rows, but their headings and the
// counts of rows left out still appear.
void writeTextReport(std::ostream& out, const Explanation& explanation, int top) {
  const std::size_t limit = top > 0 ? static_cast<std::size_t>(top) : 0;
  out << "Explanation of the project " << explanation.project << "\n";
  // A scale of 1 changes no units, so the note on units is left out.
  if (explanation.flownorm_scale != 1.0) {
    out << "Flownorm multiplied every log2 ratio by "
        << significantText(explanation.flownorm_scale, 6)
        << ": weights, potentials and the ratios of neighbours are in those units,\n"
           "the judgments in the project's own.\n";
  }
  for (const ComponentExplanation& c : explanation.components) {
    out << "\nComp_" << c.component << ": "
        << countText(c.alternative_count, "alternative", "alternatives") << ", "
        << countText(c.judgment_count, "judgment", "judgments") << ", "
        << countText(c.cycles, "independent cycle", "independent cycles") << "\n";
    inconsistency(out, c);
    if (c.sketched) {
      out << "  Leverages and intervals estimated from a sketch of " << c.sketch_solves
          << " solves; the first " << c.exact_rows << " judgments and neighbour pairs are exact.\n";
    }
    ranking(out, c, limit);
    order(out, c, limit);
    judgments(out, c, limit);
  }
  out << "\nSuggested next comparisons:\n";
  if (explanation.ask.empty())
    out << "  none: everything is joined, and every uncertain order is compared directly.\n";
  const std::size_t shown = std::min(limit, explanation.ask.size());
  std::size_t width = 0;
  for (std::size_t i = 0; i < shown; ++i) {
    const AskRow& row = explanation.ask[i];
    // The 6 is the length of " with ", which joins the two names in the row below.
    width = std::max(width, row.a.size() + row.b.size() + 6);
  }
  width = std::min(width, 2 * kNameWidth + 6);
  for (std::size_t i = 0; i < shown; ++i) {
    const AskRow& row = explanation.ask[i];
    // Any reason other than "join" and "check" gets the last wording, so a new kind of reason
    // needs its own branch here.
    line(out, "  " + pad(std::to_string(i + 1) + ".", 4) + pad(row.a + " with " + row.b, width) +
                  "  " +
                  (row.reason == "join"    ? "joins what is not compared yet"
                   : row.reason == "check" ? "puts judgments nothing checks on a cycle"
                                           : "settles an uncertain order"));
  }
  more(out, shown, explanation.ask.size());
}

}  // namespace choice
