// Printed digits of large components: the weights that the standard run
// prints for a long path, and for a long path with a few chords, against
// weights computed independently in long double.
//
// On a tree the potentials are sums of the flows along the tree's paths,
// which long double adds with 11 more bits than the solver has. A chord
// closes one cycle; the least-squares fit removes from the flow its
// projection onto the cycle space, spanned by the chords' basic cycles, so
// with k chords the exact fit needs only the k x k system of those cycles
// besides the path sums:
//
//   C^T C a = C^T f,   fitted flow g = f - C a,   X = path sums of g.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <Eigen/Dense>

#include "unit/solve_probe.h"

using namespace choice;

namespace {

using testing_flow::Arc;
using testing_flow::solvedFlow;
using testing_flow::weightReport;

using Real = long double;

// The spanning tree of the arcs reached from vertex 0 by breadth-first
// search: every other vertex's parent, the arc to it and its depth, and the
// vertices in the order reached.
struct Tree {
  std::vector<int> parent;
  std::vector<int> arc;
  std::vector<int> depth;
  std::vector<int> order;
};

Tree spanningTree(int n, const std::vector<Arc>& arcs) {
  std::vector<std::vector<int>> incident(n);
  for (int k = 0; k < static_cast<int>(arcs.size()); ++k) {
    incident[arcs[k].tail].push_back(k);
    incident[arcs[k].head].push_back(k);
  }
  Tree tree{std::vector<int>(n, -1), std::vector<int>(n, -1), std::vector<int>(n, 0), {0}};
  std::vector<bool> reached(n, false);
  reached[0] = true;
  for (std::size_t q = 0; q < tree.order.size(); ++q) {
    const int u = tree.order[q];
    for (int k : incident[u]) {
      const int v = arcs[k].tail == u ? arcs[k].head : arcs[k].tail;
      if (reached[v]) continue;
      reached[v] = true;
      tree.parent[v] = u;
      tree.arc[v] = k;
      tree.depth[v] = tree.depth[u] + 1;
      tree.order.push_back(v);
    }
  }
  return tree;
}

// The basic cycle of chord c as arc -> sign (+1 where the cycle runs along
// the arc): the chord from tail to head, then the tree path back.
std::map<int, int> basicCycle(const std::vector<Arc>& arcs, const Tree& tree, int c) {
  std::map<int, int> cycle{{c, 1}};
  int from = arcs[c].head;  // walks up towards the meeting point
  int to = arcs[c].tail;    // walks up too; its steps are taken downwards
  while (from != to) {
    if (tree.depth[from] >= tree.depth[to]) {
      const int k = tree.arc[from];
      cycle[k] += arcs[k].tail == from ? 1 : -1;
      from = tree.parent[from];
    } else {
      const int k = tree.arc[to];
      cycle[k] += arcs[k].head == to ? 1 : -1;
      to = tree.parent[to];
    }
  }
  return cycle;
}

// The least-squares potentials of the arcs' flows (up to a constant).
std::vector<Real> exactPotentials(int n, const std::vector<Arc>& arcs) {
  const Tree tree = spanningTree(n, arcs);
  std::vector<bool> in_tree(arcs.size(), false);
  for (int v = 1; v < n; ++v) in_tree[tree.arc[v]] = true;
  std::vector<std::map<int, int>> cycles;
  for (int k = 0; k < static_cast<int>(arcs.size()); ++k)
    if (!in_tree[k]) cycles.push_back(basicCycle(arcs, tree, k));
  const int chords = static_cast<int>(cycles.size());
  using Matrix = Eigen::Matrix<Real, Eigen::Dynamic, Eigen::Dynamic>;
  using Vector = Eigen::Matrix<Real, Eigen::Dynamic, 1>;
  Matrix gram = Matrix::Zero(chords, chords);
  Vector gain = Vector::Zero(chords);
  for (int i = 0; i < chords; ++i) {
    for (const auto& [k, sign] : cycles[i]) {
      gain(i) += sign * static_cast<Real>(arcs[k].flow);
      for (int j = 0; j < chords; ++j) {
        const auto other = cycles[j].find(k);
        if (other != cycles[j].end()) gram(i, j) += sign * other->second;
      }
    }
  }
  const Vector a = gram.ldlt().solve(gain);
  std::vector<Real> fitted(arcs.size());
  for (std::size_t k = 0; k < arcs.size(); ++k) fitted[k] = arcs[k].flow;
  for (int i = 0; i < chords; ++i)
    for (const auto& [k, sign] : cycles[i]) fitted[k] -= a(i) * sign;
  std::vector<Real> x(n, 0.0L);
  for (std::size_t q = 1; q < tree.order.size(); ++q) {
    const int v = tree.order[q];
    const int k = tree.arc[v];
    x[v] = x[tree.parent[v]] + (arcs[k].head == v ? fitted[k] : -fitted[k]);
  }
  return x;
}

std::vector<Real> exactWeights(const std::vector<Real>& x) {
  const Real top = *std::max_element(x.begin(), x.end());
  std::vector<Real> w(x.size());
  Real sum = 0.0L;
  for (std::size_t i = 0; i < x.size(); ++i) sum += w[i] = std::exp2(x[i] - top);
  for (Real& v : w) v /= sum;
  return w;
}

// As the report prints a weight: six significant digits.
std::string printed(Real w) {
  std::ostringstream out;
  out << w;
  return out.str();
}

// The weights of Comp_1 in a weight report, by vertex name.
std::map<std::string, std::string> printedWeights(const std::string& report) {
  std::map<std::string, std::string> weights;
  std::istringstream in(report);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.rfind("Comp_", 0) == 0) {
      inside = line.rfind("Comp_1 ", 0) == 0;
      continue;
    }
    if (!inside || line.find(" -> ") == std::string::npos) continue;
    std::istringstream fields(line);
    std::string name, arrow, value;
    fields >> name >> arrow >> value;
    weights[name] = value;
  }
  return weights;
}

// A path through the n vertices in random order with random orientations,
// plus `chords` arcs between random vertices at least two steps apart along
// it. The flows are the differences of hidden values of spread `spread`
// plus Gaussian noise of 0.3: potentials that span tens to hundreds of
// binary orders, as in the chain benchmark (spread 2).
std::vector<Arc> pathWithChords(int n, int chords, double spread, std::mt19937& rng) {
  std::vector<int> order(n);
  for (int v = 0; v < n; ++v) order[v] = v;
  std::shuffle(order.begin(), order.end(), rng);
  std::normal_distribution<double> gauss(0.0, 1.0);
  std::vector<double> value(n);
  for (double& v : value) v = spread * gauss(rng);
  std::vector<Arc> arcs;
  auto add = [&](int t, int h) {
    if (rng() % 2) std::swap(t, h);
    arcs.push_back({t, h, value[h] - value[t] + 0.3 * gauss(rng)});
  };
  for (int i = 1; i < n; ++i) add(order[i - 1], order[i]);
  std::uniform_int_distribution<int> position(0, n - 1);
  while (chords > 0) {
    const int i = position(rng);
    const int j = position(rng);
    if (std::abs(i - j) < 2) continue;
    add(order[i], order[j]);
    --chords;
  }
  return arcs;
}

TEST(WeightDigits, LargeComponentsPrintTheExactWeights) {
  // Exact are the least-squares potentials of the flows as the program
  // holds them (doubles) and their weights. The potentials must agree to
  // 1e-13 of their span, a few hundred times their own rounding (a single
  // sparse solve misses these two paths by 1.4e-11 and 3.4e-12 of the span,
  // and prints six wrong digits on the first). A weight within 1e-9
  // (relative) of a rounding boundary of its sixth digit may print either
  // way; every other one must print the exact digits.
  struct Case {
    const char* name;
    int n;
    int chords;
    double spread;
    unsigned seed;
  } cases[] = {
      {"path, wide flows", 20000, 0, 20.0, 2},
      {"path with chords", 20000, 4, 2.0, 3},
  };
  for (const Case& c : cases) {
    std::mt19937 rng(c.seed);
    const std::vector<Arc> arcs = pathWithChords(c.n, c.chords, c.spread, rng);
    const std::vector<Real> potentials = exactPotentials(c.n, arcs);
    const std::vector<Real> exact = exactWeights(potentials);
    auto flow = solvedFlow(c.n, arcs, "undef");
    ASSERT_EQ(flow->ncomp_, 1) << c.name;

    Real mean = 0.0L;
    for (Real x : potentials) mean += x;
    mean /= c.n;
    const auto [low, high] = std::minmax_element(potentials.begin(), potentials.end());
    const Real tolerance = 1e-13L * (*high - *low);
    Real error = 0.0L;
    for (int v = 0; v < c.n; ++v)
      error = std::max(error, std::fabs(flow->getPotential().at(v) - (potentials[v] - mean)));
    EXPECT_LT(error, tolerance) << c.name;

    const std::map<std::string, std::string> weights = printedWeights(weightReport(*flow));
    ASSERT_EQ(weights.size(), static_cast<std::size_t>(c.n)) << c.name;
    int boundary = 0;
    int wrong = 0;
    std::string examples;
    for (int v = 0; v < c.n; ++v) {
      const Real w = exact[v];
      if (printed(w * (1.0L + 1e-9L)) != printed(w * (1.0L - 1e-9L))) {
        ++boundary;
        continue;
      }
      const std::string& got = weights.at(std::to_string(v));
      if (got == printed(w)) continue;
      if (++wrong <= 5) examples += " " + std::to_string(v) + ": " + got + " for " + printed(w);
    }
    EXPECT_EQ(wrong, 0) << c.name << ", for example" << examples;
    // The comparison covers almost every weight.
    EXPECT_LT(boundary, c.n / 200) << c.name;
  }
}

}  // namespace
