// ComponentResult: what solving one connected component gives, as a value.
//
//   component   the component's number, from 1
//   vertices    its vertex indices, ascending (as in its ComponentView)
//   names       names[k] is the name of vertices[k]
//   potentials  potentials(k) belongs to vertices[k]; mean zero
//   weights     weights[k] belongs to names[k]: base^potential normalised to
//               sum 1 over the component's distinct names
//   by_name     the local indices in name order, one per distinct name (of
//               vertices that share a name, the last one), the order in which
//               the weight report lists them
//   index       the inconsistency index in degrees, rounded to two decimals;
//               -1 where the method computes none (the spanning-tree solver)
//   method      how the potentials were found
#pragma once

#include <string>
#include <vector>

#include <Eigen/Dense>

namespace choice {

enum class SolveMethod {
  kClosedForm,          // complete component: divergence / n
  kDense,               // dense LDLT of the Laplacian
  kDirect,              // sparse factorisation of the grounded Laplacian
  kConjugateGradient,   // conjugate gradients, Jacobi preconditioner
  kIncompleteCholesky,  // conjugate gradients, incomplete Cholesky preconditioner
  kSpanningTree,        // cycle correction, then integration along the tree
};

struct ComponentResult {
  int component = 0;
  std::vector<int> vertices;
  std::vector<std::string> names;
  Eigen::VectorXd potentials;
  std::vector<double> weights;
  std::vector<int> by_name;
  double index = -1.0;
  SolveMethod method = SolveMethod::kDense;

  int vertexCount() const { return static_cast<int>(vertices.size()); }
};

// "closed form", "dense", "sparse direct", "conjugate gradients",
// "incomplete Cholesky", "spanning tree".
inline const char* solveMethodName(SolveMethod method) {
  switch (method) {
    case SolveMethod::kClosedForm:
      return "closed form";
    case SolveMethod::kDense:
      return "dense";
    case SolveMethod::kDirect:
      return "sparse direct";
    case SolveMethod::kConjugateGradient:
      return "conjugate gradients";
    case SolveMethod::kIncompleteCholesky:
      return "incomplete Cholesky";
    case SolveMethod::kSpanningTree:
      return "spanning tree";
  }
  return "unknown";
}

}  // namespace choice
