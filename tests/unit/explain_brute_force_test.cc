// The explanations against brute force: every quantity of every component of
// random projects (several components, parallel and antiparallel statements,
// flownorm, trees, single cycles, complete and random components) compared
// with what a plain dense least-squares fit gives when one judgment is
// removed or changed and the rest re-solved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "explain/ask.h"
#include "explain/explain.h"
#include "explain/student_t.h"
#include "model/flow.h"
#include "unit/explain_fixtures.h"

using namespace choice;
using namespace explain_testing;

namespace {

constexpr double kTol = 1e-8;
constexpr double kDegrees = 180.0 / 3.141592653589793;

// |a - b| within tol relative to the larger of 1 and |b|.
void expectClose(double a, double b, const std::string& what) {
  EXPECT_NEAR(a, b, kTol * std::max(1.0, std::fabs(b))) << what;
}

// The angle between a flow and the fit of it, from the sine |r| / |f|.
double indexOf(const std::vector<Arc>& arcs, int n, const Eigen::VectorXd& f) {
  const Eigen::VectorXd r = f - induced(arcs, leastSquares(n, arcs, f));
  return std::asin(std::min(1.0, r.norm() / f.norm())) * kDegrees;
}

// One component checked against brute force. The test's own graph uses the
// judgment rows' pairs (b -> a) with flows s log2(stated), where "stated" is
// the test's own product of the project's statements.
void checkComponent(const ComponentExplanation& c, const RandomProject& project, double s,
                    const std::string& label) {
  const int n = c.alternative_count;
  const int m = c.judgment_count;
  ASSERT_EQ(static_cast<int>(c.ranking.size()), n) << label;
  ASSERT_EQ(static_cast<int>(c.judgments.size()), m) << label;
  std::map<std::string, int> index;
  for (int i = 0; i < n; ++i) index[c.ranking[i].name] = i;

  std::vector<Arc> arcs;
  Eigen::VectorXd f(m);
  for (int e = 0; e < m; ++e) {
    const JudgmentRow& row = c.judgments[e];
    ASSERT_TRUE(project.compared(row.a, row.b)) << label << " " << row.a << ":" << row.b;
    arcs.push_back({index.at(row.b), index.at(row.a)});
    f(e) = s * std::log2(project.stated(row.a, row.b));
    // From the statements' own numbers: the same double as the test's product.
    EXPECT_EQ(row.stated, project.stated(row.a, row.b)) << label << " stated";
  }
  // Every compared pair of the component is one judgment.
  std::set<std::pair<std::string, std::string>> pairs;
  for (const auto& entry : project.product) {
    if (index.count(entry.first.first) == 0) continue;
    pairs.insert(std::minmax(entry.first.first, entry.first.second));
  }
  EXPECT_EQ(static_cast<int>(pairs.size()), m) << label;

  const Eigen::VectorXd x = leastSquares(n, arcs, f);
  const Eigen::VectorXd fitted = induced(arcs, x);
  const Eigen::VectorXd r = f - fitted;
  for (int i = 0; i < n; ++i) expectClose(c.ranking[i].potential, x(i), label + " potential");
  EXPECT_EQ(c.cycles, m - n + 1) << label;
  // The report's index is an arccosine, which near 0 resolves only about
  // 1e-6 degrees; the brute force takes the arcsine.
  EXPECT_NEAR(c.index_deg, indexOf(arcs, n, f), 1e-5) << label << " index";

  // Jacobian of the potential: column e is the change of X when judgment e
  // changes by 1, by re-solving.
  Eigen::MatrixXd jacobian(n, m);
  for (int e = 0; e < m; ++e) {
    Eigen::VectorXd g = f;
    g(e) += 1.0;
    jacobian.col(e) = leastSquares(n, arcs, g) - x;
  }

  // A complete component: the principal eigenvalue of the test's own matrix
  // of stated ratios from Eigen's general eigen-solver, Saaty's ratio with
  // the random index of n, and the geometric index of the fitted ratios.
  const bool complete = static_cast<int>(pairs.size()) == n * (n - 1) / 2;
  EXPECT_EQ(c.complete, complete) << label;
  if (complete && n >= 3) {
    Eigen::MatrixXd a(n, n);
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        a(i, j) = i == j ? 1.0 : project.stated(c.ranking[i].name, c.ranking[j].name);
        if (i < j) {
          const double d = std::log(a(i, j)) - std::log(2.0) * (x(i) - x(j)) / s;
          sum += d * d;
        }
      }
    }
    expectClose(c.gci, 2.0 * sum / ((n - 1) * (n - 2)), label + " gci");
    const Eigen::VectorXcd eigenvalues = a.eigenvalues();
    double lambda = eigenvalues(0).real();
    for (int k = 1; k < n; ++k) lambda = std::max(lambda, eigenvalues(k).real());
    static const double kRandomIndex[] = {0.58, 0.90, 1.12, 1.24, 1.32, 1.41, 1.45, 1.49};
    if (n <= 10) {
      expectClose(c.lambda_max, lambda, label + " lambda_max");
      expectClose(c.saaty_cr, (lambda - n) / (n - 1) / kRandomIndex[n - 3], label + " cr");
    } else {
      EXPECT_TRUE(std::isnan(c.saaty_cr)) << label;
    }
  } else {
    EXPECT_TRUE(std::isnan(c.saaty_cr) && std::isnan(c.gci) && std::isnan(c.lambda_max)) << label;
  }

  // Judgments: leverage by changing, deleted residual and the index if fixed
  // by removing, then setting the judgment to what the others imply.
  for (int e = 0; e < m; ++e) {
    const JudgmentRow& row = c.judgments[e];
    const std::string what = label + " judgment " + row.a + ":" + row.b;
    const int t = arcs[e][0];
    const int h = arcs[e][1];
    EXPECT_TRUE(row.exact) << what;
    expectClose(row.fitted, std::exp2(fitted(e) / s), what + " fitted");
    expectClose(row.residual_log2, r(e) / s, what + " residual");
    std::vector<Arc> others = arcs;
    others.erase(others.begin() + e);
    const bool bridge = !connected(n, others);
    EXPECT_EQ(row.unchecked, bridge) << what;
    if (bridge) {
      EXPECT_EQ(row.leverage, 1.0) << what;
      EXPECT_TRUE(std::isnan(row.implied) && std::isnan(row.deleted_residual_log2) &&
                  std::isnan(row.index_if_fixed_deg))
          << what;
      continue;
    }
    expectClose(row.leverage, jacobian(h, e) - jacobian(t, e), what + " leverage");
    Eigen::VectorXd g(m - 1);
    for (int k = 0, j = 0; k < m; ++k)
      if (k != e) g(j++) = f(k);
    const Eigen::VectorXd y = leastSquares(n, others, g);
    const double implied = y(h) - y(t);
    expectClose(row.deleted_residual_log2, (f(e) - implied) / s, what + " deleted residual");
    expectClose(row.implied, std::exp2(implied / s), what + " implied");
    Eigen::VectorXd fixed = f;
    fixed(e) = implied;
    // The index is flat near 0 (a single cycle): compare the sines there.
    const double theta = indexOf(arcs, n, fixed);
    EXPECT_NEAR(std::sin(row.index_if_fixed_deg / kDegrees), std::sin(theta / kDegrees), 1e-7)
        << what << " index if fixed";
  }
  // Listed most improving first, the unchecked last.
  for (int e = 1; e < m; ++e) {
    const JudgmentRow& before = c.judgments[e - 1];
    const JudgmentRow& after = c.judgments[e];
    EXPECT_FALSE(before.unchecked && !after.unchecked) << label;
    if (!before.unchecked && !after.unchecked) {
      EXPECT_LE(before.index_if_fixed_deg, after.index_if_fixed_deg) << label;
    }
  }

  // Noise, intervals of the potentials.
  const double nu = static_cast<double>(m - n + 1);
  const double sigma = nu > 0 ? r.norm() / std::sqrt(nu) : NAN;
  const double t = nu > 0 ? studentTQuantile(0.975, nu) : NAN;
  if (nu > 0) {
    expectClose(c.sigma_log2, sigma / s, label + " sigma");
  } else {
    EXPECT_TRUE(std::isnan(c.sigma_log2)) << label;
  }
  for (int i = 0; i < n; ++i) {
    const RankRow& row = c.ranking[i];
    if (nu == 0) {
      EXPECT_TRUE(std::isnan(row.ci_low) && std::isnan(row.ci_high)) << label;
      continue;
    }
    const double half = t * sigma * jacobian.row(i).norm();
    expectClose(row.ci_low, x(i) - half, label + " ci_low " + row.name);
    expectClose(row.ci_high, x(i) + half, label + " ci_high " + row.name);
    double sum = 0.0;
    for (int j = 0; j < n; ++j) sum += std::exp2(x(j));
    expectClose(row.weight_ci_low, std::min(1.0, std::exp2(x(i) - half) / sum),
                label + " weight_ci_low " + row.name);
    expectClose(row.weight_ci_high, std::min(1.0, std::exp2(x(i) + half) / sum),
                label + " weight_ci_high " + row.name);
    // Ranks: j is significantly above i when the 95% interval of X_j - X_i,
    // of variance sigma^2 |J_j - J_i|^2, lies above 0.
    int above = 0;
    int below = 0;
    for (int j = 0; j < n; ++j) {
      if (j == i) continue;
      const double d = x(j) - x(i);
      const double se = sigma * (jacobian.row(j) - jacobian.row(i)).norm();
      if (d - t * se > 0) ++above;
      if (-d - t * se > 0) ++below;
    }
    EXPECT_EQ(row.rank_best, 1 + above) << label << " rank_best " << row.name;
    EXPECT_EQ(row.rank_worst, n - below) << label << " rank_worst " << row.name;
  }
  if (nu == 0) {
    for (const RankRow& row : c.ranking) {
      EXPECT_EQ(row.rank_best, 0) << label;
      EXPECT_TRUE(std::isnan(row.weight_ci_low) && std::isnan(row.weight_ci_high)) << label;
    }
  }
  // Report order: weights descending.
  for (int i = 1; i < n; ++i) EXPECT_GE(c.ranking[i - 1].weight, c.ranking[i].weight) << label;

  // Neighbours: the contrast's variance from the Jacobian, the swap and the
  // smallest total change by applying them and re-solving.
  ASSERT_EQ(static_cast<int>(c.order.size()), n - 1) << label;
  for (int k = 0; k + 1 < n; ++k) {
    const OrderRow& row = c.order[k];
    const std::string what = label + " order " + row.upper + ">" + row.lower;
    EXPECT_EQ(row.upper, c.ranking[k].name) << what;
    EXPECT_EQ(row.lower, c.ranking[k + 1].name) << what;
    const int u = k;
    const int l = k + 1;
    const double gamma = x(u) - x(l);
    const Eigen::VectorXd grad = (jacobian.row(u) - jacobian.row(l)).transpose();
    const double big_r = grad.squaredNorm();
    expectClose(row.ratio, std::exp2(gamma), what + " ratio");
    expectClose(row.min_total_change_log2, gamma / (s * std::sqrt(big_r)), what + " total");
    Eigen::VectorXd moved = f - gamma * grad / big_r;
    const Eigen::VectorXd xm = leastSquares(n, arcs, moved);
    EXPECT_NEAR(xm(u), xm(l), kTol) << what << " total change applied";
    EXPECT_NEAR((moved - f).norm() / s, row.min_total_change_log2, kTol) << what;
    ASSERT_TRUE(row.swap.has_value()) << what;
    int e = -1;
    for (int j = 0; j < m; ++j)
      if (c.judgments[j].a == row.swap->a && c.judgments[j].b == row.swap->b) e = j;
    ASSERT_GE(e, 0) << what;
    EXPECT_NEAR(std::fabs(grad(e)), grad.cwiseAbs().maxCoeff(), kTol) << what << " largest";
    expectClose(row.swap->from, c.judgments[e].stated, what + " swap from");
    Eigen::VectorXd swapped = f;
    swapped(e) = s * std::log2(row.swap->to);
    const Eigen::VectorXd xs = leastSquares(n, arcs, swapped);
    EXPECT_NEAR(xs(u), xs(l), 1e-7) << what << " swap applied";
    if (nu == 0) {
      EXPECT_TRUE(std::isnan(row.z) && !row.tied.has_value()) << what;
      continue;
    }
    const double se = sigma * std::sqrt(big_r);
    expectClose(row.z, gamma / se, what + " z");
    expectClose(row.ci_low, std::exp2(gamma - t * se), what + " ci_low");
    expectClose(row.ci_high, std::exp2(gamma + t * se), what + " ci_high");
    ASSERT_TRUE(row.tied.has_value()) << what;
    EXPECT_EQ(*row.tied, gamma - t * se <= 0.0) << what;
  }
}

// The bridges of the component's judgments (on no cycle, by removing each
// and testing connectivity) covered by a new comparison of u and v: those
// whose removal separates u from v.
std::vector<int> bridgesCovered(const ComponentExplanation& c, const std::vector<bool>& bridge,
                                int u, int v) {
  const int n = c.alternative_count;
  std::map<std::string, int> index;
  for (int i = 0; i < n; ++i) index[c.ranking[i].name] = i;
  std::vector<int> out;
  for (std::size_t e = 0; e < c.judgments.size(); ++e) {
    if (!bridge[e]) continue;
    // Union of every judgment but e; u and v apart means e separates them.
    std::vector<int> root(n);
    for (int k = 0; k < n; ++k) root[k] = k;
    auto find = [&](int k) {
      while (root[k] != k) k = root[k] = root[root[k]];
      return k;
    };
    for (std::size_t f = 0; f < c.judgments.size(); ++f)
      if (f != e) root[find(index.at(c.judgments[f].a))] = find(index.at(c.judgments[f].b));
    if (find(u) != find(v)) out.push_back(static_cast<int>(e));
  }
  return out;
}

// The "check" suggestions of one component against brute force: each pair
// is not compared yet and covers as many bridges not yet covered as the
// best pair of all would; together they cover every bridge (but in a
// component of two alternatives, where no pair can).
void checkCheckSuggestions(const ComponentExplanation& c, const std::vector<AskRow>& rows,
                           const RandomProject& project, const std::string& label) {
  const int n = c.alternative_count;
  std::map<std::string, int> index;
  for (int i = 0; i < n; ++i) index[c.ranking[i].name] = i;
  std::vector<bool> bridge;
  for (const JudgmentRow& row : c.judgments) bridge.push_back(row.unchecked);
  std::vector<bool> covered(bridge.size(), false);
  for (const AskRow& row : rows) {
    ASSERT_TRUE(index.count(row.a) && index.count(row.b)) << label << " " << row.a;
    EXPECT_FALSE(project.compared(row.a, row.b)) << label << " " << row.a << ":" << row.b;
    auto fresh = [&](int u, int v) {
      int count = 0;
      for (int e : bridgesCovered(c, bridge, u, v)) count += covered[e] ? 0 : 1;
      return count;
    };
    int best = 0;
    for (int u = 0; u < n; ++u)
      for (int v = u + 1; v < n; ++v)
        if (!project.compared(c.ranking[u].name, c.ranking[v].name))
          best = std::max(best, fresh(u, v));
    EXPECT_EQ(fresh(index.at(row.a), index.at(row.b)), best)
        << label << " check " << row.a << " with " << row.b;
    for (int e : bridgesCovered(c, bridge, index.at(row.a), index.at(row.b))) covered[e] = true;
  }
  for (std::size_t e = 0; e < bridge.size(); ++e) {
    if (bridge[e] && n > 2) {
      EXPECT_TRUE(covered[e]) << label << " bridge left";
    }
  }
}

// The suggestions rebuilt from the rows and the project's statements; the
// "check" ones of each component come from the explanation itself and are
// checked apart (checkCheckSuggestions).
std::vector<AskRow> expectedAsk(const Explanation& e, const RandomProject& project) {
  std::vector<AskRow> ask;
  const std::string anchor = e.components.front().ranking.front().name;
  for (std::size_t c = 1; c < e.components.size(); ++c)
    ask.push_back({e.components[c].ranking.front().name, anchor, "join"});
  // The alternatives in no comparison in the order of the vertex list.
  for (const std::string& name : project.vertices) {
    if (std::find(project.isolated.begin(), project.isolated.end(), name) != project.isolated.end())
      ask.push_back({name, anchor, "join"});
  }
  std::set<std::pair<std::string, std::string>> listed;
  for (const AskRow& row : e.ask) {
    if (row.reason != "check") continue;
    ask.push_back(row);
    listed.insert(std::minmax(row.a, row.b));
  }
  std::vector<std::pair<double, AskRow>> with_z;
  std::vector<std::pair<double, AskRow>> without;
  for (const ComponentExplanation& c : e.components) {
    for (const OrderRow& row : c.order) {
      if (project.compared(row.upper, row.lower)) continue;
      if (listed.count(std::minmax(row.upper, row.lower)) > 0) continue;
      if (c.cycles == 0)
        without.push_back({-row.resistance, {row.upper, row.lower, "order"}});
      else if (row.tied.value_or(false))
        with_z.push_back({row.z, {row.upper, row.lower, "order"}});
    }
  }
  auto by = [](const auto& x, const auto& y) { return x.first < y.first; };
  std::stable_sort(with_z.begin(), with_z.end(), by);
  std::stable_sort(without.begin(), without.end(), by);
  for (const auto& entry : with_z) ask.push_back(entry.second);
  for (const auto& entry : without) ask.push_back(entry.second);
  return ask;
}

struct Case {
  const char* label;
  std::vector<ComponentSpec> components;
  int isolated;
  double flownorm;
};

const Case kCases[] = {
    {"tree and cycle", {{5, Shape::kTree}, {4, Shape::kCycle}}, 0, 0.0},
    {"complete, random and isolated", {{5, Shape::kComplete}, {7, Shape::kDense}}, 2, 0.0},
    {"flownorm", {{6, Shape::kDense}, {4, Shape::kComplete}, {3, Shape::kTree}}, 1, 1.0},
    {"flownorm 3.5 and pairs", {{2, Shape::kTree}, {8, Shape::kDense}, {3, Shape::kCycle}}, 0, 3.5},
    {"larger random", {{12, Shape::kDense}, {9, Shape::kComplete}}, 1, 0.0},
    {"complete of 3 and 11", {{3, Shape::kComplete}, {11, Shape::kComplete}}, 0, 2.0},
};

TEST(ExplainBruteForce, EveryQuantityAgreesWithRemovingOrChangingOneJudgment) {
  for (const Case& test : kCases) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
      std::mt19937 rng(seed);
      const RandomProject project =
          randomProject(test.components, test.isolated, test.flownorm, 0.4, rng);
      const std::string label = std::string(test.label) + " seed " + std::to_string(seed);
      ProjectFile file(project.text);
      const Explanation e = explainProject(loadSolvedProject(file.path()), ExplainOptions{});
      const double s = project.scale();
      EXPECT_NEAR(e.flownorm_scale, s, 1e-12 * s) << label;
      ASSERT_EQ(e.components.size(), test.components.size()) << label;
      for (std::size_t c = 0; c < e.components.size(); ++c) {
        EXPECT_EQ(e.components[c].component, static_cast<int>(c) + 1) << label;
        checkComponent(e.components[c], project, s, label + " Comp_" + std::to_string(c + 1));
      }
      for (const ComponentExplanation& c : e.components) {
        std::vector<AskRow> checks;
        std::set<std::string> names;
        for (const RankRow& row : c.ranking) names.insert(row.name);
        for (const AskRow& row : e.ask)
          if (row.reason == "check" && names.count(row.a) > 0) checks.push_back(row);
        checkCheckSuggestions(c, checks, project, label + " Comp_" + std::to_string(c.component));
      }
      const std::vector<AskRow> ask = expectedAsk(e, project);
      ASSERT_EQ(e.ask.size(), ask.size()) << label;
      for (std::size_t k = 0; k < ask.size(); ++k) {
        EXPECT_EQ(e.ask[k].a, ask[k].a) << label << " ask " << k;
        EXPECT_EQ(e.ask[k].b, ask[k].b) << label << " ask " << k;
        EXPECT_EQ(e.ask[k].reason, ask[k].reason) << label << " ask " << k;
      }
    }
  }
}

}  // namespace

// A random tree of 10,000 alternatives: past the exact greedy's budget the
// rest of the bridges is covered by the linear pass. Every judgment is a
// bridge; every suggested pair is new, and together they put every judgment
// on a cycle (the tree path between the two ends of some pair holds it).
TEST(ExplainAsk, CheckSuggestionsCoverEveryBridgeOfALargeTree) {
  const int n = 10000;
  std::mt19937 rng(7);
  ComponentExplanation c;
  c.component = 1;
  c.alternative_count = n;
  std::vector<int> parent(n, -1);
  std::vector<int> depth(n, 0);
  for (int i = 0; i < n; ++i) c.ranking.push_back({"v" + std::to_string(i)});
  std::set<std::pair<int, int>> compared;
  for (int i = 1; i < n; ++i) {
    parent[i] = std::uniform_int_distribution<int>(0, i - 1)(rng);
    depth[i] = depth[parent[i]] + 1;
    JudgmentRow row;
    row.a = c.ranking[parent[i]].name;
    row.b = c.ranking[i].name;
    row.unchecked = true;
    c.judgments.push_back(row);
    compared.insert({parent[i], i});
  }
  const std::vector<AskRow> ask = suggestComparisons({c}, {});
  std::vector<bool> covered(n, false);  // covered[i]: the judgment of i and its parent
  std::set<std::pair<int, int>> pairs;
  for (const AskRow& row : ask) {
    ASSERT_EQ(row.reason, "check");
    int u = std::stoi(row.a.substr(1));
    int v = std::stoi(row.b.substr(1));
    EXPECT_EQ(compared.count({std::min(u, v), std::max(u, v)}) +
                  compared.count({std::max(u, v), std::min(u, v)}),
              0u)
        << row.a << " with " << row.b;
    EXPECT_TRUE(pairs.insert({std::min(u, v), std::max(u, v)}).second) << row.a;
    while (u != v) {
      if (depth[u] < depth[v]) std::swap(u, v);
      covered[u] = true;
      u = parent[u];
    }
  }
  for (int i = 1; i < n; ++i) EXPECT_TRUE(covered[i]) << "v" << i;
  // Fewer pairs than leaves: each covers more than one leaf's judgment on
  // average, as pairs of two branches do.
  int leaves = 0;
  std::vector<int> children(n, 0);
  for (int i = 1; i < n; ++i) ++children[parent[i]];
  for (int i = 0; i < n; ++i) leaves += children[i] == 0 ? 1 : 0;
  EXPECT_LT(ask.size(), static_cast<std::size_t>(leaves));
}
