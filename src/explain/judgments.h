// Which judgment is wrong, and what should it have been: leverages, deleted
// residuals and the index each judgment's correction would leave.
//
// The fitted flow is B X = H f with the hat matrix H = B L+ B^T, the
// orthogonal projection onto the flows that potentials can explain (the
// range of B). Its diagonal is the leverage of arc e:
//
//   h_e = b_e^T L+ b_e,
//
// the effective resistance between the arc's ends. As a diagonal entry of a
// projection, 0 <= h_e <= 1, and h_e > 0 because b_e is not constant. The
// complement of B's range is the cycle space (the circulations), so h_e = 1
// exactly when the unit flow on e is orthogonal to every cycle, that is, when
// e lies on no cycle: nothing checks that judgment, and the analysis decides
// this from the graph (explain/bridges.h), not from a rounded h_e. A
// judgment on a cycle has h_e <= 1 - 1/n (the rest of the component joins
// its ends by a path of at most n - 1 unit resistors in parallel with it)
// and h_e >= 1/deg of either end (shorting all other vertices together
// leaves deg parallel unit resistors); estimated leverages are kept in
// these bounds.
//
// Deleted residual. Changing f_e by delta changes the fitted value of arc e
// by h_e delta. Let v be the value the other judgments imply for arc e (the
// fit without e, read at e). Setting f_e = v leaves that fit optimal (its
// residual at e is zero), so the full fit then reproduces v at e:
// v = fitted_e + h_e (v - f_e). Solving for v,
//
//   d_e = f_e - v = r_e / (1 - h_e),
//
// the stated flow minus what all the others imply: the residual freed of the
// pull the judgment has on its own fit. A judgment of high leverage (few
// cycles check it) has a small raw residual but a large deleted one.
//
// Index if fixed. With f' = f - d_e u_e (u_e the unit vector of arc e) the
// new residual is r' = (I - H) f' = r - d_e (I - H) u_e, and since
// u_e^T (I - H) u_e = 1 - h_e and r^T (I - H) u_e = r_e,
//
//   |r'|^2 = |r|^2 - 2 d_e r_e + d_e^2 (1 - h_e) = |r|^2 - r_e^2 / (1 - h_e),
//   |f'|^2 = |f|^2 - f_e^2 + (f_e - d_e)^2.
//
// The index is the angle between a flow and its projection, whose sine is
// |residual| / |flow|, so the component's index with judgment e set to what
// the others imply is
//
//   theta_e = arcsin sqrt(|r'|^2 / |f'|^2)
//
// (|r'|^2 clamped at 0: on a single cycle every theta_e is 0 and rounding can
// leave it slightly negative). Everything is computed with |f| divided out,
// so no square overflows.
//
// The list comes most improving first (theta ascending, arc order among
// equals, not-a-number after numbers), the unchecked judgments last.
#pragma once

#include <vector>

#include "explain/explanation.h"
#include "explain/fit.h"
#include "model/component_view.h"

namespace choice {

class Contrasts;

// The judgments of a component, ordered. bridge[k]: arc k lies on no cycle.
// On the sketch route, leverages come from the sketch and then the first
// `top` checked judgments of the list are recomputed exactly (and the list
// re-sorted) until the first `top` are all exact, with at most 4 * top
// exact solves.
std::vector<JudgmentRow> explainJudgments(const ComponentView& view, const ComponentFit& fit,
                                          const std::vector<bool>& bridge, Contrasts& contrasts,
                                          int top);

// theta_e in degrees from the fit and the arc's flow, residual and leverage
// (h < 1); exposed for the tests.
double indexIfFixed(const ComponentFit& fit, double flow, double residual, double leverage);

}  // namespace choice
