// Text report: fixed columns, names padded by their characters.
#include "tree/tree_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

namespace choice {

namespace {

// Characters of UTF-8 text (bytes that do not continue a character).
std::size_t width(const std::string& text) {
  // UTF-8 continuation bytes have 10 as their top two bits, so masking with 0xC0 and comparing
  // with 0x80 skips them. "Zoë" is four bytes, of which the last is a continuation, and counts 3.
  // These are code points, not screen columns: a combining accent counts as one more.
  std::size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string padded(const std::string& text, std::size_t to) {
  // A text already as wide as the column is returned whole, never cut, so a long name pushes the
  // rest of its own row to the right. The test also keeps to - w, which is unsigned, from wrapping
  // round to a huge count.
  const std::size_t w = width(text);
  return w >= to ? text : text + std::string(to - w, ' ');
}

std::string fixed(double x, int decimals) {
  // Callers pass absent figures straight in and get a dash, which spares them a test of their own.
  if (!std::isfinite(x)) return "-";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, x);
  return buffer;
}

std::string right(const std::string& text, std::size_t to) {
  // Like padded, but the spaces go in front so that numbers line up at their last digit. Measuring
  // characters rather than bytes matters for the index column, whose degree sign is two bytes and
  // one character.
  const std::size_t w = width(text);
  return w >= to ? text : std::string(to - w, ' ') + text;
}

std::string significant(double x) {
  // Four significant digits with trailing zeros dropped, for judgment ratios: 3 prints as "3" and
  // 1.41421 as "1.414".
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.4g", x);
  return buffer;
}

// Weights in the tree: four decimals, or significant digits when small.
std::string weight(double x) {
  if (!std::isfinite(x)) return "-";
  // Four decimals would turn 0.0000421 into 0.0000, so below 0.001 it is written as 4.21e-05,
  // which still fits the eight-character column. A true zero is kept out of that branch and prints
  // as 0.0000, which lets a reader tell the two apart.
  if (x >= 0.001 || x == 0.0) return fixed(x, 4);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.3g", x);
  return buffer;
}

void writeTree(std::ostream& out, const Hierarchy& h, const TreeAnalysis& a, int top) {
  // The widest entry has to be known before the first row is written, so the tree is walked once
  // for measuring and once for printing. Indentation counts towards the width, at two spaces per
  // level.
  std::size_t nameWidth = width(h.nodes[0].name);
  std::vector<int> level(h.nodes.size(), 0);
  for (std::size_t i = 1; i < h.nodes.size(); ++i) {
    // Reads the parent's level, so a parent must have a lower number than its children. The goal
    // is at level 0, its criteria at 1, and so on.
    level[i] = level[h.nodes[i].parent] + 1;
    nameWidth = std::max(nameWidth, 2 * level[i] + width(h.nodes[i].name));
  }
  // Alternatives are printed one level below their leaf and are measured there. Those that top
  // later hides are measured too.
  for (std::size_t i = 0; i < h.nodes.size(); ++i)
    if (h.nodes[i].leaf)
      for (int alt : h.nodes[i].children)
        nameWidth = std::max(nameWidth, 2 * (level[i] + 1) + width(h.alternatives[alt]));
  nameWidth = std::min<std::size_t>(nameWidth, 60);

  out << "Hierarchy (local weight, share of the goal)\n";
  // Depth first, children in file order: the node numbers are already in
  // that order.
  for (std::size_t i = 0; i < h.nodes.size(); ++i) {
    const TreeNode& node = h.nodes[i];
    const std::string indent(2 * level[i], ' ');
    // A node's own weight is held by its parent, at the node's position among the parent's
    // children: if these are {1, 4, 5}, node 4 finds its weight at local[1]. The goal has no
    // parent and counts as 1. Each node must be listed among its parent's children, or the search
    // ends past the last weight.
    const double local =
        i == 0 ? 1.0
               : a.nodes[node.parent]
                     .local[std::find(h.nodes[node.parent].children.begin(),
                                      h.nodes[node.parent].children.end(), static_cast<int>(i)) -
                            h.nodes[node.parent].children.begin()];
    out << "  " << padded(indent + node.name, nameWidth) << "  " << right(weight(local), 8) << "  "
        << right(weight(a.global.share[i]), 8) << "   ("
        << (node.input == NodeInput::kSingle ? "single child" : inputWord(node.input)) << ")\n";
    // Children of an inner node are nodes and get rows of their own later in the loop; only a leaf
    // has alternatives to list here.
    if (!node.leaf) continue;
    const std::vector<double>& w = a.nodes[i].local;
    std::vector<int> order(w.size());
    std::iota(order.begin(), order.end(), 0);
    // What is sorted are positions, since w is indexed by position: weights {0.2, 0.5, 0.3} give
    // the order {1, 2, 0}. The stable sort leaves equal weights in file order.
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return w[x] > w[y]; });
    const std::size_t shown = top > 0 ? std::min<std::size_t>(top, order.size()) : order.size();
    const std::string inner(2 * (level[i] + 1), ' ');
    for (std::size_t k = 0; k < shown; ++k) {
      // order[k] is a position in the leaf; node.children turns it into the alternative's number
      // for the name, while the weight is still read by position.
      const int alt = node.children[order[k]];
      out << "  " << padded(inner + h.alternatives[alt], nameWidth) << "  "
          << right(weight(w[order[k]]), 8) << "  "
          << right(weight(a.global.share[i] * w[order[k]]), 8) << "\n";
    }
    if (shown < order.size()) out << "  " << inner << "... " << order.size() - shown << " more\n";
  }
  out << "\n";
}

void writeConsistency(std::ostream& out, const Hierarchy& h, const TreeAnalysis& a) {
  // Starts at the length of the heading "node", so the column is never narrower than its title.
  std::size_t nameWidth = 4;
  for (const TreeNode& node : h.nodes) nameWidth = std::max(nameWidth, width(node.name));
  nameWidth = std::min<std::size_t>(nameWidth, 40);
  out << "Consistency (index in degrees with choice's 5% and 10% quantiles; Saaty's CR and the "
         "GCI of complete nodes; sigma per judgment in log2)\n";
  out << "  " << padded("node", nameWidth)
      << "  children  pairs     index      5%     10%      "
         "CR     GCI   sigma\n";
  for (std::size_t i = 0; i < h.nodes.size(); ++i) {
    const NodeResult& r = a.nodes[i];
    const TreeNode& node = h.nodes[i];
    // The pair count shows a dash when the node has no potentials. The degree sign is added only
    // to a finite index, as otherwise the dash would carry it too.
    out << "  " << padded(node.name, nameWidth) << "  "
        << right(std::to_string(node.children.size()), 8) << "  "
        << right(r.potential.empty() ? "-" : std::to_string(r.pairs.size()), 5) << "  "
        << right(std::isfinite(r.index) ? fixed(r.index, 2) + "\u00B0" : "-", 8) << "  "
        << right(fixed(r.quantile05, 2), 6) << "  " << right(fixed(r.quantile10, 2), 6) << "  "
        << right(fixed(r.saatyRatio, 3), 6) << "  " << right(fixed(r.gci, 3), 6) << "  "
        << right(fixed(r.sigma, 3), 6) << "\n";
  }
  out << "\n";
}

void writeRanking(std::ostream& out, const Hierarchy& h, const TreeAnalysis& a, int top) {
  const Uncertainty& u = a.uncertainty;
  // 11 is the length of "alternative", the column's heading. The cap of 40 limits the padding, not
  // the names.
  std::size_t nameWidth = 11;
  for (const std::string& name : h.alternatives) nameWidth = std::max(nameWidth, width(name));
  nameWidth = std::min<std::size_t>(nameWidth, 40);
  out << "Global ranking (" << (a.options.ideal ? "ideal" : "distributive") << ", "
      << (a.options.method == TreeMethod::kEigenvector ? "eigenvector" : "least squares");
  // The seed is named only with draws, as it has no bearing on the other figures.
  if (u.draws > 0)
    out << "; 95% interval and P(first) from " << u.draws << " draws, seed " << a.options.seed;
  out << ")\n";
  out << "  rank  " << padded("alternative", nameWidth) << "    weight";
  if (u.draws > 0) out << "            95% interval  P(first)";
  out << "\n";
  // The same rule as for the alternatives under a leaf: top of 0 or less lists all of them, and a
  // larger top than there are alternatives does no harm.
  const std::size_t shown =
      top > 0 ? std::min<std::size_t>(top, a.ranking.size()) : a.ranking.size();
  for (std::size_t k = 0; k < shown; ++k) {
    const int alt = a.ranking[k];
    out << "  " << right(std::to_string(k + 1), 4) << "  " << padded(h.alternatives[alt], nameWidth)
        << "  " << right(fixed(a.global.alternatives[alt], 4), 8);
    // Must agree with the heading above, which adds these columns under the same condition.
    // Without draws the three lists are empty and cannot be indexed.
    if (u.draws > 0)
      out << "  [" << fixed(u.low[alt], 4) << ", " << fixed(u.high[alt], 4) << "]  "
          << right(fixed(u.rankProbability[alt][0], 3), 8);
    out << "\n";
  }
  if (shown < a.ranking.size()) out << "  ... " << a.ranking.size() - shown << " more\n";
  if (u.draws > 0) {
    // The fixed nodes are named because the intervals leave out whatever uncertainty their
    // judgments have; a reader would otherwise take the interval to cover the whole tree.
    std::vector<std::string> fixedNames;
    for (int node : u.fixedNodes) fixedNames.push_back(h.nodes[node].name);
    if (!fixedNames.empty()) {
      out << "  Kept fixed in the draws (judgments without cycles, no noise estimate): ";
      for (std::size_t k = 0; k < fixedNames.size(); ++k) out << (k ? ", " : "") << fixedNames[k];
      out << "\n";
    }
    if (u.drawnNodes.empty())
      out << "  No node has cycles in its judgments: the draws change nothing.\n";
  } else if (a.options.method == TreeMethod::kEigenvector) {
    // Least squares with the draws set to 0 comes past both branches and gets no remark, only a
    // table without intervals.
    out << "  (no draws in the eigenvector method)\n";
  }
  out << "\n";
}

void writeSensitivity(std::ostream& out, const Hierarchy& h, const TreeAnalysis& a) {
  // The winner is read from ranking[0] next, so an empty ranking has to leave first.
  if (a.ranking.empty()) return;
  const std::string& winner = h.alternatives[a.ranking[0]];
  if (!a.sensitivity.empty()) {
    std::size_t nameWidth = 9;
    for (const SensitivityRange& s : a.sensitivity)
      nameWidth = std::max(nameWidth, width(h.nodes[s.node].name));
    nameWidth = std::min<std::size_t>(nameWidth, 40);
    out << "Sensitivity: the weight of each criterion over which " << winner
        << " stays on top (its siblings keep their proportions)\n";
    out << "  " << padded("criterion", nameWidth)
        << "  weight    stays from to        below it        above it\n";
    for (const SensitivityRange& s : a.sensitivity) {
      // The weights lie between 0 and 1 and take six characters at four decimals, so they line up
      // without padding. The last column is left unpadded, so no row ends in spaces.
      out << "  " << padded(h.nodes[s.node].name, nameWidth) << "  " << fixed(s.weight, 4) << "    "
          << fixed(s.staysFrom, 4) << "     " << fixed(s.staysTo, 4) << "    "
          << padded(s.belowWinner < 0 ? "none" : h.alternatives[s.belowWinner], 14) << "  "
          << (s.aboveWinner < 0 ? "none" : h.alternatives[s.aboveWinner]) << "\n";
    }
    out << "\n";
  }
  const FlipJudgment& f = a.flip;
  // This part does not depend on the table above: it is written even when there are no sensitivity
  // ranges.
  if (f.found) {
    // Both ratios are written against 1, and the step between them in log2, where moving 4:1 to
    // 2:1 is -1. printf's %f gives no plus sign, so it is added by hand.
    out << "Nearest judgment to a change of winner: under " << h.nodes[f.node].name << ", "
        << h.childName(f.node, f.a) << ":" << h.childName(f.node, f.b) << " = "
        << significant(f.stated) << ":1 moved to " << significant(f.to) << ":1 (log2 change "
        << (f.changeLog2 >= 0 ? "+" : "") << fixed(f.changeLog2, 4) << ") lets "
        << h.alternatives[f.second] << " catch up with " << h.alternatives[f.first] << "\n";
  } else if (h.alternatives.size() >= 2) {
    // The runner-up is ranking[1], which is why two alternatives are required; with just one there
    // is no rival and nothing is written.
    out << "No single judgment can let " << h.alternatives[a.ranking[1]] << " catch up with "
        << winner << "\n";
  }
}

}  // namespace

void writeTreeReport(std::ostream& out, const Hierarchy& h, const TreeAnalysis& a, int top) {
  // Node 0 is the goal and must exist. The sections then follow from the weights to what they rest
  // on, and top shortens only the tree and the ranking; the consistency and sensitivity tables
  // list all their rows.
  out << "Goal: " << h.nodes[0].name << "\n";
  // With a single node the goal is itself the leaf and there are no criteria to count. Otherwise
  // the goal is taken off the count, so four nodes are reported as 3 criteria.
  if (h.nodes.size() == 1)
    out << h.alternatives.size() << " alternatives compared under the goal itself\n\n";
  else
    out << h.alternatives.size() << " alternatives, " << h.nodes.size() - 1 << " criteria in "
        << h.depth() << (h.depth() == 1 ? " level" : " levels") << "\n\n";
  writeTree(out, h, a, top);
  writeConsistency(out, h, a);
  writeRanking(out, h, a, top);
  writeSensitivity(out, h, a);
}

}  // namespace choice
