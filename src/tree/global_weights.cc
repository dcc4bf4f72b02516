// Shares along paths, sums over leaves.
#include "tree/global_weights.h"

#include <algorithm>
#include <numeric>

namespace choice {

// Combines local weights through the tree in both directions. globalWeights carries shares from
// the goal down and adds up the leaves' terms per alternative, while subtreeVectors gathers the
// same terms from the leaves up. Both rely on parents standing before their children in the node
// order, with the goal first. withWeight makes changed local weights that can be fed to either.
std::vector<double> leafTerms(const std::vector<double>& w, bool ideal) {
  if (!ideal || w.empty()) return w;
  const double top = *std::max_element(w.begin(), w.end());
  std::vector<double> v(w.size());
  for (std::size_t k = 0; k < w.size(); ++k) v[k] = w[k] / top;
  return v;
}

GlobalWeights globalWeights(const Hierarchy& h, const LocalWeights& locals, bool ideal) {
  GlobalWeights g;
  const std::size_t nodes = h.nodes.size();
  g.share.assign(nodes, 0.0);
  g.share[0] = 1.0;
  g.raw.assign(h.alternatives.size(), 0.0);
  // Parents come before their children in the node order.
  for (std::size_t i = 0; i < nodes; ++i) {
    // The children of a leaf are indices of alternatives; those of any other node are node
    // indices.
    const TreeNode& node = h.nodes[i];
    if (node.leaf) {
      const std::vector<double> v = leafTerms(locals[i], ideal);
      for (std::size_t k = 0; k < node.children.size(); ++k)
        g.raw[node.children[k]] += g.share[i] * v[k];
    } else {
      for (std::size_t k = 0; k < node.children.size(); ++k)
        g.share[node.children[k]] = g.share[i] * locals[i][k];
    }
  }
  g.alternatives = g.raw;
  if (ideal) {
    // Raw sums 1 and 0.6 become 0.625 and 0.375; g.raw itself stays unnormalised.
    const double sum = std::accumulate(g.raw.begin(), g.raw.end(), 0.0);
    for (double& x : g.alternatives) x /= sum;
  }
  return g;
}

std::vector<std::vector<double>> subtreeVectors(const Hierarchy& h, const LocalWeights& locals,
                                                bool ideal) {
  const std::size_t nodes = h.nodes.size();
  std::vector<std::vector<double>> r(nodes, std::vector<double>(h.alternatives.size(), 0.0));
  // Children come after their parents: fill from the back.
  for (std::size_t i = nodes; i-- > 0;) {
    const TreeNode& node = h.nodes[i];
    if (node.leaf) {
      const std::vector<double> v = leafTerms(locals[i], ideal);
      for (std::size_t k = 0; k < node.children.size(); ++k) r[i][node.children[k]] += v[k];
    } else {
      for (std::size_t k = 0; k < node.children.size(); ++k) {
        // Already complete, because the child has a higher index than i and was filled earlier.
        const std::vector<double>& child = r[node.children[k]];
        for (std::size_t a = 0; a < child.size(); ++a) r[i][a] += locals[i][k] * child[a];
      }
    }
  }
  return r;
}

std::vector<int> rankAlternatives(const std::vector<double>& global) {
  std::vector<int> order(global.size());
  std::iota(order.begin(), order.end(), 0);
  // The stable sort keeps equal weights in index order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return global[a] > global[b]; });
  return order;
}

// Works on its own copy of locals. The node must have a parent, so the goal cannot be passed.
LocalWeights withWeight(const Hierarchy& h, LocalWeights locals, int node, double x) {
  const int parent = h.nodes[node].parent;
  std::vector<double>& w = locals[parent];
  const std::vector<int>& siblings = h.nodes[parent].children;
  const std::size_t at = std::find(siblings.begin(), siblings.end(), node) - siblings.begin();
  double rest = 0.0;  // the siblings' sum, not 1 - w: no cancellation
  for (std::size_t k = 0; k < w.size(); ++k)
    if (k != at) rest += w[k];
  // Weights 0.5, 0.3, 0.2 with the first set to 0.6 scale the others by 0.4 / 0.5, to 0.24 and
  // 0.16.
  for (std::size_t k = 0; k < w.size(); ++k) w[k] = k == at ? x : w[k] * (1.0 - x) / rest;
  return locals;
}

}  // namespace choice
