// The data of choice-tree's page and its static frame; the page's code
// draws the rest.
#include "tree/tree_page.h"

#include <cmath>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "explain/html_escape.h"
#include "explain/page.h"
#include "explain/page_scripts.h"
#include "explain/utf8.h"

namespace choice {

namespace {

using Json = nlohmann::json;

// A default-made Json is null, which is how the page's code receives a figure that is not finite.
Json number(double x) { return std::isfinite(x) ? Json(x) : Json(); }

// The page gets the tree by number where the JSON file of tree_files.cc gives names: parent,
// children and the ends of each pair stay indices, and the goal keeps its negative parent. The
// arrays here must therefore keep the order of the hierarchy, since a position is the only thing
// that ties a weight, an interval or a pair to its name.
std::string pageData(const Hierarchy& h, const TreeAnalysis& a, const std::string& date) {
  Json nodes = Json::array();
  for (std::size_t i = 0; i < h.nodes.size(); ++i) {
    const TreeNode& node = h.nodes[i];
    const NodeResult& r = a.nodes[i];
    Json pairs = Json::array();
    // Every inner list is a string and a value, which nlohmann/json reads as an object, not an
    // array. v is the log2 of the ratio, so 4:1 is 2, 1:4 is -2 and an even judgment is 0.
    for (const NodePair& p : r.pairs)
      pairs.push_back({{"a", p.a}, {"b", p.b}, {"v", number(p.log2Ratio)}});
    Json local = Json::array();
    for (double w : r.local) local.push_back(number(w));
    // Names are repaired before they enter the document, so its strings are already valid UTF-8
    // when it is written. local and pairs are moved, as they are built afresh for each node and
    // not used again.
    nodes.push_back({{"name", repairUtf8(node.name)},
                     {"parent", node.parent},
                     {"leaf", node.leaf},
                     {"children", node.children},
                     {"input", inputWord(node.input)},
                     {"local", std::move(local)},
                     {"index_deg", number(r.index)},
                     {"quantile05_deg", number(r.quantile05)},
                     {"quantile10_deg", number(r.quantile10)},
                     {"saaty_cr", number(r.saatyRatio)},
                     {"gci", number(r.gci)},
                     {"gci_threshold", number(r.gciThreshold)},
                     {"pairs", std::move(pairs)}});
  }
  Json alternatives = Json::array();
  for (const std::string& name : h.alternatives) alternatives.push_back(repairUtf8(name));
  Json low = Json::array(), high = Json::array(), ranks = Json::array();
  // The length of low drives the loop, so high must have as many elements. Without draws both
  // arrays, and the rank probabilities, are empty rather than null; "draws" in the document tells
  // the page's code which case it has.
  for (std::size_t k = 0; k < a.uncertainty.low.size(); ++k) {
    low.push_back(number(a.uncertainty.low[k]));
    high.push_back(number(a.uncertainty.high[k]));
  }
  for (const std::vector<double>& row : a.uncertainty.rankProbability) {
    Json line = Json::array();
    for (double p : row) line.push_back(number(p));
    ranks.push_back(std::move(line));
  }
  const Json doc = {
      {"goal", repairUtf8(h.nodes.empty() ? std::string() : h.nodes[0].name)},
      {"file", repairUtf8(h.file)},
      {"date", date},
      {"method", a.options.method == TreeMethod::kEigenvector ? "eigenvector" : "lls"},
      {"ideal", a.options.ideal},
      {"draws", a.uncertainty.draws},
      {"alternatives", std::move(alternatives)},
      {"nodes", std::move(nodes)},
      {"low", std::move(low)},
      {"high", std::move(high)},
      {"rank_probability", std::move(ranks)}};
  return doc.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

// Only the heading, the facts and the explanations are finished text. The table body and the
// sections for the tree, ranks and sensitivity are written empty, with data- attributes as the
// places where the page's code puts its output, so renaming one here means renaming it in the
// script too.
std::string treePage(const Hierarchy& h, const TreeAnalysis& analysis, const std::string& date) {
  const std::string goal = h.nodes.empty() ? std::string() : h.nodes[0].name;
  std::ostringstream body;
  // The goal, file name and date go into markup and so pass through escapeHtml; the counts and the
  // fixed words need no escaping. The node count includes the goal: a goal with three criteria
  // shows as 4 nodes.
  body << "<main>\n<header>\n<h1>" << escapeHtml(goal) << "</h1>\n<p class=\"facts\">"
       << h.alternatives.size() << " alternatives &#183; " << h.nodes.size() << " nodes &#183; "
       << (analysis.options.method == TreeMethod::kEigenvector ? "eigenvector" : "least squares")
       << ", " << (analysis.options.ideal ? "ideal" : "distributive") << " synthesis</p>\n"
       << "<p class=\"source\">From <strong>" << escapeHtml(h.file) << "</strong>, written "
       << escapeHtml(date) << " by choice-tree.</p>\n"
       << "<div class=\"controls\"><button type=\"button\" data-action=\"reset\">Reset</button>"
          "<span class=\"status\" data-status></span></div>\n"
          "<details class=\"read\"><summary>How to read this</summary><ul>"
          "<li>The goal is split among its criteria by their local weights, each criterion's "
          "share among its children, down to the alternatives; an alternative's global weight "
          "sums its shares over the criteria.</li>"
          "<li>Move a criterion's weight and its siblings keep their proportions, as in the "
          "sensitivity charts; move a judgment inside a node and that node's weights are solved "
          "again. The global weights and ranks follow at once; a rank that moved is marked "
          "&#9650;/&#9660;.</li>"
          "<li>The intervals and rank probabilities come from redrawing the file's judgments "
          "with their noise; they stay as written.</li>"
          "<li>Each sensitivity chart draws every alternative's global weight against one "
          "criterion's weight; the dashed line is its weight now. Where two lines cross the "
          "ranking changes.</li>"
          "<li>Click a table's header to sort by that column. Nothing is sent anywhere.</li>"
          "</ul></details>\n</header>\n"
          "<section><h2>Global ranking</h2><div class=\"scroll\"><table class=\"alternatives "
          "sort\" data-global><thead><tr><th>rank</th><th>alternative</th><th>global weight</th>"
          "<th>95% interval</th><th>P(first)</th></tr></thead><tbody></tbody></table></div>"
          "<p class=\"note\" data-draws></p></section>\n"
          "<section><h2>The hierarchy</h2><div data-tree></div></section>\n"
          "<section><h2>Rank probabilities</h2><div class=\"scroll\" data-ranks></div></section>\n"
          "<section><h2>Sensitivity</h2><div data-sensitivity></div></section>\n"
          "<footer>Written by choice-tree. Every number is in its JSON and CSV output.</footer>\n"
          "</main>\n";
  // The same analysis feeds both halves: the body carries the frame, and the data carries the
  // numbers from which the script fills it.
  PageParts parts;
  parts.title = goal + " \u2014 choice-tree";
  parts.style = pageStyle();
  parts.body = body.str();
  parts.data = pageData(h, analysis, date);
  // The solver goes first because the page's code builds on it. The line break between them keeps
  // the start of the second script off the last line of the first.
  parts.script = std::string(kSolverScript) + "\n" + kTreePageScript;
  return livePage(parts);
}

}  // namespace choice
