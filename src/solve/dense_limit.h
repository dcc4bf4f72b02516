// The dense limit in force: components of at most this many vertices are
// solved with the dense LDLT (kDenseLaplaceMaxVertices of
// solve/sparse_laplace.h unless changed). Tests and the benchmark move it to
// send a component to either solver; it is not part of the installed
// library.
#pragma once

namespace choice {

int denseLaplaceLimit();
void setDenseLaplaceLimit(int n);

}  // namespace choice
