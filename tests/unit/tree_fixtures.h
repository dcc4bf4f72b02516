// Fixtures of the hierarchy tests: hierarchies written in the test (with
// matrix files beside them in a scratch folder), and a dense least-squares
// fit and pseudo-inverse to compare the library's results with.
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <Eigen/Dense>

#include "tree/hierarchy.h"
#include "tree/hierarchy_reader.h"

namespace tree_testing {

// A scratch folder, removed with the object.
class Scratch {
 public:
  Scratch() {
    char name[] = "/tmp/tree_test_XXXXXX";
    const char* made = mkdtemp(name);
    path_ = made != nullptr ? made : "/tmp";
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  // Writes text to the file name in the folder and returns its path.
  std::string write(const std::string& name, const std::string& text) const {
    const std::string path = path_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The hierarchy of text, read as the file h.yaml in a scratch folder (so
// that matrix files written there are found).
inline choice::Hierarchy parseIn(const Scratch& scratch, const std::string& text) {
  return choice::parseHierarchy(text, scratch.path() + "/h.yaml");
}

// The mean-zero least-squares potential of arcs (tail, head, flow) on n
// vertices, from the dense normal equations with the constraint sum x = 0
// added as a row: independent of the library's solvers.
struct Arc {
  int tail;
  int head;
  double flow;
};
inline Eigen::VectorXd denseLeastSquares(int n, const std::vector<Arc>& arcs) {
  Eigen::MatrixXd a = Eigen::MatrixXd::Zero(static_cast<int>(arcs.size()) + 1, n);
  Eigen::VectorXd b = Eigen::VectorXd::Zero(static_cast<int>(arcs.size()) + 1);
  for (std::size_t e = 0; e < arcs.size(); ++e) {
    a(e, arcs[e].head) += 1.0;
    a(e, arcs[e].tail) -= 1.0;
    b(e) = arcs[e].flow;
  }
  a.row(arcs.size()).setOnes();
  return a.colPivHouseholderQr().solve(b);
}

// The Moore-Penrose pseudo-inverse of a symmetric matrix from its
// eigen-decomposition (eigenvalues below 1e-9 of the largest count as 0).
inline Eigen::MatrixXd pseudoInverse(const Eigen::MatrixXd& m) {
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(m);
  const Eigen::VectorXd& values = eigen.eigenvalues();
  const double top = values.cwiseAbs().maxCoeff();
  Eigen::VectorXd inverse(values.size());
  for (Eigen::Index i = 0; i < values.size(); ++i)
    inverse(i) = std::fabs(values(i)) > 1e-9 * top ? 1.0 / values(i) : 0.0;
  return eigen.eigenvectors() * inverse.asDiagonal() * eigen.eigenvectors().transpose();
}

// 2^x normalised.
inline std::vector<double> powerWeights(const Eigen::VectorXd& x) {
  std::vector<double> w(x.size());
  double sum = 0.0;
  for (Eigen::Index i = 0; i < x.size(); ++i) sum += w[i] = std::exp2(x(i));
  for (double& v : w) v /= sum;
  return w;
}

}  // namespace tree_testing
