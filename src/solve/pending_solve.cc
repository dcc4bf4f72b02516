// Placeholders for the solver and report stages until they are written; each
// definition here goes away when its stage exists.
#include "model/flow.h"

// Parameters stay unnamed in these definitions because no body reads them, which also avoids
// unused-parameter warnings.
void Flow::solve(bool) {}
void Flow::solve_laplace(int) {}
void Flow::solve_complete(int) {}
void Flow::solve_cycle(int) {}
void Flow::makeLaplaceMatrix(int) {}
void Flow::makeFlowDiffEigen(int) {}
// The empty braces build a vector of size 0, so a caller has to check size() before reading a
// coefficient.
Eigen::VectorXd Flow::solveLaplaceEq() { return {}; }
// The vector is taken by reference and left exactly as passed in, with no shift applied.
void Flow::normalizePotentialEigen(Eigen::VectorXd&) {}
std::map<int, double> Flow::eigenVector2map(const Eigen::VectorXd&) { return {}; }
void Flow::normalizePotential(std::map<int, double>&) {}
std::map<std::string, Eigen::VectorXd> Flow::setComponentFlowVector(int) { return {}; }
// The result is 0.0 for every argument, so it can't be told apart from a computed zero.
double Flow::setInconsistencyIndex(int) { return 0.0; }
double Flow::getIncIdx_05(int) { return 0.0; }
double Flow::getIncIdx_10(int) { return 0.0; }
void Flow::printInconsistency(int, int) {}
void Flow::showInconsistency() {}
void Flow::makeWeight() {}
void Flow::printWeight(std::string, bool, bool, int, int) {}
void Flow::printPotential(std::string, bool, bool, int, int) {}
void Flow::printVertices() {}
void Flow::testCOP() {}
void Flow::testRankReversal() {}
