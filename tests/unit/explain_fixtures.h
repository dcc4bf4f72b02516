// Fixtures of the explanation tests: project files written by the test, random
// projects of several components with the ratios they state, and a plain
// dense least-squares fit to compare the library's results with.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <Eigen/Dense>

#include "model/component_view.h"

namespace explain_testing {

// A project text in a temporary file, removed with the object.
class ProjectFile {
 public:
  explicit ProjectFile(const std::string& text) {
    char name[] = "/tmp/explain_project_XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    path_ = name;
    std::ofstream(path_, std::ios::binary) << text;
  }
  ~ProjectFile() { std::remove(path_.c_str()); }
  ProjectFile(const ProjectFile&) = delete;
  ProjectFile& operator=(const ProjectFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

enum class Shape { kTree, kCycle, kComplete, kDense };

struct ComponentSpec {
  int n;
  Shape shape;
};

// A random project and what its statements say.
struct RandomProject {
  std::string text;
  std::vector<std::string> vertices;  // in the order of the vertex list
  std::vector<std::string> isolated;  // listed, never compared
  // Ordered pair (a, b) -> the product of a/b over the statements "a:b = ...",
  // as the project model multiplies repeated ratios of one ordered pair.
  std::map<std::pair<std::string, std::string>, double> product;
  double flownorm = 0.0;  // 0: no flownorm statement

  // The a/b ratio of the pair as the standard run combines its statements.
  double stated(const std::string& a, const std::string& b) const {
    double r = 1.0;
    if (const auto f = product.find({a, b}); f != product.end()) r *= f->second;
    if (const auto f = product.find({b, a}); f != product.end()) r /= f->second;
    return r;
  }
  bool compared(const std::string& a, const std::string& b) const {
    return product.count({a, b}) > 0 || product.count({b, a}) > 0;
  }
  // The factor flownorm applies: flownorm over the largest |log2| of an
  // ordered pair's product (1 without flownorm).
  double scale() const {
    if (!(flownorm > 0.0)) return 1.0;
    double top = 0.0;
    for (const auto& entry : product) top = std::max(top, std::fabs(std::log2(entry.second)));
    return flownorm / top;
  }
};

inline std::string formatNumber(double x) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g", x);
  return buffer;
}

// Components of the given sizes and shapes (names p<c>q<i>), `isolated`
// alternatives in no statement, vertices listed in shuffled order (so arcs
// point both ways after aggregation). Every compared pair gets one statement
// and, at random, a second one in the same order (parallel) or the reverse
// order (antiparallel). Ratios are 2^(v_a - v_b + noise) with hidden values v;
// noise 0 gives consistent ratios.
inline RandomProject randomProject(const std::vector<ComponentSpec>& specs, int isolated,
                                   double flownorm, double noise, std::mt19937& rng) {
  RandomProject project;
  project.flownorm = flownorm;
  std::normal_distribution<double> gauss(0.0, 1.0);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  std::vector<std::string> names;
  std::vector<std::string> statements;
  auto state = [&](const std::string& a, const std::string& b, double log2ratio) {
    // Both sides scaled by a random factor: a:b = x r : x.
    const double x = std::exp2(std::floor(4.0 * uniform(rng)));
    const double ra = x * std::exp2(log2ratio);
    statements.push_back("ratio: {" + a + ":" + b + " = " + formatNumber(ra) + ":" +
                         formatNumber(x) + "};");
    // The ratio as the model reads it back from the text.
    const double read = std::stod(formatNumber(ra)) / std::stod(formatNumber(x));
    auto [at, inserted] = project.product.emplace(std::make_pair(a, b), read);
    if (!inserted) at->second *= read;
  };
  for (std::size_t c = 0; c < specs.size(); ++c) {
    const int n = specs[c].n;
    std::vector<std::string> local;
    std::vector<double> value;
    for (int i = 0; i < n; ++i) {
      local.push_back("p" + std::to_string(c + 1) + "q" + std::to_string(i));
      value.push_back(1.5 * gauss(rng));
    }
    std::set<std::pair<int, int>> pairs;
    auto link = [&](int i, int j) {
      if (i != j) pairs.insert({std::min(i, j), std::max(i, j)});
    };
    switch (specs[c].shape) {
      case Shape::kTree:
        for (int i = 1; i < n; ++i) link(std::uniform_int_distribution<int>(0, i - 1)(rng), i);
        break;
      case Shape::kCycle:
        for (int i = 0; i < n; ++i) link(i, (i + 1) % n);
        break;
      case Shape::kComplete:
        for (int i = 0; i < n; ++i)
          for (int j = i + 1; j < n; ++j) link(i, j);
        break;
      case Shape::kDense:
        for (int i = 1; i < n; ++i) link(std::uniform_int_distribution<int>(0, i - 1)(rng), i);
        for (int k = 0; k < n; ++k) {
          link(std::uniform_int_distribution<int>(0, n - 1)(rng),
               std::uniform_int_distribution<int>(0, n - 1)(rng));
        }
        break;
    }
    for (const auto& [i, j] : pairs) {
      const bool forward = uniform(rng) < 0.5;
      const int a = forward ? i : j;
      const int b = forward ? j : i;
      state(local[a], local[b], value[a] - value[b] + noise * gauss(rng));
      const double extra = uniform(rng);
      if (extra < 0.25) state(local[a], local[b], value[a] - value[b] + noise * gauss(rng));
      if (extra > 0.75) state(local[b], local[a], value[b] - value[a] + noise * gauss(rng));
    }
    names.insert(names.end(), local.begin(), local.end());
  }
  for (int k = 0; k < isolated; ++k) {
    project.isolated.push_back("lone" + std::to_string(k));
    names.push_back(project.isolated.back());
  }
  std::shuffle(names.begin(), names.end(), rng);
  project.vertices = names;
  std::string vertices;
  for (const std::string& name : names) vertices += (vertices.empty() ? "" : ",") + name;
  project.text = "#!\ninterface: {choice};\nname: {Random};\nvertices: {" + vertices + "};\n";
  for (const std::string& s : statements) project.text += s + "\n";
  if (flownorm > 0.0) project.text += "flownorm: {" + formatNumber(flownorm) + "};\n";
  return project;
}

using Arc = std::array<int, 2>;  // tail, head

// The mean-zero least-squares potential of a connected graph: min |B x - f|^2
// with the row 1^T appended to B (and 0 to f), which fixes the mean without
// changing the fit, solved by a column-pivoting QR of the stacked matrix.
inline Eigen::VectorXd leastSquares(int n, const std::vector<Arc>& arcs, const Eigen::VectorXd& f) {
  const int m = static_cast<int>(arcs.size());
  Eigen::MatrixXd a = Eigen::MatrixXd::Zero(m + 1, n);
  Eigen::VectorXd rhs = Eigen::VectorXd::Zero(m + 1);
  for (int e = 0; e < m; ++e) {
    a(e, arcs[e][0]) = -1.0;
    a(e, arcs[e][1]) = 1.0;
    rhs(e) = f(e);
  }
  a.row(m).setOnes();
  return a.colPivHouseholderQr().solve(rhs);
}

// B x: the flow the potential x induces along the arcs.
inline Eigen::VectorXd induced(const std::vector<Arc>& arcs, const Eigen::VectorXd& x) {
  Eigen::VectorXd out(arcs.size());
  for (std::size_t e = 0; e < arcs.size(); ++e) out(e) = x(arcs[e][1]) - x(arcs[e][0]);
  return out;
}

// Whether the arcs connect all n vertices.
inline bool connected(int n, const std::vector<Arc>& arcs) {
  std::vector<int> root(n);
  for (int v = 0; v < n; ++v) root[v] = v;
  auto find = [&](int v) {
    while (root[v] != v) v = root[v] = root[root[v]];
    return v;
  };
  int parts = n;
  for (const Arc& arc : arcs) {
    const int a = find(arc[0]);
    const int b = find(arc[1]);
    if (a != b) {
      root[a] = b;
      --parts;
    }
  }
  return parts <= 1;
}

// A connected component of n alternatives named "0" .. "n-1": a random
// spanning tree plus `extra` random arcs (a pair at most once), with flows
// v_h - v_t + noise for hidden values v.
inline choice::ComponentView randomView(int n, int extra, double noise, std::mt19937& rng) {
  choice::ComponentView view;
  view.component = 1;
  std::normal_distribution<double> gauss(0.0, 1.0);
  std::vector<double> value(n);
  for (int v = 0; v < n; ++v) {
    view.vertices.push_back(v);
    view.names.push_back(std::to_string(v));
    value[v] = 2.0 * gauss(rng);
  }
  std::set<std::pair<int, int>> seen;
  auto add = [&](int t, int h) {
    if (t == h || !seen.insert({std::min(t, h), std::max(t, h)}).second) return;
    view.arcs.push_back(
        {t, h, value[h] - value[t] + noise * gauss(rng), static_cast<int>(view.arcs.size())});
  };
  for (int v = 1; v < n; ++v) {
    const int u = std::uniform_int_distribution<int>(0, v - 1)(rng);
    if (rng() % 2)
      add(u, v);
    else
      add(v, u);
  }
  std::uniform_int_distribution<int> any(0, n - 1);
  for (int k = 0; k < extra; ++k) add(any(rng), any(rng));
  return view;
}

}  // namespace explain_testing
