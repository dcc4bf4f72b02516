// JSON through nlohmann/json, CSV by hand.
#include "tree/tree_files.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "base/csv_cell.h"
#include "report/number_text.h"

namespace choice {

namespace {

using Json = nlohmann::ordered_json;

// JSON has no spelling for NaN or infinity, so a consistency figure that a node does not have goes
// out as an explicit null. The keys stay in place either way, and a reader can rely on finding
// them in every node.
Json value(double x) { return std::isfinite(x) ? Json(x) : Json(nullptr); }

// A name from the file as a CSV cell, guarded against spreadsheet formulas.
std::string nameCell(const std::string& name) { return csvTextCell(name); }

// The goal is the node with a negative parent number; testing for it first keeps that number from
// being used as an index. The CSV tables then show an empty parent cell, where the JSON document
// writes null.
std::string parentName(const Hierarchy& h, int node) {
  return h.nodes[node].parent < 0 ? std::string() : h.nodes[h.nodes[node].parent].name;
}

// The share of the goal that child k of node i carries along that path.
double childShare(const Hierarchy& h, const TreeAnalysis& a, int i, int k) {
  // k is the child's position within node i, not a node or alternative number; node.children
  // translates it.
  const TreeNode& node = h.nodes[i];
  // Below an inner node children[k] is a node number, so the share worked out for that node can be
  // read off. Below a leaf it is an alternative's number, which would pick an unrelated entry of
  // share, hence the product further down.
  if (!node.leaf) return a.global.share[node.children[k]];
  const std::vector<double> v = leafTerms(a.nodes[i].local, a.options.ideal);
  double share = a.global.share[i] * v[k];
  // In ideal mode the products are on the scale of the raw totals, so each is divided by the sum
  // of raw over all alternatives. With raw totals 0.9 and 0.6 the sum is 1.5; a leaf of share 0.5
  // whose term for the child is 0.6 gives 0.3, written as 0.2.
  if (a.options.ideal) {
    double sum = 0.0;
    for (double x : a.global.raw) sum += x;
    share /= sum;
  }
  return share;
}

}  // namespace

std::string treeJson(const Hierarchy& h, const TreeAnalysis& a, int top) {
  // ordered_json keeps keys in the order they are first assigned, so the order of the statements
  // below is the order of the document. Node 0 is the goal and is read without a test: the
  // hierarchy must have at least one node, and a.nodes one result for each of them.
  Json doc;
  doc["goal"] = h.nodes[0].name;
  doc["file"] = h.file;
  doc["method"] = a.options.method == TreeMethod::kEigenvector ? "eigenvector" : "lls";
  doc["synthesis"] = a.options.ideal ? "ideal" : "distributive";
  // The count comes from the result, not from the options: options.draws can still say 2000 in the
  // eigenvector method, where nothing is drawn. The seed below is the one asked for and is written
  // even when it was not used.
  doc["draws"] = a.uncertainty.draws;
  doc["seed"] = a.options.seed;
  doc["alternatives"] = h.alternatives;

  Json nodes = Json::array();
  for (std::size_t i = 0; i < h.nodes.size(); ++i) {
    const TreeNode& node = h.nodes[i];
    const NodeResult& r = a.nodes[i];
    Json n;
    n["name"] = node.name;
    n["parent"] = node.parent < 0 ? Json(nullptr) : Json(h.nodes[node.parent].name);
    n["input"] = inputWord(node.input);
    n["leaf"] = node.leaf;
    n["share"] = a.global.share[i];
    Json children = Json::array();
    for (std::size_t k = 0; k < node.children.size(); ++k) {
      Json c;
      c["name"] = h.childName(static_cast<int>(i), static_cast<int>(k));
      c["local_weight"] = r.local[k];
      c["global_weight"] = childShare(h, a, static_cast<int>(i), static_cast<int>(k));
      // The test is on the whole vector because a node without potentials has no element k to
      // read.
      c["potential"] = r.potential.empty() ? Json(nullptr) : Json(r.potential[k]);
      children.push_back(c);
    }
    n["children"] = children;
    Json pairs = Json::array();
    for (const NodePair& p : r.pairs) {
      Json j;
      j["a"] = h.childName(static_cast<int>(i), p.a);
      j["b"] = h.childName(static_cast<int>(i), p.b);
      j["ratio"] = p.ratio;
      j["log2_ratio"] = p.log2Ratio;
      // The count has a different key depending on the input: "judges" for a node filled in by
      // judges, "judgments" for the others. A reader of the document should look at the node's
      // "input" before choosing the key.
      j[node.input == NodeInput::kJudges ? "judges" : "judgments"] = p.judgments;
      pairs.push_back(j);
    }
    n["pairs"] = pairs;
    // Left out altogether when there are none, unlike the figures below, which are always present
    // and may be null.
    if (!node.judges.empty()) n["judges"] = node.judges;
    n["complete"] = r.complete;
    n["index_deg"] = value(r.index);
    n["quantile05_deg"] = value(r.quantile05);
    n["quantile10_deg"] = value(r.quantile10);
    n["saaty_cr"] = value(r.saatyRatio);
    n["gci"] = value(r.gci);
    n["gci_threshold"] = value(r.gciThreshold);
    n["lambda_max"] = value(r.lambdaMax);
    n["cycles"] = r.cycles;
    n["sigma_log2"] = value(r.sigma);
    // drawnNodes lists node numbers, so membership is a search for i. Without draws the list is
    // empty and every node says false.
    n["drawn"] = std::find(a.uncertainty.drawnNodes.begin(), a.uncertainty.drawnNodes.end(),
                           static_cast<int>(i)) != a.uncertainty.drawnNodes.end();
    nodes.push_back(n);
  }
  doc["nodes"] = nodes;

  const Uncertainty& u = a.uncertainty;
  Json global = Json::array();
  // ranking holds alternative numbers, best first, while the weights, interval bounds and rank
  // probabilities are all indexed by alternative number. With ranking {2, 0, 1} the first entry
  // has rank 1 and takes everything from index 2.
  for (std::size_t k = 0; k < a.ranking.size(); ++k) {
    const int alt = a.ranking[k];
    Json g;
    g["rank"] = k + 1;
    g["name"] = h.alternatives[alt];
    g["global_weight"] = a.global.alternatives[alt];
    // Without draws low, high and rankProbability have no elements, so the count is tested before
    // each access. Element 0 of an alternative's probabilities is that of first place. The full
    // list becomes an empty array rather than null, so it can be looped over in either case.
    g["ci_low"] = u.draws > 0 ? Json(u.low[alt]) : Json(nullptr);
    g["ci_high"] = u.draws > 0 ? Json(u.high[alt]) : Json(nullptr);
    g["p_first"] = u.draws > 0 ? Json(u.rankProbability[alt][0]) : Json(nullptr);
    g["rank_probability"] = u.draws > 0 ? Json(u.rankProbability[alt]) : Json::array();
    global.push_back(g);
  }
  doc["global"] = global;
  Json drawn = Json::array(), fixedNodes = Json::array();
  for (int node : u.drawnNodes) drawn.push_back(h.nodes[node].name);
  for (int node : u.fixedNodes) fixedNodes.push_back(h.nodes[node].name);
  doc["drawn_nodes"] = drawn;
  doc["fixed_nodes"] = fixedNodes;

  // Zero or a negative top means all, and a top beyond the number of alternatives is cut to it: 5
  // with 3 alternatives gives 3 lines.
  const std::size_t lines =
      top > 0 ? std::min<std::size_t>(top, a.ranking.size()) : a.ranking.size();
  Json sensitivity = Json::array();
  for (const SensitivityRange& s : a.sensitivity) {
    Json j;
    j["node"] = h.nodes[s.node].name;
    j["weight"] = s.weight;
    j["stays_from"] = s.staysFrom;
    j["stays_to"] = s.staysTo;
    // A negative number stands for no alternative taking over on that side, and must not reach the
    // index.
    j["below_winner"] = s.belowWinner < 0 ? Json(nullptr) : Json(h.alternatives[s.belowWinner]);
    j["above_winner"] = s.aboveWinner < 0 ? Json(nullptr) : Json(h.alternatives[s.aboveWinner]);
    Json chart;
    chart["weights"] = s.chartWeights;
    Json chartLines = Json::array();
    // A range may come without chart values; the second condition then leaves "lines" an empty
    // array instead of indexing into nothing. chartGlobal is indexed by alternative number, so the
    // lines come out best first through ranking.
    for (std::size_t k = 0; k < lines && !s.chartGlobal.empty(); ++k) {
      Json line;
      line["name"] = h.alternatives[a.ranking[k]];
      line["global"] = s.chartGlobal[a.ranking[k]];
      chartLines.push_back(line);
    }
    chart["lines"] = chartLines;
    j["chart"] = chart;
    sensitivity.push_back(j);
  }
  doc["sensitivity"] = sensitivity;

  const FlipJudgment& f = a.flip;
  // The other fields of the flip are read only once found is set. a and b are child positions
  // under f.node, which childName resolves, whereas first and second are alternative numbers.
  if (f.found) {
    Json j;
    j["node"] = h.nodes[f.node].name;
    j["a"] = h.childName(f.node, f.a);
    j["b"] = h.childName(f.node, f.b);
    j["stated"] = f.stated;
    j["to"] = f.to;
    j["change_log2"] = f.changeLog2;
    j["linear_log2"] = f.linearLog2;
    j["first"] = h.alternatives[f.first];
    j["second"] = h.alternatives[f.second];
    doc["flip"] = j;
  } else {
    doc["flip"] = nullptr;
  }
  // Names that are not valid UTF-8 cannot reach here (the reader refuses
  // such files); the replacing handler keeps the writer from throwing all
  // the same.
  return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::vector<std::pair<std::string, std::string>> treeCsvFiles(const Hierarchy& h,
                                                              const TreeAnalysis& a) {
  // Six tables are returned whatever the analysis holds; one without data still has its header
  // line. Each row must have as many cells as its header, so the branches for absent values write
  // the separators alone.
  const Uncertainty& u = a.uncertainty;
  std::ostringstream global, local, nodes, sensitivity, ranks, flip;
  global << "rank,name,global_weight,ci_low,ci_high,p_first\n";
  for (std::size_t k = 0; k < a.ranking.size(); ++k) {
    const int alt = a.ranking[k];
    global << k + 1 << ',' << nameCell(h.alternatives[alt]) << ','
           << shortestFiniteNumber(a.global.alternatives[alt]) << ',';
    // The weight has already written its trailing comma, so two more make the three empty cells of
    // ci_low, ci_high and p_first.
    if (u.draws > 0)
      global << shortestFiniteNumber(u.low[alt]) << ',' << shortestFiniteNumber(u.high[alt]) << ','
             << shortestFiniteNumber(u.rankProbability[alt][0]);
    else
      global << ",,";
    global << '\n';
  }
  local << "node,parent,name,local_weight,global_weight\n";
  nodes << "node,parent,children,judgments,index_deg,saaty_cr,gci,sigma_log2\n";
  for (std::size_t i = 0; i < h.nodes.size(); ++i) {
    const TreeNode& node = h.nodes[i];
    const NodeResult& r = a.nodes[i];
    for (std::size_t k = 0; k < node.children.size(); ++k)
      local << nameCell(node.name) << ',' << nameCell(parentName(h, static_cast<int>(i))) << ','
            << nameCell(h.childName(static_cast<int>(i), static_cast<int>(k))) << ','
            << shortestFiniteNumber(r.local[k]) << ','
            << shortestFiniteNumber(childShare(h, a, static_cast<int>(i), static_cast<int>(k)))
            << '\n';
    // The pair count is left empty, not 0, for a node without potentials, which keeps "no
    // comparisons to solve" apart from a number.
    nodes << nameCell(node.name) << ',' << nameCell(parentName(h, static_cast<int>(i))) << ','
          << node.children.size() << ','
          << (r.potential.empty() ? std::string() : std::to_string(r.pairs.size())) << ','
          << shortestFiniteNumber(r.index) << ',' << shortestFiniteNumber(r.saatyRatio) << ','
          << shortestFiniteNumber(r.gci) << ',' << shortestFiniteNumber(r.sigma) << '\n';
  }
  sensitivity << "node,weight,stays_from,stays_to,below_winner,above_winner\n";
  for (const SensitivityRange& s : a.sensitivity)
    sensitivity << nameCell(h.nodes[s.node].name) << ',' << shortestFiniteNumber(s.weight) << ','
                << shortestFiniteNumber(s.staysFrom) << ',' << shortestFiniteNumber(s.staysTo)
                << ','
                << (s.belowWinner < 0 ? std::string() : nameCell(h.alternatives[s.belowWinner]))
                << ','
                << (s.aboveWinner < 0 ? std::string() : nameCell(h.alternatives[s.aboveWinner]))
                << '\n';
  ranks << "name,rank,probability\n";
  // One row per alternative and rank, grouped by alternative in ranking order: three alternatives
  // with three ranks each give nine rows. The inner loop follows the length of the stored list, so
  // a limit on the ranks is set where the draws are made, not here.
  if (u.draws > 0)
    for (int alt : a.ranking)
      for (std::size_t k = 0; k < u.rankProbability[alt].size(); ++k)
        ranks << nameCell(h.alternatives[alt]) << ',' << k + 1 << ','
              << shortestFiniteNumber(u.rankProbability[alt][k]) << '\n';
  flip << "node,a,b,stated,to,change_log2\n";
  const FlipJudgment& f = a.flip;
  // Five commas make six empty cells, so the table has exactly one data row with or without a
  // flip.
  if (f.found)
    flip << nameCell(h.nodes[f.node].name) << ',' << nameCell(h.childName(f.node, f.a)) << ','
         << nameCell(h.childName(f.node, f.b)) << ',' << shortestFiniteNumber(f.stated) << ','
         << shortestFiniteNumber(f.to) << ',' << shortestFiniteNumber(f.changeLog2) << '\n';
  else
    flip << ",,,,,\n";
  return {{"global.csv", global.str()}, {"local.csv", local.str()},
          {"nodes.csv", nodes.str()},   {"sensitivity.csv", sensitivity.str()},
          {"ranks.csv", ranks.str()},   {"flip.csv", flip.str()}};
}

}  // namespace choice
