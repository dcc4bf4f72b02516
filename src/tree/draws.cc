// Draws of the nodes' potentials, global weights per draw, their summaries.
#include "tree/draws.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <Eigen/Dense>

#include "base/helper_thread.h"
#include "model/component_view.h"
#include "tree/potential_sampler.h"

namespace choice {

namespace {

// The seed of node i's stream: splitmix64 of the seed and the node, so that
// neighbouring seeds and nodes give unrelated streams.
std::uint64_t streamSeed(std::uint64_t seed, int node) {
  // The + 1 keeps node 0 from starting at the bare seed. Unsigned arithmetic wraps modulo 2^64, as
  // the mixing steps expect.
  std::uint64_t z = seed + 0x9E3779B97F4A7C15ULL * (static_cast<std::uint64_t>(node) + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

Eigen::VectorXd potentialOf(const NodeResult& r) {
  // The map only looks at r's data; returning it as a VectorXd makes a copy that does not depend
  // on r.
  return Eigen::Map<const Eigen::VectorXd>(r.potential.data(),
                                           static_cast<Eigen::Index>(r.potential.size()));
}

// Draws per block: the samplers solve this many at a time.
constexpr int kBlock = 64;

// The local weights 2^x / sum of every column of potentials.
Eigen::MatrixXd weightsOfColumns(const Eigen::MatrixXd& x) {
  Eigen::MatrixXd w(x.rows(), x.cols());
  for (Eigen::Index d = 0; d < x.cols(); ++d) {
    // Subtracting the largest potential cancels out in the division but keeps the powers from
    // overflowing. Potentials 1001 and 1000 become 1 and 0.5, then 2/3 and 1/3.
    const double top = x.col(d).maxCoeff();
    double sum = 0.0;
    for (Eigen::Index i = 0; i < x.rows(); ++i) sum += w(i, d) = std::exp2(x(i, d) - top);
    w.col(d) /= sum;
  }
  return w;
}

}  // namespace

std::vector<Eigen::VectorXd> drawNodePotentials(const Hierarchy& h, const NodeResult& result,
                                                std::uint64_t seed, int count) {
  PotentialSampler sampler(nodeView(h, result.node, result.pairs), potentialOf(result),
                           result.sigma, streamSeed(seed, result.node));
  // One column per draw, one row per potential.
  const Eigen::MatrixXd x = sampler.draw(count);
  std::vector<Eigen::VectorXd> draws;
  for (int d = 0; d < count; ++d) draws.push_back(x.col(d));
  return draws;
}

double percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0.0;
  // Five values with p = 0.025 give position 0.1, a tenth of the way from the first value to the
  // second.
  const double at = p * static_cast<double>(sorted.size() - 1);
  const std::size_t below = static_cast<std::size_t>(std::floor(at));
  // At p = 1 or with a single value there is no upper neighbour to interpolate towards.
  if (below + 1 >= sorted.size()) return sorted.back();
  const double part = at - static_cast<double>(below);
  return sorted[below] + part * (sorted[below + 1] - sorted[below]);
}

Uncertainty drawGlobalWeights(const Hierarchy& h, const std::vector<NodeResult>& nodes, bool ideal,
                              const DrawOptions& options) {
  Uncertainty u;
  LocalWeights locals;
  std::vector<std::unique_ptr<PotentialSampler>> samplers;
  for (const NodeResult& r : nodes) {
    // Nodes without draws keep this entry throughout. The entries are later looked up by node
    // number, so nodes must be listed in that order, starting at 0.
    locals.push_back(r.local);
    if (drawsNode(r)) {
      // drawnNodes and samplers grow together: entry s of one belongs to entry s of the other.
      u.drawnNodes.push_back(r.node);
      samplers.push_back(std::make_unique<PotentialSampler>(
          nodeView(h, r.node, r.pairs), potentialOf(r), r.sigma, streamSeed(options.seed, r.node)));
    } else if (!r.potential.empty()) {
      u.fixedNodes.push_back(r.node);
    }
  }
  const int draws = options.draws;
  // Without draws the two node lists are still returned filled.
  if (draws <= 0) return u;
  u.draws = draws;
  const std::size_t n = h.alternatives.size();
  const int places = static_cast<int>(std::min<std::size_t>(kRankedPlaces, n));
  std::vector<std::vector<double>> values(n, std::vector<double>(draws));
  std::vector<std::vector<int>> counts(n, std::vector<int>(places, 0));
  std::vector<int> order(n);
  std::vector<Eigen::MatrixXd> block(samplers.size());
  for (int d = 0; d < draws; ++d) {
    // Draw 130 is column 2 of the third block. With 2000 draws the last block starts at 1984 and
    // holds 16.
    const int inBlock = d % kBlock;
    if (inBlock == 0) {
      // The nodes' draws are independent: half of them on a second core
      // when there is one.
      const int count = std::min(kBlock, draws - d);
      // Steps of 2 from 0 and from 1 split the samplers into even and odd, so the two calls share
      // no sampler and no block entry.
      auto fill = [&](std::size_t first, std::size_t step) {
        for (std::size_t s = first; s < samplers.size(); s += step)
          block[s] = weightsOfColumns(samplers[s]->draw(count));
      };
      // The single-threaded fill covers every sampler, so it relies on a false return meaning that
      // neither half has run; drawing twice would move the streams on.
      if (samplers.size() < 2 || !onTwoCores([&] { fill(1, 2); }, [&] { fill(0, 2); })) fill(0, 1);
    }
    for (std::size_t s = 0; s < samplers.size(); ++s) {
      // Overwrites only the drawn nodes' weights, in place, so each draw replaces the one before.
      std::vector<double>& w = locals[u.drawnNodes[s]];
      for (std::size_t k = 0; k < w.size(); ++k) w[k] = block[s](k, inBlock);
    }
    const std::vector<double> g = globalWeights(h, locals, ideal).alternatives;
    for (std::size_t a = 0; a < n; ++a) values[a][d] = g[a];
    for (std::size_t a = 0; a < n; ++a) order[a] = static_cast<int>(a);
    // Only the first places ranks are needed. Ties go to the lower index, so each draw gives each
    // of these ranks to exactly one alternative.
    std::partial_sort(order.begin(), order.begin() + places, order.end(),
                      [&](int a, int b) { return g[a] > g[b] || (g[a] == g[b] && a < b); });
    for (int k = 0; k < places; ++k) ++counts[order[k]][k];
  }
  u.low.resize(n);
  u.high.resize(n);
  u.rankProbability.assign(n, std::vector<double>(places, 0.0));
  for (std::size_t a = 0; a < n; ++a) {
    // Sorting loses the order of the draws, so it waits until all are made.
    std::sort(values[a].begin(), values[a].end());
    // With 2000 draws this is position 49.975, between the 50th and 51st smallest values.
    u.low[a] = percentile(values[a], 0.025);
    u.high[a] = percentile(values[a], 0.975);
    for (int k = 0; k < places; ++k)
      u.rankProbability[a][k] = static_cast<double>(counts[a][k]) / draws;
  }
  return u;
}

}  // namespace choice
