// Which differences in the ranking are real: intervals of the potentials,
// the uncertainty of each pair of neighbours, and the cheapest changes that
// would make two neighbours equal.
//
// With independent judgment errors of variance sigma^2, the potential
// X = L+ B^T f has the covariance L+ B^T (sigma^2 I) B L+ = sigma^2 L+. So
//
//   Var(X_i) = sigma^2 L+_ii, and for neighbours u above l,
//   gamma = X_u - X_l,  Var(gamma) = sigma^2 R,  R = (e_u - e_l)^T L+ (e_u - e_l),
//
// with sigma estimated from the residual (explain/fit.h). Then
// z = gamma / se with se = sigma sqrt(R), and the 95% interval of the weight
// ratio w_u / w_l = 2^gamma is 2^(gamma -+ t se) with t the 0.975 quantile of
// Student's t with nu degrees of freedom. The pair is tied when the interval
// holds 1. Without cycles (nu = 0) nothing estimates sigma: z, the interval
// and the tie are absent. With cycles but sigma = 0 the interval shrinks to
// the ratio itself and z = gamma / 0 is infinite (not a number for gamma = 0,
// an exact tie).
//
// Swap. Changing judgment e's flow by delta moves the potentials by
// delta L+ b_e, hence gamma by delta c_e with
//
//   c_e = b_e^T L+ (e_u - e_l) = y_h - y_t,   y = L+ (e_u - e_l)
//
// (y is the potential of a unit current from u to l, and c_e the current
// through e). The single judgment whose smallest change makes X_u = X_l is
// the one of largest |c_e| (the first in arc order among equals, equal
// meaning within a relative 1e-9: explain/contrasts.h); its change
// is delta = -gamma / c_e. Changing all judgments together by the vector
// delta, the smallest change with c^T delta = -gamma is delta = -gamma c / |c|^2,
// of length gamma / |c|, and |c|^2 = (e_u - e_l)^T L+ B^T B L+ (e_u - e_l) = R
// (L+ L L+ = L+): the minimal total change is gamma / sqrt(R) in flow units,
// gamma / (s sqrt(R)) in the project's.
//
// Ranges of ranks. Alternative j is significantly above i when the 95%
// interval of X_j - X_i lies above 0, X_j - X_i - t sigma sqrt(R_ij) > 0,
// with R_ij = (e_j - e_i)^T L+ (e_j - e_i) and the t and sigma of the
// neighbour intervals. The best rank of i is 1 + the number of alternatives
// significantly above it, the worst n - the number significantly below. Ties
// between neighbours chain (A ~ B ~ C while A is clearly above C); ranges
// do not. Up to kRankPairsLimit alternatives every pair is looked at; above,
// each alternative against the kRankNeighbours on each side of it in the
// order; those further away are counted as significantly above (below) it
// when the farthest of the window on that side is, and not otherwise: they
// are further apart in potential, but their R may be larger too, so without
// that the range runs on to rank 1 (n).
//
// Report order is the weight report's: largest weight first, equal weights
// the larger name first, not-a-number weights last.
#pragma once

#include <functional>
#include <vector>

#include "explain/explanation.h"
#include "explain/fit.h"
#include "model/component_view.h"

namespace choice {

class Contrasts;

// The local indices of the component in report order; weights[k] belongs
// to view.names[k].
std::vector<int> reportOrder(const std::vector<std::string>& names,
                             const std::vector<double>& weights);

// The ranking rows in the given order, with the 95% intervals of the
// potentials (sketched on the sketch route).
std::vector<RankRow> explainRanking(const ComponentView& view, const ComponentFit& fit,
                                    const std::vector<double>& weights,
                                    const std::vector<int>& order, const Contrasts& contrasts);

inline constexpr int kRankPairsLimit = 2000;
inline constexpr int kRankNeighbours = 50;

// Fills rank_best and rank_worst of rows (in report order; 0 without
// cycles). resistance(a, b) is R between the alternatives of rows a and b.
void rankRanges(const ComponentFit& fit, std::vector<RankRow>& rows,
                const std::function<double(int, int)>& resistance);

// The neighbour pairs of the order. On the sketch route, the first `top`
// pairs get their exact resistance and their swap; the others keep the
// sketch's resistance and have no swap.
std::vector<OrderRow> explainOrder(const ComponentView& view, const ComponentFit& fit,
                                   const std::vector<int>& order, Contrasts& contrasts, int top);

}  // namespace choice
