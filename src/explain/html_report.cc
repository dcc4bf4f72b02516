// The live HTML page of the explanations: the static parts written here
// from the explanation's values (the graph's positions come from Graphviz,
// explain/graph_layout.h), the data for the page's code as JSON, and the
// code itself from web/ (explain/page.h writes the shell).
#include "explain/html_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "explain/graph_layout.h"
#include "explain/html_escape.h"
#include "explain/page.h"
#include "explain/page_scripts.h"
#include "explain/utf8.h"
#include "report/number_text.h"

namespace choice {

namespace {

// A coordinate of the SVG, one decimal.
std::string px(double x) {
  // A coordinate that is not finite is written as 0.0, because "nan" or "inf" is no number in an
  // SVG attribute.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.1f", std::isfinite(x) ? x : 0.0);
  return buffer;
}

// The degree sign is passed as an entity, so the result is already markup. Sending it through
// escapeHtml would show the entity's characters instead of the sign.
std::string degrees(double x) { return degreeText(x, "n/a", "&#176;"); }

// A number for a data-* attribute: every digit, NaN as JavaScript's Number reads it.
std::string attributeNumber(double x) { return std::isnan(x) ? "NaN" : significantText(x, 17); }

// The name, escaped, cut to `limit` characters (not bytes) with an ellipsis,
// for labels inside the pictures; the full name stays in the element's title.
std::string label(const std::string& name, std::size_t limit = 24) {
  // The name is repaired first so that every character has exactly one byte that is not a
  // continuation byte (10xxxxxx). Counting those bytes counts characters.
  const std::string valid = repairUtf8(name);
  std::size_t chars = 0;
  for (std::size_t i = 0; i < valid.size(); ++i) {
    if ((static_cast<unsigned char>(valid[i]) & 0xC0) == 0x80) continue;
    // The cut falls just before the lead byte of character limit + 1, so no character is split:
    // with a limit of 24, a name of 24 characters stays whole and one of 25 keeps 24 and gets the
    // ellipsis. Escaping comes after the cut, since cutting escaped text could split an entity.
    if (++chars > limit) return escapeHtml(valid.substr(0, i)) + "&#8230;";
  }
  return escapeHtml(valid);
}

// The characters of a label as drawn (at most `limit` and an ellipsis).
std::size_t labelLength(const std::string& name, std::size_t limit) {
  std::size_t chars = 0;
  for (const char c : repairUtf8(name))
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
  // Mirrors the cut in label(): with a limit of 18, a name of 18 characters counts 18, and one of
  // 30 counts 19, which is 18 and the ellipsis. Entities count as the one character they show. The
  // graph sizes its boxes by this number.
  return std::min(chars, limit + 1);
}

// How a judgment's stated ratio compares with what the others imply: the
// deleted residual in log2 units on a five-step diverging scale (blue, grey,
// red: told apart without telling red from green). Class names carry the
// colours, so the graph, the table and the legend agree.
const char* residualClass(const JudgmentRow& row) {
  // A positive value means the judgment states more than the others imply. Stated 3 against
  // implied 1 gives log2 3 = 1.58, hence "rp2"; stated 1 against implied 2 gives -1, hence "rn1".
  // The limits mirror each other: exactly 0.5 is "rp1" and exactly -0.5 is "rn1".
  const double d = row.deleted_residual_log2;
  // Tested before the limits, because every comparison with NaN is false and a missing residual
  // would otherwise fall through to "rp2", the strongest colour.
  if (row.unchecked || !std::isfinite(d)) return "r0";
  if (d <= -1.5) return "rn2";
  if (d <= -0.5) return "rn1";
  if (d < 0.5) return "r0";
  if (d < 1.5) return "rp1";
  return "rp2";
}

// The fill of a node: white for no weight to a light slate for the largest
// (light enough for its label), as the page's code colours it.
std::string nodeFill(double share) {
  // Each channel runs linearly from 255 to its end value. A share of 0.5 gives 255 - 96 * 0.5 =
  // 207 for red, 217 for green and 228 for blue. A share that is not finite, such as 0 / 0 when no
  // drawn node has weight, becomes white.
  const double t = std::isfinite(share) ? std::clamp(share, 0.0, 1.0) : 0.0;
  auto mix = [&](int end) { return static_cast<int>(std::lround(255 + (end - 255) * t)); };
  return "rgb(" + std::to_string(mix(0x9f)) + "," + std::to_string(mix(0xb3)) + "," +
         std::to_string(mix(0xc8)) + ")";
}

// Whether the page's code recomputes this component: small enough to solve
// at once, every ratio a positive number, and names that stay apart once
// made valid UTF-8 (the code finds alternatives by name).
bool live(const ComponentExplanation& c) {
  // writeHtml asks this once per component and hands the answer to both component() and
  // pageData(), so the markup and the data agree on who draws the component.
  if (c.alternative_count > kHtmlLiveLimit) return false;
  std::unordered_set<std::string> names;
  // Names are compared after the repair: two names that differ only in invalid bytes can become
  // the same text, and a lookup by name could then no longer tell them apart.
  for (const RankRow& r : c.ranking)
    if (!names.insert(repairUtf8(r.name)).second) return false;
  // Written as !(x > 0) so that NaN is refused as well; infinity passes that test and needs the
  // second one. The page works with log2 of the ratio, which is finite only for such values.
  for (const JudgmentRow& j : c.judgments)
    if (!(j.stated > 0.0) || !std::isfinite(j.stated)) return false;
  return true;
}

// The repair leaves valid text as it is, so a name is valid exactly when repairing it changes
// nothing.
bool validUtf8(const std::string& text) { return repairUtf8(text) == text; }

// A one-line reading of the index against its quantiles: badge and words.
std::pair<const char*, std::string> reading(const ComponentExplanation& c) {
  // The order of the tests matters. A NaN index or quantile makes both comparisons further down
  // false, so without these early returns the component would be called suspicious. One test
  // covers both quantiles, which are tabulated for the same range of 4 to 15 alternatives.
  if (c.cycles <= 0) return {"none", "no cycles: nothing checks the judgments"};
  if (std::isnan(c.index_deg)) return {"none", "index not a number"};
  if (std::isnan(c.quantile05_deg))
    return {"untabulated", "index " + degrees(c.index_deg) +
                               " (quantiles are tabulated for 4 to 15 alternatives only)"};
  // Each limit belongs to the milder verdict: an index equal to the 5% quantile is still "ok", and
  // one equal to the 10% quantile is still "borderline".
  if (c.index_deg <= c.quantile05_deg)
    return {"ok", "consistent: index " + degrees(c.index_deg) + ", below the 5% quantile (" +
                      degrees(c.quantile05_deg) + ")"};
  if (c.index_deg <= c.quantile10_deg)
    return {"borderline", "borderline: index " + degrees(c.index_deg) +
                              ", between the 5% and the 10% quantile (" +
                              degrees(c.quantile10_deg) + ")"};
  return {"suspicious", "suspicious: index " + degrees(c.index_deg) + ", above the 10% quantile (" +
                            degrees(c.quantile10_deg) + ")"};
}

// The kinds are the first values that reading() returns, and they also serve as class names of the
// badge. A kind added there needs its own line here, or it gets the last text.
const char* badgeText(const char* kind) {
  // Copied into a string so that == compares the characters; on two const char* it would compare
  // addresses.
  const std::string k = kind;
  if (k == "ok") return "consistent";
  if (k == "borderline") return "borderline";
  if (k == "suspicious") return "suspicious";
  if (k == "untabulated") return "no quantiles";
  return "no cycles";
}

// ----- Header ---------------------------------------------------------------

// no_download: why the page cannot write the project back ("" when it can).
void header(std::ostream& out, const Explanation& e, const PageSource& source,
            const std::string& no_download) {
  // Both totals cover the components only. Alternatives in no comparison are not counted here and
  // are listed in a note of their own further down.
  long long alternatives = 0;
  long long judgments = 0;
  for (const ComponentExplanation& c : e.components) {
    alternatives += c.alternative_count;
    judgments += c.judgment_count;
  }
  out << "<header>\n<h1>" << escapeHtml(e.project) << "</h1>\n<p class=\"facts\">"
      << countText(alternatives, "alternative", "alternatives") << " compared &#183; "
      << countText(judgments, "judgment", "judgments") << " &#183; "
      << countText(static_cast<long long>(e.components.size()), "component", "components")
      << "</p>\n<ul class=\"verdicts\">\n";
  for (const ComponentExplanation& c : e.components) {
    // The words go out unescaped: reading() builds them from fixed texts and numbers, and they
    // already contain the degree entity. The data attribute beside them carries the index with 17
    // digits, while the visible text is rounded.
    const auto [kind, words] = reading(c);
    out << "<li data-component=\"" << c.component << "\" data-index-deg=\""
        << attributeNumber(c.index_deg) << "\"><a href=\"#comp-" << c.component << "\">Comp_"
        << c.component << "</a>: <span data-verdict=\"" << c.component << "\"><span class=\"badge "
        << kind << "\">" << badgeText(kind) << "</span>" << words << "</span></li>\n";
  }
  out << "</ul>\n";
  if (!e.uncompared.empty()) {
    out << "<p class=\"note\">In no comparison (no weight): ";
    for (std::size_t i = 0; i < e.uncompared.size(); ++i)
      out << (i == 0 ? "" : ", ") << escapeHtml(e.uncompared[i]);
    out << ".</p>\n";
  }
  // An exact comparison is enough, because the scale is 1 when no normalisation was applied. The
  // note then has nothing to explain and is left out.
  if (e.flownorm_scale != 1.0)
    out << "<p class=\"note\">Flownorm multiplied every log2 ratio by "
        << significantText(e.flownorm_scale, 6)
        << ": weights are in those units, the judgments in the project's own.</p>\n";
  out << "<p class=\"source\">";
  if (!source.file.empty())
    out << "From <strong>" << escapeHtml(source.file) << "</strong>, written ";
  else
    out << "Written ";
  out << escapeHtml(source.date) << " by choice-explain.</p>\n";
  out << "<div class=\"controls\"><button type=\"button\" data-action=\"reset\">Reset</button>";
  // The reason is written without escaping, so it has to be a fixed text such as those writeHtml
  // chooses, never a name from the project.
  if (no_download.empty())
    out << "<button type=\"button\" data-action=\"download\">Download project</button>";
  else
    out << "<span class=\"note\">No download: " << no_download << ".</span>";
  out << "<span class=\"status\" data-status></span></div>\n";
  out << "<details class=\"read\"><summary>How to read this</summary><ul>"
         "<li>Each part of the project whose alternatives are joined by judgments is a component "
         "(Comp_N); weights are comparable only within one.</li>"
         "<li>Bars are the weights; whiskers their 95% intervals. Neighbours in a shaded band are "
         "tied: their order is not settled at 95%. The rank range says which ranks the data "
         "allows.</li>"
         "<li>The index is the angle between the judgments and what the weights reproduce: 0&#176; "
         "means they agree exactly. It is compared with what chance gives for that many "
         "alternatives.</li>"
         "<li>In the graph, an edge is a judgment: red where it states more than the others imply, "
         "blue where less, grey where they agree; wide where the rest of the graph checks it, "
         "dashed where nothing does. Nodes are darker for larger weights. Click an edge to find "
         "its judgment.</li>"
         "<li>Move a judgment's slider (a factor of 9 either way, the stated value marked) or "
         "leave "
         "it out, and everything is computed again in the page. A judgment on no cycle cannot be "
         "left out: that would split its component. Nothing is sent anywhere; "
         "&#8220;Download project&#8221; saves the judgments as you set them as a project file "
         "for choice.</li>"
         "<li>Click a table's header to sort by that column.</li></ul></details>\n";
  out << "</header>\n";
}

// ----- Ranking chart (drawn here for components the page does not solve) -----

// Runs of tied neighbours as ranges of ranking rows [first, last].
std::vector<std::pair<std::size_t, std::size_t>> tiedGroups(const ComponentExplanation& c) {
  // order[i] describes the ranking rows i and i + 1. A tie that starts on the row where the last
  // group ends extends that group: ties at i = 0, 1 and 3 give [0, 2] and [3, 4]. Only neighbours
  // are tested, so the first and last row of a long group may still differ significantly.
  std::vector<std::pair<std::size_t, std::size_t>> groups;
  for (std::size_t i = 0; i < c.order.size() && i + 1 < c.ranking.size(); ++i) {
    // The flag is absent for a component without cycles, which has no intervals. That counts as
    // not tied, so no band is drawn.
    if (!c.order[i].tied.value_or(false)) continue;
    if (!groups.empty() && groups.back().second == i) {
      groups.back().second = i + 1;
    } else {
      groups.push_back({i, i + 1});
    }
  }
  return groups;
}

// The step of round axis ticks (1, 2 or 5 times a power of ten, about five
// of them up to top) and the axis's end, a multiple of it but at most 1.
std::pair<double, double> roundTicks(double top) {
  // top must be positive, since its logarithm is taken. For top = 0.37 the raw step is 0.074 and
  // the power 0.01; 0.01, 0.02 and 0.05 are all too small, so the step stays at its starting value
  // of 10 * 0.01 = 0.1, and the axis ends at 0.4.
  const double raw = top / 5.0;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  double step = 10.0 * power;
  for (const double f : {1.0, 2.0, 5.0}) {
    if (f * power >= raw) {
      step = f * power;
      break;
    }
  }
  // The small subtraction absorbs rounding: a quotient that should be exactly 4 but comes out a
  // hair above would otherwise add an empty fifth step.
  const double end = std::min(1.0, std::ceil(top / step - 1e-9) * step);
  // The end is at least one step even where the cap at 1 would put it lower, so the chart never
  // divides by an end of zero.
  return {step, std::max(end, step)};
}

// Bars longest first, as the ranking is ordered. The weight's interval comes
// from the potential's: w * 2^(end - potential), both in flow units, clipped
// to [0, 1].
void rankingChart(std::ostream& out, const ComponentExplanation& c) {
  // A ranking is shortened only above the threshold, and then to the limit. The two are separate
  // constants, which also go to the page's code as bar_threshold and bar_limit.
  const std::size_t total = c.ranking.size();
  const std::size_t shown =
      total > static_cast<std::size_t>(kHtmlBarThreshold) ? kHtmlBarLimit : total;
  // NaN marks a row without an interval. low and high are set together, so testing low alone is
  // enough when the whiskers are drawn.
  std::vector<double> low(shown, NAN);
  std::vector<double> high(shown, NAN);
  double top = 0.0;
  for (std::size_t i = 0; i < shown; ++i) {
    const RankRow& r = c.ranking[i];
    top = std::max(top, r.weight);
    if (std::isfinite(r.ci_low) && std::isfinite(r.ci_high)) {
      // With a weight of 0.2, a potential of 1 and an interval of [0.5, 1.5], the ends are 0.2 *
      // 2^-0.5 = 0.141 and 0.2 * 2^0.5 = 0.283. The clamp keeps a very wide interval within what a
      // weight can be.
      low[i] = std::clamp(r.weight * std::exp2(r.ci_low - r.potential), 0.0, 1.0);
      high[i] = std::clamp(r.weight * std::exp2(r.ci_high - r.potential), 0.0, 1.0);
      // The axis has to reach the upper whiskers as well as the bars, or xOf would pin the longer
      // ones to the right edge.
      top = std::max(top, high[i]);
    }
  }
  // roundTicks needs a positive value. The negated test also catches an empty chart and one whose
  // weights are all zero.
  if (!(top > 0.0)) top = 1.0;
  // Named copies: a lambda may not capture a structured binding in C++17.
  const std::pair<double, double> ticks = roundTicks(top);
  const double step = ticks.first, end = ticks.second;

  constexpr double kWidth = 900, kLabel = 190, kValue = 80, kRow = 26, kTop = 26;
  // This leaves 900 - 190 - 80 - 10 = 620 units for the bars. They start at x = 190 and a bar of
  // the full axis length ends at 810, ten units before the column of printed weights at 820.
  const double plot = kWidth - kLabel - kValue - 10;
  const double height = kTop + kRow * static_cast<double>(shown) + 8;
  auto xOf = [&](double w) { return kLabel + plot * std::clamp(w / end, 0.0, 1.0); };

  out << "<div class=\"figure\"><svg class=\"ranking\" viewBox=\"0 0 " << kWidth << ' '
      << px(height) << "\" role=\"img\" aria-label=\"Ranking of Comp_" << c.component
      << "\" xmlns=\"http://www.w3.org/2000/svg\">\n";
  // SVG paints in document order, so the bands come first, then the grid, then the rows; a band
  // written later would cover the bars.
  for (const auto& [first, last] : tiedGroups(c)) {
    // The groups run down the ranking, so the first one that starts below the last drawn row ends
    // the loop. A group that straddles the cut is clipped by stop, and its band ends with the last
    // row. For rows 0 to 2 the band runs from y = 27 to 103.
    if (first >= shown) break;
    const std::size_t stop = std::min(last, shown - 1);
    const double y0 = kTop + kRow * static_cast<double>(first) + 1;
    const double y1 = kTop + kRow * static_cast<double>(stop + 1) - 1;
    out << "<g class=\"tied\"><title>tied: the order within is not settled at 95%</title>"
        << "<rect class=\"tie\" x=\"0\" y=\"" << px(y0) << "\" width=\"" << kWidth << "\" height=\""
        << px(y1 - y0) << "\" rx=\"4\"/><line class=\"tiemark\" x1=\"3\" y1=\"" << px(y0 + 3)
        << "\" x2=\"3\" y2=\"" << px(y1 - 3) << "\"/></g>\n";
  }
  out << "<g class=\"axis\">";
  // The tolerance keeps the last tick: 3 * 0.1 is slightly more than 0.3 in floating point and
  // would be dropped without it.
  for (int k = 0; k * step <= end + 1e-12; ++k) {
    const double x = xOf(k * step);
    out << "<line class=\"grid\" x1=\"" << px(x) << "\" y1=\"" << kTop - 4 << "\" x2=\"" << px(x)
        << "\" y2=\"" << px(height - 8) << "\"/><text x=\"" << px(x) << "\" y=\"" << kTop - 8
        << "\" text-anchor=\"middle\">" << significantText(k * step, 3) << "</text>";
  }
  out << "</g>\n";
  for (std::size_t i = 0; i < shown; ++i) {
    const RankRow& r = c.ranking[i];
    const double y = kTop + kRow * static_cast<double>(i);
    const double mid = y + kRow / 2;
    // The attributes carry the full name, the weight with 17 digits and the rank counted from 1,
    // whereas the visible label may be cut and the visible weight is rounded.
    out << "<g class=\"row\" data-alternative=\"" << escapeHtml(r.name) << "\" data-weight=\""
        << attributeNumber(r.weight) << "\" data-rank=\"" << i + 1 << "\"><title>"
        << escapeHtml(r.name) << ": weight " << significantText(r.weight, 6);
    if (std::isfinite(low[i]))
      out << ", 95% interval [" << significantText(low[i]) << ", " << significantText(high[i])
          << "]";
    out << "</title><text x=\"" << kLabel - 8 << "\" y=\"" << px(mid + 4)
        << "\" text-anchor=\"end\">" << label(r.name) << "</text><rect class=\"bar\" x=\"" << kLabel
        << "\" y=\"" << px(y + 5) << "\" width=\"" << px(xOf(r.weight) - kLabel) << "\" height=\""
        << kRow - 10 << "\" rx=\"2\"/>";
    if (std::isfinite(low[i])) {
      const double x0 = xOf(low[i]);
      const double x1 = xOf(high[i]);
      // Three lines make one whisker: the bar between the ends and a cap of ten units at each end.
      out << "<line class=\"whisker\" x1=\"" << px(x0) << "\" y1=\"" << px(mid) << "\" x2=\""
          << px(x1) << "\" y2=\"" << px(mid) << "\"/><line class=\"whisker\" x1=\"" << px(x0)
          << "\" y1=\"" << px(mid - 5) << "\" x2=\"" << px(x0) << "\" y2=\"" << px(mid + 5)
          << "\"/><line class=\"whisker\" x1=\"" << px(x1) << "\" y1=\"" << px(mid - 5)
          << "\" x2=\"" << px(x1) << "\" y2=\"" << px(mid + 5) << "\"/>";
    }
    out << "<text x=\"" << px(kWidth - kValue) << "\" y=\"" << px(mid + 4) << "\">"
        << significantText(r.weight) << "</text></g>\n";
  }
  out << "</svg></div>\n";
  if (total > shown)
    out << "<p class=\"note\">&#8230; and " << total - shown
        << " more alternatives: every row is in the JSON and CSV output.</p>\n";
}

// ----- Comparison graph -----------------------------------------------------

// The alternatives and judgments to draw: all of them up to kHtmlGraphNodes
// alternatives; above, the top half of that many from the ranking, then the
// ends of the judgments most worth a second look (the list's order) while
// there is room.
struct Picture {
  // nodes holds rows of the ranking, while ends holds positions in nodes, which are the node
  // numbers layoutGraph sees. edges and ends run in parallel. The edge pointers point into the
  // explanation, which has to outlive the picture.
  std::vector<int> nodes;                 // ranking rows drawn
  std::vector<const JudgmentRow*> edges;  // judgments drawn
  std::vector<std::pair<int, int>> ends;  // their ends as positions in nodes
  int top = 0;                            // nodes taken from the top of the ranking
  bool partial = false;
};

// index maps a name to its ranking row. The result fixes the node order for everything after it:
// the boxes and the layout's coordinates are read by the same positions.
Picture choose(const ComponentExplanation& c, const std::unordered_map<std::string, int>& index) {
  Picture p;
  const int n = static_cast<int>(c.ranking.size());
  // The position of each ranking row among the drawn nodes, or -1 while it is not drawn. It serves
  // both to avoid taking a row twice and to translate the judgments' ends.
  std::vector<int> position(n, -1);
  auto take = [&](int v) {
    // Ignores a name that was not found (-1), a row already taken and anything beyond the limit,
    // so callers need not check for these.
    if (v >= 0 && position[v] < 0 && static_cast<int>(p.nodes.size()) < kHtmlGraphNodes) {
      position[v] = static_cast<int>(p.nodes.size());
      p.nodes.push_back(v);
    }
  };
  auto at = [&](const std::string& name) {
    const auto it = index.find(name);
    return it == index.end() ? -1 : it->second;
  };
  if (n <= kHtmlGraphNodes) {
    for (int v = 0; v < n; ++v) take(v);
  } else {
    p.partial = true;
    p.top = kHtmlGraphNodes / 2;
    for (int v = 0; v < p.top; ++v) take(v);
    for (const JudgmentRow& row : c.judgments) {
      // Stops when fewer than two places are free, so both ends of a judgment always fit. At most
      // one place stays empty.
      if (static_cast<int>(p.nodes.size()) + 1 >= kHtmlGraphNodes) break;
      take(at(row.a));
      take(at(row.b));
    }
  }
  // Edges among the drawn alternatives, most worth a look first.
  for (const JudgmentRow& row : c.judgments) {
    const int a = at(row.a);
    const int b = at(row.b);
    // A judgment is drawn only when both its ends are. In a shortened picture this also brings in
    // judgments between two top alternatives that the loop above never reached.
    if (a < 0 || b < 0 || position[a] < 0 || position[b] < 0) continue;
    p.edges.push_back(&row);
    p.ends.push_back({position[a], position[b]});
  }
  // Also marks a picture that shows every alternative but lacks a judgment. top stays 0 then, so
  // the note gives the counts without speaking of a selection.
  if (p.edges.size() < c.judgments.size()) p.partial = true;
  return p;
}

void legend(std::ostream& out) {
  // The factors are the limits of residualClass as ratios: 2^0.5 = 1.41 and 2^1.5 = 2.83. Changing
  // the limits there means changing these texts too.
  out << "<ul class=\"legend\">"
         "<li><span class=\"sw rn2\"></span>stated far below what the others imply</li>"
         "<li><span class=\"sw rn1\"></span>below</li>"
         "<li><span class=\"sw r0\"></span>agrees (within a factor of 1.4)</li>"
         "<li><span class=\"sw rp1\"></span>above</li>"
         "<li><span class=\"sw rp2\"></span>far above (a factor of 2.8 or more)</li>"
         "<li><span class=\"thick\"></span>checked by the rest of the graph</li>"
         "<li><span class=\"thin\"></span>little checked</li>"
         "<li><span class=\"dash\"></span>nothing checks it</li></ul>\n";
}

void comparisonGraph(std::ostream& out, const ComponentExplanation& c) {
  // Keyed by the names as the project has them, not the repaired ones, because the judgments refer
  // to the alternatives by the same raw names.
  std::unordered_map<std::string, int> index;
  for (std::size_t i = 0; i < c.ranking.size(); ++i)
    index.emplace(c.ranking[i].name, static_cast<int>(i));
  const Picture p = choose(c, index);
  // Every node a box that holds its label, so that overlap removal keeps
  // labels apart too.
  constexpr std::size_t kLabelChars = 18;
  // Estimates the label's width from its length: ten characters need 14 + 72 = 86 units, and the
  // longest label, 18 characters with the ellipsis, needs 150.8. The limit has to be the same one
  // label() gets below, or the text would not match its box.
  constexpr double kCharWidth = 7.2, kBoxHeight = 22, kPad = 14;
  std::vector<std::pair<double, double>> boxes;
  for (const int v : p.nodes)
    boxes.push_back(
        {kPad + kCharWidth * static_cast<double>(labelLength(c.ranking[v].name, kLabelChars)),
         kBoxHeight});
  const GraphLayout layout = layoutGraph(static_cast<int>(p.nodes.size()), p.ends, boxes);
  // A layout can also fail because there is no node to place. Only the picture and its legend are
  // dropped; the caller goes on with the tables.
  if (!layout.ok) {
    out << "<p class=\"note\">The graph could not be laid out.</p>\n";
    return;
  }
  double top_weight = 0.0;
  // Shades are relative to the largest weight among the drawn nodes, so that node has the darkest
  // fill even when all the weights are small.
  for (const int v : p.nodes) top_weight = std::max(top_weight, c.ranking[v].weight);
  constexpr double kMargin = 8;
  // The layout's coordinates start at 0 and its size already includes the boxes, so the margin is
  // added to every position and twice to the size.
  const double width = layout.width + 2 * kMargin;
  const double height = layout.height + 2 * kMargin;
  out << "<div class=\"figure\"><svg class=\"graph\" data-graph=\"" << c.component
      << "\" viewBox=\"0 0 " << px(width) << ' ' << px(height)
      << "\" style=\"max-width:" << px(width)
      << "px\" role=\"img\" aria-label=\"Comparison graph of Comp_" << c.component
      << "\" xmlns=\"http://www.w3.org/2000/svg\">\n";
  // Edges are written before nodes, so the boxes cover the line ends, which run to the centres of
  // the boxes.
  for (std::size_t k = 0; k < p.edges.size(); ++k) {
    const JudgmentRow& row = *p.edges[k];
    const auto [a, b] = p.ends[k];
    // A leverage of 1 means nothing else supports the value, so the line gets its smallest width
    // of 1.0; a leverage of 0.2 gives 1 + 5 * 0.8 = 5.0, and 0 gives 6.0. A leverage that is not
    // finite is drawn like an unchecked one.
    const double leverage = std::isfinite(row.leverage) ? std::clamp(row.leverage, 0.0, 1.0) : 1.0;
    // The edge carries the arc's number, not its place in the list, because the list is ordered by
    // how much a judgment would improve the index.
    out << "<line class=\"edge " << residualClass(row) << (row.unchecked ? " unchecked" : "")
        << "\" data-arc=\"" << row.arc << "\" x1=\"" << px(kMargin + layout.x[a]) << "\" y1=\""
        << px(kMargin + layout.y[a]) << "\" x2=\"" << px(kMargin + layout.x[b]) << "\" y2=\""
        << px(kMargin + layout.y[b]) << "\" stroke-width=\"" << px(1.0 + 5.0 * (1.0 - leverage))
        << "\"><title>" << escapeHtml(row.a) << " : " << escapeHtml(row.b) << " stated "
        << significantText(row.stated);
    if (row.unchecked)
      out << ", nothing checks it";
    else
      out << ", others imply " << significantText(row.implied) << ", leverage "
          << significantText(row.leverage, 3);
    out << "</title></line>\n";
  }
  for (std::size_t k = 0; k < p.nodes.size(); ++k) {
    const RankRow& r = c.ranking[p.nodes[k]];
    const double x = kMargin + layout.x[k];
    const double y = kMargin + layout.y[k];
    // The rectangle is 4 units smaller than the box the layout kept free, so boxes that touch in
    // the layout still show a gap. The layout gives centres, while SVG wants the upper left
    // corner, hence the halves subtracted below.
    const double w = boxes[k].first - 4;
    const double h = boxes[k].second - 4;
    // data-vertex is the ranking row counted from 0; the title shows the same row as a rank
    // counted from 1.
    out << "<g class=\"node\" data-vertex=\"" << p.nodes[k] << "\"><title>" << p.nodes[k] + 1
        << ". " << escapeHtml(r.name) << ", weight " << significantText(r.weight)
        << "</title><rect x=\"" << px(x - w / 2) << "\" y=\"" << px(y - h / 2) << "\" width=\""
        << px(w) << "\" height=\"" << px(h)
        << "\" rx=\"9\" style=\"fill:" << nodeFill(r.weight / top_weight) << "\"/><text x=\""
        << px(x) << "\" y=\"" << px(y + 4) << "\" text-anchor=\"middle\">"
        << label(r.name, kLabelChars) << "</text></g>\n";
  }
  out << "</svg></div>\n";
  legend(out);
  if (p.partial) {
    out << "<p class=\"note\">Drawn: "
        << countText(static_cast<long long>(p.nodes.size()), "alternative", "alternatives")
        << " of " << c.ranking.size() << " and "
        << countText(static_cast<long long>(p.edges.size()), "judgment", "judgments") << " of "
        << c.judgments.size();
    // top is set only when alternatives had to be chosen, so the sentence about the selection
    // appears only then.
    if (p.top > 0)
      out << ": the " << p.top
          << " at the top of the ranking and the ends of the judgments most worth a second look. "
             "Left out: the other "
          << c.ranking.size() - p.nodes.size() << " alternatives and "
          << c.judgments.size() - p.edges.size() << " judgments; every one is in the tables";
    out << ".</p>\n";
  }
}

// ----- Tables ---------------------------------------------------------------

// The judgments as computed here, for components the page does not solve.
void staticJudgments(std::ostream& out, const ComponentExplanation& c, std::size_t rows) {
  // Split into two lists because an unchecked judgment has no implied value to show in the table.
  // Each list keeps the order of the explanation, most improving first.
  std::vector<const JudgmentRow*> checked;
  std::vector<const JudgmentRow*> unchecked;
  for (const JudgmentRow& row : c.judgments) (row.unchecked ? unchecked : checked).push_back(&row);
  if (!checked.empty()) {
    out << "<h3>Judgments most worth a second look</h3>\n";
    // With an index of exactly 0 no judgment can improve it, so a table would only repeat equal
    // ratios.
    if (c.index_deg == 0.0) {
      out << "<p>None: the judgments agree exactly.</p>\n";
    } else {
      const std::size_t shown = std::min(rows, checked.size());
      out << "<p class=\"sub\">The index if the judgment were what the others imply (now "
          << degrees(c.index_deg)
          << ").</p>\n<div class=\"scroll\"><table class=\"judgments sort\">"
             "<thead><tr><th>judgment</th><th>stated</th><th>others imply</th>"
             "<th>index if fixed</th></tr></thead>\n<tbody>\n";
      for (std::size_t i = 0; i < shown; ++i) {
        const JudgmentRow& row = *checked[i];
        // The last cell sorts by its data-sort value with 17 digits, since the visible text is
        // rounded and carries a degree sign.
        out << "<tr><td><span class=\"sw " << residualClass(row) << "\"></span>"
            << escapeHtml(row.a) << " : " << escapeHtml(row.b) << "</td><td>"
            << significantText(row.stated) << "</td><td>" << significantText(row.implied)
            << "</td><td data-sort=\"" << significantText(row.index_if_fixed_deg, 17) << "\">"
            << degrees(row.index_if_fixed_deg) << "</td></tr>\n";
      }
      out << "</tbody></table></div>\n";
      if (checked.size() > shown)
        out << "<p class=\"note\">&#8230; and " << checked.size() - shown
            << " more: every row is in the JSON and CSV output.</p>\n";
    }
  }
  if (!unchecked.empty()) {
    const std::size_t shown = std::min(rows, unchecked.size());
    out << "<p class=\"note\">Nothing checks "
        << (unchecked.size() == 1 ? "this judgment" : "these judgments") << " (on no cycle): ";
    for (std::size_t i = 0; i < shown; ++i)
      out << (i == 0 ? "" : ", ") << escapeHtml(unchecked[i]->a) << " : "
          << escapeHtml(unchecked[i]->b) << " stated " << significantText(unchecked[i]->stated);
    if (unchecked.size() > shown) out << " and " << unchecked.size() - shown << " more";
    out << ".</p>\n";
  }
}

// For a recomputed component the ranking and judgment tables are written as empty containers,
// marked with the component's number, and their values travel in pageData. Otherwise both are
// drawn here from the explanation. The comparison graph is drawn here in either case.
void component(std::ostream& out, const ComponentExplanation& c, std::size_t rows,
               bool recomputed) {
  const auto [kind, words] = reading(c);
  out << "<section class=\"component\" id=\"comp-" << c.component << "\" data-component=\""
      << c.component << "\" data-index-deg=\"" << attributeNumber(c.index_deg) << "\">\n<h2>Comp_"
      << c.component << "</h2>\n<p class=\"sub\">"
      << countText(c.alternative_count, "alternative", "alternatives") << ", "
      << countText(c.judgment_count, "judgment", "judgments") << ", "
      << countText(c.cycles, "independent cycle", "independent cycles")
      << " &#183; <span data-verdict=\"" << c.component << "\"><span class=\"badge " << kind
      << "\">" << badgeText(kind) << "</span>" << words
      << "</span></p>\n<p class=\"sub\" data-measures=\"" << c.component << "\">";
  // Two alternatives with one judgment are complete but have no geometric index, so nothing is
  // written for them. The paragraph itself is always written, so the element with this data
  // attribute exists for every component.
  if (c.complete && !std::isnan(c.gci)) {
    out << "Every pair compared: Saaty&#39;s consistency ratio ";
    if (std::isnan(c.saaty_cr))
      out << "n/a (tabulated for 3 to 10 alternatives)";
    else
      out << significantText(c.saaty_cr, 3) << " (lambda_max " << significantText(c.lambda_max)
          << "; acceptable below 0.10)";
    out << ", geometric consistency index " << significantText(c.gci, 3) << " (acceptable below "
        << significantText(c.gci_threshold, 2) << ").";
  }
  out << "</p>\n<p class=\"sub\" data-noise=\"" << c.component << "\">";
  // The noise is a standard deviation in log2 units; as a factor, 0.5 becomes 2^0.5 = 1.41.
  // Without cycles there is no estimate and the paragraph stays empty.
  if (c.cycles > 0 && std::isfinite(c.sigma_log2))
    out << "Noise of one judgment: a factor of " << significantText(std::exp2(c.sigma_log2)) << ".";
  out << "</p>\n";
  if (c.sketched)
    out << "<p class=\"note\">Leverages and intervals estimated from a sketch of "
        << c.sketch_solves << " solves.</p>\n";
  out << "<h3>Ranking</h3>\n";
  if (recomputed) {
    out << "<div class=\"figure\" data-chart=\"" << c.component << "\"></div>\n"
        << "<p class=\"note\">Bars: weights; whiskers: their 95% intervals; shaded bands: tied "
           "neighbours, order not settled at 95%; &#9650;/&#9660;: ranks moved by your "
           "changes.</p>\n<div class=\"scroll\"><table class=\"alternatives sort\" "
           "data-alternatives=\""
        << c.component
        << "\"><thead><tr><th>rank</th><th>alternative</th><th>weight</th><th>95% interval</th>"
           "<th>rank range</th></tr></thead><tbody></tbody></table></div>\n";
  } else {
    rankingChart(out, c);
    out << "<p class=\"note\">Too large to compute again in the page (more than " << kHtmlLiveLimit
        << " alternatives, or a ratio that is not a positive number): shown as written.</p>\n";
  }
  out << "<h3>Comparison graph</h3>\n";
  comparisonGraph(out, c);
  if (recomputed) {
    out << "<h3>Judgments</h3>\n<p class=\"sub\">Each judgment's value is the log2 of its ratio "
           "as the project states it; the index if fixed is the component's index were the "
           "judgment what the others imply.</p>\n<div class=\"scroll\"><table class=\"judgments "
           "sort\" data-judgments=\""
        << c.component
        << "\"><thead><tr><th>judgment</th><th>value</th><th>ratio</th><th>fitted</th>"
           "<th>others imply</th><th>index if fixed</th><th>leave out</th></tr></thead>"
           "<tbody></tbody></table></div>\n";
  } else {
    staticJudgments(out, c, rows);
  }
  out << "</section>\n";
}

// Only the frame is written here; the list stays empty, and its rows are in the page's data under
// "ask", cut to the same number of rows as the other lists.
void suggestions(std::ostream& out, const Explanation& e) {
  out << "<section class=\"ask\">\n<h2>Suggested next comparisons</h2>\n";
  if (e.ask.empty())
    out << "<p>None: everything is joined, and every uncertain order is compared directly.</p>\n";
  else
    out << "<p class=\"sub\">Add one with a value to see what it would change.</p>\n"
           "<ol class=\"ask\" data-ask></ol>\n";
  out << "</section>\n";
}

// ----- Data -----------------------------------------------------------------

// A number for the data, or null when it is not finite.
nlohmann::json number(double x) { return std::isfinite(x) ? nlohmann::json(x) : nlohmann::json(); }

// Keeps the last part of the path without its extension and replaces everything but letters,
// digits, - and _. For example, "data/car.v2.txt" becomes "car_v2-tried.txt". An empty name gives
// "project-tried.txt".
std::string downloadName(const std::string& file) {
  std::string stem = file;
  const std::size_t slash = stem.find_last_of('/');
  if (slash != std::string::npos) stem = stem.substr(slash + 1);
  const std::size_t dot = stem.find_last_of('.');
  // A dot in first place does not start an extension: ".cars" keeps its text and becomes "_cars",
  // where cutting would leave nothing.
  if (dot != std::string::npos && dot > 0) stem = stem.substr(0, dot);
  for (char& ch : stem)
    if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_')) ch = '_';
  if (stem.empty()) stem = "project";
  return stem + "-tried.txt";
}

std::string pageData(const Explanation& e, const PageSource& source, bool download,
                     const std::vector<bool>& recomputed, std::size_t rows) {
  using nlohmann::json;
  json components = json::array();
  // The largest |log2 ratio| among the judgments the page does not hold. A ratio of 1/8 counts 3,
  // the same as 8. Ratios whose logarithm is not finite, such as 0, are passed over, so they
  // cannot spoil the maximum.
  double static_max = 0.0;
  for (std::size_t k = 0; k < e.components.size(); ++k) {
    const ComponentExplanation& c = e.components[k];
    json names = json::array();
    json judgments = json::array();
    if (!recomputed[k]) {
      // Drawn as written: the page needs only its largest ratio, for the
      // flow norm of the project as changed elsewhere.
      for (const JudgmentRow& row : c.judgments)
        if (std::isfinite(std::log2(row.stated)))
          static_max = std::max(static_max, std::fabs(std::log2(row.stated)));
      // The entry is written even though its lists are empty, so the data has one entry per
      // component, in the explanation's order.
      components.push_back({{"component", c.component},
                            {"live", false},
                            {"names", std::move(names)},
                            {"judgments", std::move(judgments)}});
      continue;
    }
    // Names are repaired here just as in the uniqueness test of live(), so those found distinct
    // there are distinct in the data too.
    for (const RankRow& r : c.ranking) names.push_back(repairUtf8(r.name));
    // In the order of the component's arcs, which the solver's ties follow.
    std::vector<const JudgmentRow*> arcs;
    // Pointers are sorted rather than the rows, because the explanation is const and its own
    // order, most improving first, is still needed elsewhere.
    for (const JudgmentRow& row : c.judgments) arcs.push_back(&row);
    std::sort(arcs.begin(), arcs.end(),
              [](const JudgmentRow* x, const JudgmentRow* y) { return x->arc < y->arc; });
    // Each judgment goes out as the ratio and as its log2: a ratio of 4 has v = 2, and 0.25 has v
    // = -2. live() has already refused ratios without a finite logarithm, so v is a number here.
    for (const JudgmentRow* row : arcs)
      judgments.push_back({{"a", repairUtf8(row->a)},
                           {"b", repairUtf8(row->b)},
                           {"stated", number(row->stated)},
                           {"v", number(std::log2(row->stated))}});
    components.push_back({{"component", c.component},
                          {"live", static_cast<bool>(recomputed[k])},
                          {"names", std::move(names)},
                          {"quantile05_deg", number(c.quantile05_deg)},
                          {"quantile10_deg", number(c.quantile10_deg)},
                          {"judgments", std::move(judgments)}});
  }
  // The first `rows` suggestions, as --top bounds every list.
  json ask = json::array();
  for (std::size_t i = 0; i < e.ask.size() && i < rows; ++i) {
    const AskRow& row = e.ask[i];
    ask.push_back({{"a", repairUtf8(row.a)}, {"b", repairUtf8(row.b)}, {"reason", row.reason}});
  }
  json vertices = json::array();
  // The full list of alternatives is included only when the project can be written back; otherwise
  // it stays empty.
  if (download)
    for (const std::string& v : source.vertices) vertices.push_back(repairUtf8(v));
  // A flownorm that is negative or NaN is written as 0. ask_more counts the suggestions left out:
  // 14 with a limit of 10 give 4. The comparison before the subtraction matters, since the sizes
  // are unsigned and would wrap around.
  const json doc = {{"project", repairUtf8(e.project)},
                    {"scale", number(e.flownorm_scale)},
                    {"flownorm", source.flownorm > 0.0 ? source.flownorm : 0.0},
                    {"static_max_log2", static_max},
                    {"vertices", std::move(vertices)},
                    {"download", download},
                    {"download_name", downloadName(source.file)},
                    {"bar_threshold", kHtmlBarThreshold},
                    {"bar_limit", kHtmlBarLimit},
                    {"components", std::move(components)},
                    {"ask", std::move(ask)},
                    {"ask_more", e.ask.size() > rows ? e.ask.size() - rows : 0}};
  // Written on one line with non-ASCII characters as they are. The replace handler substitutes
  // invalid UTF-8, where the default handler would throw and leave no page.
  return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

// Decides first which components the page recomputes and whether it may offer a download, then
// builds the body and the data from those decisions. Nothing reaches out before the whole page is
// put together.
void writeHtml(std::ostream& out, const Explanation& explanation, int rows,
               const PageSource& source) {
  // A negative count is taken as 0. Cast directly to an unsigned type, it would become a huge
  // number and lift the limit.
  const std::size_t limit = rows > 0 ? static_cast<std::size_t>(rows) : 0;
  std::vector<bool> recomputed;
  for (const ComponentExplanation& c : explanation.components) recomputed.push_back(live(c));
  // The page writes the project back only when it holds all of it, and
  // only names it can write unchanged.
  bool valid = validUtf8(explanation.project);
  // The project's full list of alternatives is tested, including those in no component, since all
  // of them would have to be written back.
  for (const std::string& v : source.vertices) valid = valid && validUtf8(v);
  // Only the first reason that applies is given. An empty text means the download is possible, and
  // header() relies on the same convention.
  std::string no_download;
  if (source.vertices.empty())
    no_download = "the page was written without the project's alternatives";
  else if (std::find(recomputed.begin(), recomputed.end(), false) != recomputed.end())
    no_download =
        "a component is too large to compute again in the page, which holds only "
        "what it draws of it";
  else if (!valid)
    no_download =
        "a name of this project is not valid UTF-8, so the page cannot write it back "
        "unchanged";
  const bool download = no_download.empty();

  std::ostringstream body;
  body << "<main>\n";
  header(body, explanation, source, no_download);
  for (std::size_t k = 0; k < explanation.components.size(); ++k)
    component(body, explanation.components[k], limit, recomputed[k]);
  suggestions(body, explanation);
  body << "<footer>Written by choice-explain. Every row is in its JSON and CSV output.</footer>\n"
          "</main>\n";

  PageParts parts;
  parts.title = explanation.project + " \u2014 choice-explain";
  parts.style = pageStyle();
  parts.body = body.str();
  parts.data = pageData(explanation, source, download, recomputed, limit);
  // The line break between the two scripts keeps a line comment at the end of the first from
  // swallowing the start of the second.
  parts.script = std::string(kSolverScript) + "\n" + kExplainPageScript;
  out << livePage(parts);
}

// Without a source there is no list of alternatives, so the page offers no download and says why;
// the header also names no file and gives only the date.
void writeHtml(std::ostream& out, const Explanation& explanation, int rows) {
  PageSource source;
  source.date = pageDate();
  writeHtml(out, explanation, rows, source);
}

}  // namespace choice
