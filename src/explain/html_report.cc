// The HTML page of the explanations: one document, CSS in its head, every
// picture an inline SVG drawn here from the explanation's values (the graph's
// positions come from Graphviz, explain/graph_layout.h).
#include "explain/html_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "explain/graph_layout.h"
#include "explain/html_escape.h"
#include "explain/number_text.h"
#include "explain/utf8.h"

namespace choice {

namespace {

// x with `digits` significant digits, as the reports write numbers.
std::string num(double x, int digits = 4) { return significantText(x, digits); }

// A coordinate of the SVG, one decimal.
std::string px(double x) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.1f", std::isfinite(x) ? x : 0.0);
  return buffer;
}

std::string degrees(double x) {
  if (std::isnan(x)) return "n/a";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f&#176;", x);
  return buffer;
}

std::string plural(long long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The name, escaped, cut to `limit` characters (not bytes) with an ellipsis,
// for labels inside the pictures; the full name stays in the element's title.
std::string label(const std::string& name, std::size_t limit = 24) {
  const std::string valid = repairUtf8(name);
  std::size_t chars = 0;
  for (std::size_t i = 0; i < valid.size(); ++i) {
    if ((static_cast<unsigned char>(valid[i]) & 0xC0) == 0x80) continue;
    if (++chars > limit) return escapeHtml(valid.substr(0, i)) + "&#8230;";
  }
  return escapeHtml(valid);
}

// How a judgment's stated ratio compares with what the others imply: the
// deleted residual in log2 units on a five-step diverging scale (blue, grey,
// red: told apart without telling red from green). Class names carry the
// colours, so the graph, the table and the legend agree.
const char* residualClass(const JudgmentRow& row) {
  const double d = row.deleted_residual_log2;
  if (row.unchecked || !std::isfinite(d)) return "r0";
  if (d <= -1.5) return "rn2";
  if (d <= -0.5) return "rn1";
  if (d < 0.5) return "r0";
  if (d < 1.5) return "rp1";
  return "rp2";
}

const char* const kStyle = R"(
:root{--ink:#1f2933;--muted:#5f6b7a;--line:#d9dee5;--band:#eef1f5;--bar:#52677f;
--rn2:#2166ac;--rn1:#67a9cf;--r0:#a3a3a3;--rp1:#ef8a62;--rp2:#b2182b}
*{box-sizing:border-box}
body{margin:0;font:15px/1.5 system-ui,-apple-system,"Segoe UI",Roboto,"Helvetica Neue",Arial,sans-serif;color:var(--ink);background:#fff}
main{max-width:980px;margin:0 auto;padding:24px 16px 48px}
h1{font-size:1.7em;margin:0 0 4px;overflow-wrap:anywhere}
h2{font-size:1.3em;margin:0 0 4px;overflow-wrap:anywhere}
h3{font-size:1.05em;margin:24px 0 8px;color:var(--muted);text-transform:uppercase;letter-spacing:.04em}
header{border-bottom:2px solid var(--ink);padding-bottom:12px;margin-bottom:8px}
.facts{margin:0 0 8px;color:var(--muted)}
.verdicts{margin:0;padding:0;list-style:none}
.verdicts li{margin:2px 0}
.badge{display:inline-block;padding:0 8px;border-radius:10px;font-size:.85em;font-weight:600;border:1px solid currentColor;margin-right:6px}
.ok{color:#2166ac}.borderline{color:#8a5a00}.suspicious{color:#b2182b}.none,.untabulated{color:var(--muted)}
a{color:inherit}
section{margin-top:32px}
section.component{border-top:1px solid var(--line);padding-top:20px}
.sub{color:var(--muted);margin:0}
svg{display:block;width:100%;height:auto;margin:0 auto}
svg text{font-family:inherit;fill:var(--ink)}
.figure{border:1px solid var(--line);border-radius:6px;padding:8px;background:#fff}
.bar{fill:var(--bar)}
.whisker{stroke:var(--ink);stroke-width:1.5}
.tie{fill:var(--band)}
.tiemark{stroke:var(--muted);stroke-width:2}
.grid{stroke:var(--line);stroke-width:1}
.axis text,.small{font-size:11px;fill:var(--muted)}
.edge{fill:none;stroke-linecap:round}
.unchecked{stroke-dasharray:5 4}
.node circle{fill:#fff;stroke:var(--ink);stroke-width:1.5}
.node text{font-size:13px}
line.rn2,.sw.rn2{stroke:var(--rn2);background:var(--rn2)}
line.rn1,.sw.rn1{stroke:var(--rn1);background:var(--rn1)}
line.r0,.sw.r0{stroke:var(--r0);background:var(--r0)}
line.rp1,.sw.rp1{stroke:var(--rp1);background:var(--rp1)}
line.rp2,.sw.rp2{stroke:var(--rp2);background:var(--rp2)}
.sw{display:inline-block;width:22px;height:6px;border-radius:3px;vertical-align:middle;margin-right:6px;
-webkit-print-color-adjust:exact;print-color-adjust:exact}
.legend{display:flex;flex-wrap:wrap;gap:4px 18px;margin:8px 0 0;padding:0;list-style:none;font-size:.85em;color:var(--muted)}
.legend .dash{display:inline-block;width:22px;border-top:2px dashed var(--r0);vertical-align:middle;margin-right:6px}
.legend .thin,.legend .thick{display:inline-block;width:22px;border-top:1px solid var(--r0);vertical-align:middle;margin-right:6px}
.legend .thick{border-top-width:6px}
.scroll{overflow-x:auto}
table{border-collapse:collapse;width:100%;font-size:.92em}
th,td{padding:5px 10px;border-bottom:1px solid var(--line);text-align:right;white-space:nowrap}
th:first-child,td:first-child{text-align:left;white-space:normal;overflow-wrap:anywhere}
th{color:var(--muted);font-weight:600}
.note{color:var(--muted);font-size:.9em}
ol.ask li{margin:3px 0}
footer{margin-top:40px;color:var(--muted);font-size:.85em}
@media (max-width:600px){body{font-size:14px}main{padding:16px 10px}th,td{padding:4px 6px}}
@media print{body{font-size:11pt}main{max-width:none;padding:0}section.component{break-before:page}
.figure{border:none;padding:0}svg,table,tr{break-inside:avoid}.scroll{overflow:visible}}
)";

// ----- Header ---------------------------------------------------------------

// A one-line reading of the index against its quantiles: badge and words.
std::pair<const char*, std::string> reading(const ComponentExplanation& c) {
  if (c.cycles <= 0) return {"none", "no cycles: nothing checks the judgments"};
  if (std::isnan(c.index_deg)) return {"none", "index not a number"};
  if (std::isnan(c.quantile05_deg))
    return {"untabulated", "index " + degrees(c.index_deg) +
                               " (quantiles are tabulated for 4 to 15 alternatives only)"};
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

const char* badgeText(const char* kind) {
  const std::string k = kind;
  if (k == "ok") return "consistent";
  if (k == "borderline") return "borderline";
  if (k == "suspicious") return "suspicious";
  if (k == "untabulated") return "no quantiles";
  return "no cycles";
}

void header(std::ostream& out, const Explanation& e) {
  long long alternatives = 0;
  long long judgments = 0;
  for (const ComponentExplanation& c : e.components) {
    alternatives += c.alternative_count;
    judgments += c.judgment_count;
  }
  out << "<header>\n<h1>" << escapeHtml(e.project) << "</h1>\n<p class=\"facts\">"
      << plural(alternatives, "alternative", "alternatives") << " compared &#183; "
      << plural(judgments, "judgment", "judgments") << " &#183; "
      << plural(static_cast<long long>(e.components.size()), "component", "components")
      << "</p>\n<ul class=\"verdicts\">\n";
  for (const ComponentExplanation& c : e.components) {
    const auto [kind, words] = reading(c);
    out << "<li><a href=\"#comp-" << c.component << "\">Comp_" << c.component
        << "</a>: <span class=\"badge " << kind << "\">" << badgeText(kind) << "</span>" << words
        << "</li>\n";
  }
  out << "</ul>\n";
  if (e.flownorm_scale != 1.0)
    out << "<p class=\"note\">Flownorm multiplied every log2 ratio by " << num(e.flownorm_scale, 6)
        << ": weights are in those units, the judgments in the project's own.</p>\n";
  out << "</header>\n";
}

// ----- Ranking chart --------------------------------------------------------

// Runs of tied neighbours as ranges of ranking rows [first, last].
std::vector<std::pair<std::size_t, std::size_t>> tiedGroups(const ComponentExplanation& c) {
  std::vector<std::pair<std::size_t, std::size_t>> groups;
  for (std::size_t i = 0; i < c.order.size() && i + 1 < c.ranking.size(); ++i) {
    if (!c.order[i].tied.value_or(false)) continue;
    if (!groups.empty() && groups.back().second == i) {
      groups.back().second = i + 1;
    } else {
      groups.push_back({i, i + 1});
    }
  }
  return groups;
}

// Bars longest first, as the ranking is ordered. The weight's interval comes
// from the potential's: w * 2^(end - potential), both in flow units.
void rankingChart(std::ostream& out, const ComponentExplanation& c) {
  const std::size_t total = c.ranking.size();
  const std::size_t shown =
      total > static_cast<std::size_t>(kHtmlBarThreshold) ? kHtmlBarLimit : total;
  std::vector<double> low(shown, NAN);
  std::vector<double> high(shown, NAN);
  double top = 0.0;
  for (std::size_t i = 0; i < shown; ++i) {
    const RankRow& r = c.ranking[i];
    top = std::max(top, r.weight);
    if (std::isfinite(r.ci_low) && std::isfinite(r.ci_high)) {
      low[i] = r.weight * std::exp2(r.ci_low - r.potential);
      high[i] = r.weight * std::exp2(r.ci_high - r.potential);
      top = std::max(top, std::min(high[i], 1.0));
    }
  }
  if (!(top > 0.0)) top = 1.0;

  constexpr double kWidth = 900, kLabel = 190, kValue = 80, kRow = 26, kTop = 26;
  const double plot = kWidth - kLabel - kValue - 10;
  const double height = kTop + kRow * static_cast<double>(shown) + 8;
  auto xOf = [&](double w) { return kLabel + plot * std::clamp(w / top, 0.0, 1.0); };

  out << "<div class=\"figure\"><svg class=\"ranking\" viewBox=\"0 0 " << kWidth << ' '
      << px(height) << "\" role=\"img\" aria-label=\"Ranking of Comp_" << c.component
      << "\" xmlns=\"http://www.w3.org/2000/svg\">\n";
  for (const auto& [first, last] : tiedGroups(c)) {
    if (first >= shown) break;
    const std::size_t end = std::min(last, shown - 1);
    const double y0 = kTop + kRow * static_cast<double>(first) + 1;
    const double y1 = kTop + kRow * static_cast<double>(end + 1) - 1;
    out << "<g class=\"tied\"><title>tied: the order within is not settled at 95%</title>"
        << "<rect class=\"tie\" x=\"0\" y=\"" << px(y0) << "\" width=\"" << kWidth << "\" height=\""
        << px(y1 - y0) << "\" rx=\"4\"/><line class=\"tiemark\" x1=\"3\" y1=\"" << px(y0 + 3)
        << "\" x2=\"3\" y2=\"" << px(y1 - 3) << "\"/></g>\n";
  }
  // Grid and scale along the top.
  out << "<g class=\"axis\">";
  for (int k = 0; k <= 4; ++k) {
    const double w = top * k / 4.0;
    const double x = xOf(w);
    out << "<line class=\"grid\" x1=\"" << px(x) << "\" y1=\"" << kTop - 4 << "\" x2=\"" << px(x)
        << "\" y2=\"" << px(height - 8) << "\"/><text x=\"" << px(x) << "\" y=\"" << kTop - 8
        << "\" text-anchor=\"middle\">" << num(w, 2) << "</text>";
  }
  out << "</g>\n";
  for (std::size_t i = 0; i < shown; ++i) {
    const RankRow& r = c.ranking[i];
    const double y = kTop + kRow * static_cast<double>(i);
    const double mid = y + kRow / 2;
    out << "<g class=\"row\"><title>" << escapeHtml(r.name) << ": weight " << num(r.weight, 6);
    if (std::isfinite(low[i]))
      out << ", 95% interval [" << num(low[i]) << ", " << num(high[i]) << "]";
    out << "</title><text x=\"" << kLabel - 8 << "\" y=\"" << px(mid + 4)
        << "\" text-anchor=\"end\">" << label(r.name) << "</text><rect class=\"bar\" x=\"" << kLabel
        << "\" y=\"" << px(y + 5) << "\" width=\"" << px(xOf(r.weight) - kLabel) << "\" height=\""
        << kRow - 10 << "\" rx=\"2\"/>";
    if (std::isfinite(low[i])) {
      const double x0 = xOf(low[i]);
      const double x1 = xOf(high[i]);
      out << "<line class=\"whisker\" x1=\"" << px(x0) << "\" y1=\"" << px(mid) << "\" x2=\""
          << px(x1) << "\" y2=\"" << px(mid) << "\"/><line class=\"whisker\" x1=\"" << px(x0)
          << "\" y1=\"" << px(mid - 5) << "\" x2=\"" << px(x0) << "\" y2=\"" << px(mid + 5)
          << "\"/>";
      // An interval that runs past the scale ends open, without a cap.
      if (high[i] <= top)
        out << "<line class=\"whisker\" x1=\"" << px(x1) << "\" y1=\"" << px(mid - 5) << "\" x2=\""
            << px(x1) << "\" y2=\"" << px(mid + 5) << "\"/>";
    }
    out << "<text x=\"" << px(kWidth - kValue) << "\" y=\"" << px(mid + 4) << "\">" << num(r.weight)
        << "</text></g>\n";
  }
  out << "</svg></div>\n";
  if (total > shown)
    out << "<p class=\"note\">&#8230; and " << total - shown
        << " more alternatives: every row is in the JSON and CSV output.</p>\n";
  out << "<p class=\"note\">Bars: weights; whiskers: their 95% intervals";
  if (!tiedGroups(c).empty()) out << "; shaded bands: tied neighbours, order not settled at 95%";
  out << ".</p>\n";
}

// ----- Comparison graph -----------------------------------------------------

// The alternatives and judgments to draw: all of them up to kHtmlGraphNodes
// alternatives; above, the judgments most worth a second look (the first of
// the list) with their ends, then their neighbours while there is room.
struct Picture {
  std::vector<int> nodes;                 // ranking rows drawn
  std::vector<const JudgmentRow*> edges;  // judgments drawn
  std::vector<std::pair<int, int>> ends;  // their ends as positions in nodes
  bool partial = false;
};

Picture choose(const ComponentExplanation& c, const std::unordered_map<std::string, int>& index) {
  Picture p;
  const int n = static_cast<int>(c.ranking.size());
  std::vector<int> position(n, -1);
  auto take = [&](int v) {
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
    constexpr std::size_t kSeeds = 20;
    std::size_t seeds = 0;
    for (const JudgmentRow& row : c.judgments) {
      if (seeds == kSeeds || row.unchecked) break;
      take(at(row.a));
      take(at(row.b));
      ++seeds;
    }
    std::vector<char> seed(n, 0);
    for (const int v : p.nodes) seed[v] = 1;
    for (const JudgmentRow& row : c.judgments) {
      const int a = at(row.a);
      const int b = at(row.b);
      if (a < 0 || b < 0) continue;
      if (seed[a]) take(b);
      if (seed[b]) take(a);
    }
  }
  // Edges among the drawn alternatives, most worth a look first, at most a
  // few thousand so that a dense component keeps the page small.
  constexpr std::size_t kEdges = 4000;
  for (const JudgmentRow& row : c.judgments) {
    const int a = at(row.a);
    const int b = at(row.b);
    if (a < 0 || b < 0 || position[a] < 0 || position[b] < 0) continue;
    if (p.edges.size() == kEdges) {
      p.partial = true;
      break;
    }
    p.edges.push_back(&row);
    p.ends.push_back({position[a], position[b]});
  }
  return p;
}

void legend(std::ostream& out) {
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
  std::unordered_map<std::string, int> index;
  for (std::size_t i = 0; i < c.ranking.size(); ++i)
    index.emplace(c.ranking[i].name, static_cast<int>(i));
  const Picture p = choose(c, index);
  const GraphLayout layout = layoutGraph(static_cast<int>(p.nodes.size()), p.ends);
  if (!layout.ok) {
    out << "<p class=\"note\">The graph could not be laid out.</p>\n";
    return;
  }
  constexpr double kMargin = 40;
  const double width = layout.width + 2 * kMargin + 60;
  const double height = layout.height + 2 * kMargin;
  const double x0 = kMargin + 30;
  out << "<div class=\"figure\"><svg class=\"graph\" viewBox=\"0 0 " << px(width) << ' '
      << px(height) << "\" style=\"max-width:" << px(std::max(width, 320.0))
      << "px\" role=\"img\" aria-label=\"Comparison graph of Comp_" << c.component
      << "\" xmlns=\"http://www.w3.org/2000/svg\">\n";
  for (std::size_t k = 0; k < p.edges.size(); ++k) {
    const JudgmentRow& row = *p.edges[k];
    const auto [a, b] = p.ends[k];
    const double leverage = std::isfinite(row.leverage) ? std::clamp(row.leverage, 0.0, 1.0) : 1.0;
    out << "<line class=\"edge " << residualClass(row) << (row.unchecked ? " unchecked" : "")
        << "\" x1=\"" << px(x0 + layout.x[a]) << "\" y1=\"" << px(kMargin + layout.y[a])
        << "\" x2=\"" << px(x0 + layout.x[b]) << "\" y2=\"" << px(kMargin + layout.y[b])
        << "\" stroke-width=\"" << px(1.0 + 5.0 * (1.0 - leverage)) << "\"><title>"
        << escapeHtml(row.a) << " : " << escapeHtml(row.b) << " stated " << num(row.stated);
    if (row.unchecked)
      out << ", nothing checks it";
    else
      out << ", others imply " << num(row.implied) << ", leverage " << num(row.leverage, 3);
    out << "</title></line>\n";
  }
  for (std::size_t k = 0; k < p.nodes.size(); ++k) {
    const RankRow& r = c.ranking[p.nodes[k]];
    const double x = x0 + layout.x[k];
    const double y = kMargin + layout.y[k];
    out << "<g class=\"node\"><title>" << p.nodes[k] + 1 << ". " << escapeHtml(r.name)
        << ", weight " << num(r.weight) << "</title><circle cx=\"" << px(x) << "\" cy=\"" << px(y)
        << "\" r=\"6\"/><text x=\"" << px(x) << "\" y=\"" << px(y - 10)
        << "\" text-anchor=\"middle\">" << label(r.name, 18) << "</text></g>\n";
  }
  out << "</svg></div>\n";
  legend(out);
  if (p.partial) {
    out << "<p class=\"note\">Drawn: "
        << plural(static_cast<long long>(p.nodes.size()), "alternative", "alternatives") << " of "
        << c.ranking.size() << " and "
        << plural(static_cast<long long>(p.edges.size()), "judgment", "judgments") << " of "
        << c.judgments.size()
        << ": the judgments most worth a second look and their neighbours.</p>\n";
  }
}

// ----- Tables ---------------------------------------------------------------

void judgmentTable(std::ostream& out, const ComponentExplanation& c, std::size_t rows) {
  std::vector<const JudgmentRow*> checked;
  std::vector<const JudgmentRow*> unchecked;
  for (const JudgmentRow& row : c.judgments) (row.unchecked ? unchecked : checked).push_back(&row);
  if (!checked.empty()) {
    out << "<h3>Judgments most worth a second look</h3>\n";
    if (c.index_deg == 0.0) {
      out << "<p>None: the judgments agree exactly.</p>\n";
    } else {
      const std::size_t shown = std::min(rows, checked.size());
      out << "<p class=\"sub\">The index if the judgment were what the others imply (now "
          << degrees(c.index_deg)
          << ").</p>\n<div class=\"scroll\"><table class=\"judgments\">"
             "<thead><tr><th>judgment</th><th>stated</th><th>others imply</th>"
             "<th>index if fixed</th></tr></thead>\n<tbody>\n";
      for (std::size_t i = 0; i < shown; ++i) {
        const JudgmentRow& row = *checked[i];
        out << "<tr><td><span class=\"sw " << residualClass(row) << "\"></span>"
            << escapeHtml(row.a) << " : " << escapeHtml(row.b) << "</td><td>" << num(row.stated)
            << "</td><td>" << num(row.implied) << "</td><td>" << degrees(row.index_if_fixed_deg)
            << "</td></tr>\n";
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
          << escapeHtml(unchecked[i]->b) << " stated " << num(unchecked[i]->stated);
    if (unchecked.size() > shown) out << " and " << unchecked.size() - shown << " more";
    out << ".</p>\n";
  }
}

void component(std::ostream& out, const ComponentExplanation& c, std::size_t rows) {
  const auto [kind, words] = reading(c);
  out << "<section class=\"component\" id=\"comp-" << c.component << "\">\n<h2>Comp_" << c.component
      << "</h2>\n<p class=\"sub\">" << plural(c.alternative_count, "alternative", "alternatives")
      << ", " << plural(c.judgment_count, "judgment", "judgments") << ", "
      << plural(c.cycles, "independent cycle", "independent cycles")
      << " &#183; <span class=\"badge " << kind << "\">" << badgeText(kind) << "</span>" << words
      << "</p>\n";
  if (c.cycles > 0 && std::isfinite(c.sigma_log2))
    out << "<p class=\"sub\">Noise of one judgment: a factor of " << num(std::exp2(c.sigma_log2))
        << ".</p>\n";
  if (c.sketched)
    out << "<p class=\"note\">Leverages and intervals estimated from a sketch of "
        << c.sketch_solves << " solves.</p>\n";
  out << "<h3>Ranking</h3>\n";
  rankingChart(out, c);
  out << "<h3>Comparison graph</h3>\n";
  comparisonGraph(out, c);
  judgmentTable(out, c, rows);
  out << "</section>\n";
}

void suggestions(std::ostream& out, const Explanation& e, std::size_t rows) {
  out << "<section class=\"ask\">\n<h2>Suggested next comparisons</h2>\n";
  if (e.ask.empty()) {
    out << "<p>None: everything is joined, and every uncertain order is compared directly.</p>\n";
  } else {
    const std::size_t shown = std::min(rows, e.ask.size());
    out << "<ol class=\"ask\">\n";
    for (std::size_t i = 0; i < shown; ++i) {
      const AskRow& row = e.ask[i];
      out << "<li><strong>" << escapeHtml(row.a) << "</strong> with <strong>" << escapeHtml(row.b)
          << "</strong> &#8212; "
          << (row.reason == "join"    ? "joins what is not compared yet"
              : row.reason == "check" ? "checks judgments nothing checks yet"
                                      : "settles an uncertain order")
          << "</li>\n";
    }
    out << "</ol>\n";
    if (e.ask.size() > shown)
      out << "<p class=\"note\">&#8230; and " << e.ask.size() - shown << " more.</p>\n";
  }
  out << "</section>\n";
}

}  // namespace

void writeHtml(std::ostream& out, const Explanation& explanation, int rows) {
  const std::size_t limit = rows > 0 ? static_cast<std::size_t>(rows) : 0;
  out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<title>"
      << escapeHtml(explanation.project) << " &#8212; choice-explain</title>\n<style>" << kStyle
      << "</style>\n</head>\n<body>\n<main>\n";
  header(out, explanation);
  for (const ComponentExplanation& c : explanation.components) component(out, c, limit);
  suggestions(out, explanation, limit);
  out << "<footer>Written by choice-explain. Every row is in its JSON and CSV output.</footer>\n"
         "</main>\n</body>\n</html>\n";
}

}  // namespace choice
