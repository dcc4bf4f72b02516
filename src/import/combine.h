// One ratio per pair from the judgments of several judges.
//
// A judge who compared a pair more than once counts with the geometric mean
// of those ratios; the pair's ratio is then the geometric mean over the
// judges who compared it (the usual aggregation of individual judgments in
// the analytic hierarchy process: it keeps reciprocity, so that combining
// the judges' b-over-a ratios gives the reciprocal of combining their
// a-over-b ratios). In logarithms it is a plain mean:
//
//   log r_ab = (1/K) * sum over judges k of (1/m_k) * sum of log r_ab(k, i)
//
// The project format multiplies repeated statements of one pair, so the
// combined ratio is what gets written, once.
#pragma once

#include <vector>

#include "import/comparisons.h"

namespace choice {

struct PairRatio {
  int first = 0;  // the alternative listed earlier (first < second)
  int second = 0;
  // first is worth numerator / denominator times second. A ratio all of
  // whose judgments agree is kept as written ("1/3" stays 1:3); otherwise
  // the numerator is the geometric mean and the denominator 1, or, for a
  // mean g beyond the range of a double, 2·√g and 2/√g.
  double numerator = 1.0;
  double denominator = 1.0;
  double log2Ratio = 0.0;  // log2 of the ratio
  int judges = 0;          // judges who compared the pair
};

// Every judge.
inline constexpr int kAllJudges = -1;

// The pairs compared by judge (or by anyone, for kAllJudges), ordered by
// (first, second).
std::vector<PairRatio> combineJudgments(const std::vector<Judgment>& judgments,
                                        int judge = kAllJudges);

}  // namespace choice
