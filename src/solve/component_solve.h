// The potential of one component and what follows from it, as functions of
// a ComponentView: the solvers, the inconsistency index and the weights.
//
// The potential X of a component is the least-squares fit of its arcs'
// flows, X(head) - X(tail) ~ flow, with mean zero (see
// solve/laplace_solver.h). On a complete component (one arc per vertex
// pair) the Laplacian is n I - J, so X = divergence / n solves the equation
// in closed form and already has mean zero.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <Eigen/Dense>

#include "model/component_view.h"
#include "solve/sparse_laplace.h"

namespace choice {

// Divergence (inflow minus outflow) of every local vertex, adding the arcs'
// flows in arc order.
Eigen::VectorXd divergenceOf(const ComponentView& view);

// The mean-zero least-squares potential from the divergence, through a
// LaplaceSolver; method tells which solver ran.
Eigen::VectorXd laplacePotential(const ComponentView& view, const Eigen::VectorXd& divergence,
                                 LaplaceMethod* method = nullptr);

// divergence / n: the potential of a complete component.
Eigen::VectorXd completePotential(const Eigen::VectorXd& divergence);

// The observed flow F of the component's arcs (in arc order) and the flow
// AX = X(head) - X(tail) that the potential x induces along them.
struct FlowVectors {
  Eigen::VectorXd f;
  Eigen::VectorXd ax;
};
FlowVectors flowVectors(const ComponentView& view, const Eigen::VectorXd& x);

// The angle between F and AX in degrees, rounded to two decimals (half away
// from zero): 0 for a consistent flow. A zero vector on either side gives
// not a number.
double inconsistencyIndex(const FlowVectors& vectors);
// The same without rounding.
double inconsistencyAngle(const FlowVectors& vectors);
// The same two, scaling the vectors they are given in place instead of
// copies of them (the vectors are left scaled).
double inconsistencyIndex(FlowVectors&& vectors);
double inconsistencyAngle(FlowVectors&& vectors);

// The tabulated 5% and 10% quantiles of the index for n vertices (4..15;
// 0 otherwise).
double indexQuantile05(int n);
double indexQuantile10(int n);

// w_i = base^X_i / sum_j base^X_j, keyed by name (names[i] belongs to
// potentials[i]; a name given twice keeps its first weight).
std::map<std::string, double> componentWeights(const std::vector<std::string>& names,
                                               const Eigen::VectorXd& potentials, double base);
// The same for potentials keyed by name.
std::map<std::string, double> componentWeights(const std::map<std::string, double>& potentials,
                                               double base);
// The weights of potentials in the order given, appended to out.
void appendWeights(const std::vector<double>& potentials, double base, std::vector<double>& out);
// The same weights in name order, appended to out.
void appendComponentWeights(const std::map<std::string, double>& potentials, double base,
                            std::vector<double>& out);

// Everything the standard run computes for one component.
struct ComponentSolution {
  Eigen::VectorXd potential;  // local order, mean zero
  double index = 0.0;         // inconsistencyIndex of the potential
  bool complete = false;      // solved in closed form
  LaplaceMethod method = LaplaceMethod::kDense;
};

// Solves a component of at least two vertices: in closed form when
// `complete`, otherwise through the Laplace solver. divergence: as
// divergenceOf gives it, or the caller's own values.
ComponentSolution solveComponent(const ComponentView& view, const Eigen::VectorXd& divergence,
                                 bool complete);

}  // namespace choice
