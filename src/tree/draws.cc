// Draws of the nodes' potentials, global weights per draw, their summaries.
#include "tree/draws.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <Eigen/Dense>

#include "model/component_view.h"
#include "solve/laplace_solver.h"

namespace choice {

namespace {

// The seed of node i's stream: splitmix64 of the seed and the node, so that
// neighbouring seeds and nodes give unrelated streams.
std::uint64_t streamSeed(std::uint64_t seed, int node) {
  std::uint64_t z = seed + 0x9E3779B97F4A7C15ULL * (static_cast<std::uint64_t>(node) + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// One node's draws: its view and solver kept for all of them.
class NodeSampler {
 public:
  NodeSampler(const Hierarchy& h, const NodeResult& r, std::uint64_t seed)
      : node_(r.node),
        view_(nodeView(h, r.node, r.pairs)),
        solver_(view_),
        mean_(Eigen::Map<const Eigen::VectorXd>(r.potential.data(),
                                                static_cast<Eigen::Index>(r.potential.size()))),
        sigma_(r.sigma),
        normal_(streamSeed(seed, r.node)),
        rhs_(view_.vertexCount()) {}

  int node() const { return node_; }

  // The potentials of one draw.
  Eigen::VectorXd potentials() {
    rhs_.setZero();
    for (const ComponentArc& arc : view_.arcs) {
      const double z = normal_.next();
      rhs_(arc.head) += z;
      rhs_(arc.tail) -= z;
    }
    return mean_ + sigma_ * solver_.solve(rhs_);
  }

  // The local weights of one draw.
  std::vector<double> draw() { return weightsOfPotential(potentials()); }

 private:
  int node_;
  ComponentView view_;
  LaplaceSolver solver_;
  Eigen::VectorXd mean_;
  double sigma_;
  NormalStream normal_;
  Eigen::VectorXd rhs_;
};

}  // namespace

NormalStream::NormalStream(std::uint64_t seed) : engine_(seed) {}

double NormalStream::uniform() {
  // 53 random bits, shifted into (0, 1] so that the logarithm is finite.
  return (static_cast<double>(engine_() >> 11) + 1.0) * 0x1.0p-53;
}

double NormalStream::next() {
  if (hasSpare_) {
    hasSpare_ = false;
    return spare_;
  }
  const double radius = std::sqrt(-2.0 * std::log(uniform()));
  const double angle = 2.0 * 3.14159265358979323846 * uniform();
  spare_ = radius * std::sin(angle);
  hasSpare_ = true;
  return radius * std::cos(angle);
}

std::vector<Eigen::VectorXd> drawNodePotentials(const Hierarchy& h, const NodeResult& result,
                                                std::uint64_t seed, int count) {
  NodeSampler sampler(h, result, seed);
  std::vector<Eigen::VectorXd> draws;
  for (int d = 0; d < count; ++d) draws.push_back(sampler.potentials());
  return draws;
}

double percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0.0;
  const double at = p * static_cast<double>(sorted.size() - 1);
  const std::size_t below = static_cast<std::size_t>(std::floor(at));
  if (below + 1 >= sorted.size()) return sorted.back();
  const double part = at - static_cast<double>(below);
  return sorted[below] + part * (sorted[below + 1] - sorted[below]);
}

Uncertainty drawGlobalWeights(const Hierarchy& h, const std::vector<NodeResult>& nodes, bool ideal,
                              const DrawOptions& options) {
  Uncertainty u;
  LocalWeights locals;
  std::vector<std::unique_ptr<NodeSampler>> samplers;
  for (const NodeResult& r : nodes) {
    locals.push_back(r.local);
    if (drawsNode(r)) {
      u.drawnNodes.push_back(r.node);
      samplers.push_back(std::make_unique<NodeSampler>(h, r, options.seed));
    } else if (!r.potential.empty()) {
      u.fixedNodes.push_back(r.node);
    }
  }
  const int draws = options.draws;
  if (draws <= 0) return u;
  u.draws = draws;
  const std::size_t n = h.alternatives.size();
  const int places = static_cast<int>(std::min<std::size_t>(kRankedPlaces, n));
  std::vector<std::vector<double>> values(n, std::vector<double>(draws));
  std::vector<std::vector<int>> counts(n, std::vector<int>(places, 0));
  std::vector<int> order(n);
  for (int d = 0; d < draws; ++d) {
    for (const auto& sampler : samplers) locals[sampler->node()] = sampler->draw();
    const std::vector<double> g = globalWeights(h, locals, ideal).alternatives;
    for (std::size_t a = 0; a < n; ++a) values[a][d] = g[a];
    for (std::size_t a = 0; a < n; ++a) order[a] = static_cast<int>(a);
    std::partial_sort(order.begin(), order.begin() + places, order.end(),
                      [&](int a, int b) { return g[a] > g[b] || (g[a] == g[b] && a < b); });
    for (int k = 0; k < places; ++k) ++counts[order[k]][k];
  }
  u.low.resize(n);
  u.high.resize(n);
  u.rankProbability.assign(n, std::vector<double>(places, 0.0));
  for (std::size_t a = 0; a < n; ++a) {
    std::sort(values[a].begin(), values[a].end());
    u.low[a] = percentile(values[a], 0.025);
    u.high[a] = percentile(values[a], 0.975);
    for (int k = 0; k < places; ++k)
      u.rankProbability[a][k] = static_cast<double>(counts[a][k]) / draws;
  }
  return u;
}

}  // namespace choice
