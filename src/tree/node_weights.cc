// Aggregation, least squares and eigenvectors of one node.
#include "tree/node_weights.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <utility>

#include "explain/fit.h"
#include "import/combine.h"
#include "import/comparisons.h"
#include "solve/ahp.h"
#include "solve/ahp_completion.h"
#include "solve/component_solve.h"

namespace choice {

namespace {

// Turns the input of one hierarchy node into local weights that sum to 1, together with its
// consistency figures. Judgments are first aggregated to one ratio per pair; the pairs then become
// arcs of a component or entries of a reciprocal matrix, from which the least-squares potential or
// the principal eigenvector gives the weights. solveNode runs the least-squares fit on a judged
// node under either method and replaces just the weights for the eigenvector one, while
// weightsFromPairs repeats the weight step alone for a given list of pairs. A child's position
// serves as its vertex, its matrix row and its weight index.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The standard run's aggregation: per ordered pair the product of its
// ratios, then one flow per pair of vertices, log2 of the forward product
// minus log2 of the backward one. a:b = 2:1 and b:a = 1:2 give 2 + 2 = 4.
// As there, a product that leaves the range of a double (1e300:1e-300, or
// two ratios of 1e200) goes on as a sum of logarithms.
struct OrderedProduct {
  double product = 0.0;  // 0 while no ratio
  bool far = false;      // out of range: log2Sum holds the pair's logarithm
  double log2Sum = 0.0;

  void multiply(double numerator, double denominator) {
    const double r = numerator / denominator;
    // A product of 0 means that no ratio has arrived yet, so the first one is taken as it is
    // instead of being multiplied into 0.
    const double next = product > 0.0 ? product * r : r;
    const double logRatio = std::log2(numerator) - std::log2(denominator);
    if (far) {
      log2Sum += logRatio;
    } else if (!std::isfinite(next) || next < std::numeric_limits<double>::min()) {
      // The sum starts from the logarithm of the product so far. Two ratios of 1e200 give about
      // 664.4 + 664.4 = 1328.8, although the product itself is infinite. Once far is set it stays
      // set, and the product is no longer read.
      log2Sum = (product > 0.0 ? std::log2(product) : 0.0) + logRatio;
      far = true;
    }
    product = next;
  }
  double log2() const { return far ? log2Sum : product > 0.0 ? std::log2(product) : 0.0; }
};

std::vector<NodePair> multiplyStatements(const TreeNode& node) {
  std::map<std::pair<int, int>, std::size_t> index;  // (min, max) -> position
  std::vector<NodePair> pairs;
  std::vector<OrderedProduct> forward, backward;
  for (const TreeJudgment& j : node.judgments) {
    const std::pair<int, int> key{std::min(j.first, j.second), std::max(j.first, j.second)};
    // emplace leaves an existing entry alone and returns it, so a pair met again, in either order,
    // finds the position of its first judgment.
    auto [it, fresh] = index.emplace(key, pairs.size());
    if (fresh) {
      pairs.push_back({j.first, j.second, 1.0, 0.0, 0});
      forward.emplace_back();
      backward.emplace_back();
    }
    const std::size_t k = it->second;
    // The first judgment fixes the orientation. With 3:1 for (0, 1) and then 1:2 for (1, 0),
    // forward holds 3 and backward 0.5, so the ratio of 0 to 1 becomes 6.
    NodePair& p = pairs[k];
    (j.first == p.a ? forward[k] : backward[k]).multiply(j.numerator, j.denominator);
    ++p.judgments;
  }
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    pairs[k].log2Ratio = forward[k].log2() - backward[k].log2();
    // The ratio itself from the products (5:1 stays 5, where 2^log2(5) is
    // 4.999999999999999), unless one of them left the range.
    if (forward[k].far || backward[k].far)
      pairs[k].ratio = std::exp2(pairs[k].log2Ratio);
    else
      pairs[k].ratio = (forward[k].product > 0.0 ? forward[k].product : 1.0) /
                       (backward[k].product > 0.0 ? backward[k].product : 1.0);
  }
  return pairs;
}

// Judges (a matrix is one judge): geometric means, as choice-import forms them.
std::vector<NodePair> combineJudges(const TreeNode& node) {
  std::vector<Judgment> judgments;
  judgments.reserve(node.judgments.size());
  for (const TreeJudgment& j : node.judgments)
    judgments.push_back({j.judge, j.first, j.second, j.numerator, j.denominator});
  std::vector<NodePair> pairs;
  for (const PairRatio& r : combineJudgments(judgments))
    pairs.push_back({r.first, r.second, r.numerator / r.denominator, r.log2Ratio, r.judges});
  return pairs;
}

// Counting is enough because the list holds an unordered pair at most once: 4 children need 6
// pairs. The product is formed in long long since n * (n - 1) leaves the range of a 32-bit int
// near n = 46342.
bool isComplete(int n, const std::vector<NodePair>& pairs) {
  return static_cast<long long>(pairs.size()) == static_cast<long long>(n) * (n - 1) / 2;
}

Eigen::VectorXd leastSquaresPotential(const ComponentView& view, bool complete) {
  return solveComponent(view, divergenceOf(view), complete).potential;
}

std::vector<double> eigenvectorWeights(int n, const std::vector<NodePair>& pairs, double* lambdaMax,
                                       const Eigen::MatrixXd* start) {
  Eigen::MatrixXd a = reciprocalMatrix(n, pairs);
  // A completion is needed only when entries are missing, so start has no effect on a complete
  // matrix.
  if (!isComplete(n, pairs)) a = completeForLambdaMax(a, start).matrix;
  const PrincipalEigen eigen = principalEigen(a);
  // Without convergence lambdaMax becomes NaN, but the weights are still returned from the vector
  // reached.
  if (lambdaMax != nullptr) *lambdaMax = eigen.converged ? eigen.lambda_max : kNaN;
  return std::vector<double>(eigen.vector.data(), eigen.vector.data() + eigen.vector.size());
}

}  // namespace

std::vector<NodePair> aggregateJudgments(const TreeNode& node) {
  if (node.input == NodeInput::kCompare) return multiplyStatements(node);
  if (node.input == NodeInput::kJudges || node.input == NodeInput::kMatrix)
    return combineJudges(node);
  return {};
}

ComponentView nodeView(const Hierarchy& h, int node, const std::vector<NodePair>& pairs) {
  ComponentView view;
  view.component = 1;
  const int n = static_cast<int>(h.nodes[node].children.size());
  view.vertices.resize(n);
  std::iota(view.vertices.begin(), view.vertices.end(), 0);
  for (int k = 0; k < n; ++k) view.names.push_back(h.childName(node, k));
  // A ratio of 4 for child 0 over child 2 becomes the arc 2 -> 0 with flow 2. The last value keeps
  // the position in pairs, so that an arc can be traced back to its pair.
  for (std::size_t e = 0; e < pairs.size(); ++e)
    view.arcs.push_back({pairs[e].b, pairs[e].a, pairs[e].log2Ratio, static_cast<int>(e)});
  return view;
}

Eigen::MatrixXd reciprocalMatrix(int children, const std::vector<NodePair>& pairs) {
  Eigen::MatrixXd a = Eigen::MatrixXd::Zero(children, children);
  for (int i = 0; i < children; ++i) a(i, i) = 1.0;
  for (const NodePair& p : pairs) {
    a(p.a, p.b) = p.ratio;
    a(p.b, p.a) = 1.0 / p.ratio;
  }
  return a;
}

std::vector<double> weightsOfPotential(const Eigen::VectorXd& x) {
  // Shifted by the largest potential, so that no power overflows; the
  // quotients are those of 2^x.
  const double top = x.size() == 0 ? 0.0 : x.maxCoeff();
  std::vector<double> w(x.size());
  double sum = 0.0;
  // The largest power is 2^0 = 1, so the sum is at least 1 for a non-empty x. Potentials 1, 0, -1
  // give 1, 0.5, 0.25 and, divided by 1.75, about 0.571, 0.286, 0.143.
  for (Eigen::Index i = 0; i < x.size(); ++i) sum += w[i] = std::exp2(x(i) - top);
  for (double& v : w) v /= sum;
  return w;
}

bool drawsNode(const NodeResult& result) {
  return !result.potential.empty() && result.cycles > 0 && std::isfinite(result.sigma) &&
         result.sigma > 0.0;
}

std::vector<double> weightsFromPairs(const Hierarchy& h, int node,
                                     const std::vector<NodePair>& pairs, TreeMethod method,
                                     const Eigen::MatrixXd* start) {
  const int n = static_cast<int>(h.nodes[node].children.size());
  if (method == TreeMethod::kEigenvector) return eigenvectorWeights(n, pairs, nullptr, start);
  const ComponentView view = nodeView(h, node, pairs);
  return weightsOfPotential(leastSquaresPotential(view, isComplete(n, pairs)));
}

NodeResult solveNode(const Hierarchy& h, int node, TreeMethod method) {
  const TreeNode& tn = h.nodes[node];
  const int n = static_cast<int>(tn.children.size());
  NodeResult r;
  r.node = node;
  // NaN marks a figure that was not computed; the early returns below and the conditional steps
  // further down rely on this start.
  r.index = r.quantile05 = r.quantile10 = r.saatyRatio = r.gci = r.gciThreshold = r.lambdaMax =
      r.sigma = kNaN;
  switch (tn.input) {
    case NodeInput::kSingle:
      r.local.assign(n, 1.0 / n);
      return r;
    case NodeInput::kValues:
    case NodeInput::kWeights: {
      // For values where lower is better the reciprocals are shared out: 2 and 4 become 0.5 and
      // 0.25, hence weights 2/3 and 1/3. Stated weights are taken as they are, whatever
      // higherIsBetter says.
      for (double v : tn.values)
        r.local.push_back((tn.input == NodeInput::kValues && !tn.higherIsBetter) ? 1.0 / v : v);
      double sum = std::accumulate(r.local.begin(), r.local.end(), 0.0);
      if (!std::isfinite(sum)) {
        // 1e308 and 1e308: scaled by the largest first.
        const double largest = *std::max_element(r.local.begin(), r.local.end());
        for (double& w : r.local) w /= largest;
        sum = std::accumulate(r.local.begin(), r.local.end(), 0.0);
      }
      for (double& w : r.local) w /= sum;
      return r;
    }
    default:
      break;
  }
  r.pairs = aggregateJudgments(tn);
  r.complete = isComplete(n, r.pairs);
  const ComponentView view = nodeView(h, node, r.pairs);
  const Eigen::VectorXd x = leastSquaresPotential(view, r.complete);
  r.potential.assign(x.data(), x.data() + x.size());
  r.index = inconsistencyIndex(flowVectors(view, x));
  if (n > 3) {
    r.quantile05 = indexQuantile05(n);
    r.quantile10 = indexQuantile10(n);
  }
  const ComponentFit fit = fitComponent(view, x, 1.0);
  r.cycles = fit.cycles;
  r.sigma = fit.sigma;
  r.local = weightsOfPotential(x);
  if (r.complete) {
    const Eigen::MatrixXd a = reciprocalMatrix(n, r.pairs);
    // r.local still holds the least-squares weights here, so the GCI is based on them under either
    // method. This has to come before the eigenvector step overwrites them.
    const Eigen::VectorXd w = Eigen::Map<const Eigen::VectorXd>(r.local.data(), n);
    r.gci = geometricConsistencyIndex(a, w);
    if (std::isfinite(r.gci)) r.gciThreshold = gciThreshold(n);
    // This eigenvalue serves the Saaty ratio alone and is computed under both methods; r.lambdaMax
    // is filled only by the eigenvector step below.
    const PrincipalEigen eigen = principalEigen(a);
    if (eigen.converged) r.saatyRatio = saatyConsistencyRatio(eigen.lambda_max, n);
  }
  // Only the weights change: potential, sigma, cycles and index remain those of the least-squares
  // fit.
  if (method == TreeMethod::kEigenvector)
    r.local = eigenvectorWeights(n, r.pairs, &r.lambdaMax, nullptr);
  return r;
}

}  // namespace choice
