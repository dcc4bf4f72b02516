// Geometric means of judgments, per judge and then over the judges.
#include "import/combine.h"

#include <cmath>
#include <map>
#include <utility>

namespace choice {

namespace {

// A judgment seen from the pair's earlier alternative.
struct Oriented {
  int judge;
  double numerator;
  double denominator;
};

}  // namespace

std::vector<PairRatio> combineJudgments(const std::vector<Judgment>& judgments, int judge) {
  std::map<std::pair<int, int>, std::vector<Oriented>> pairs;
  for (const Judgment& j : judgments) {
    if (judge != kAllJudges && j.judge != judge) continue;
    if (j.first < j.second)
      pairs[{j.first, j.second}].push_back({j.judge, j.numerator, j.denominator});
    else
      pairs[{j.second, j.first}].push_back({j.judge, j.denominator, j.numerator});
  }

  std::vector<PairRatio> out;
  out.reserve(pairs.size());
  for (const auto& [pair, list] : pairs) {
    PairRatio ratio;
    ratio.first = pair.first;
    ratio.second = pair.second;

    // Per judge: the sum and count of the logarithms of the judge's ratios.
    // In base 2, where ratios that are powers of 2 have exact logarithms:
    // the mean of 8 and 1/2 is then 2, not 1.9999999999999998.
    std::map<int, std::pair<double, int>> byJudge;
    bool agree = true;
    for (const Oriented& o : list) {
      auto& [sum, count] = byJudge[o.judge];
      sum += std::log2(o.numerator) - std::log2(o.denominator);
      ++count;
      agree = agree && o.numerator == list.front().numerator &&
              o.denominator == list.front().denominator;
    }
    ratio.judges = static_cast<int>(byJudge.size());
    double mean = 0.0;
    for (const auto& entry : byJudge) mean += entry.second.first / entry.second.second;
    mean /= ratio.judges;

    if (agree) {
      ratio.numerator = list.front().numerator;
      ratio.denominator = list.front().denominator;
      ratio.log2Ratio = std::log2(ratio.numerator) - std::log2(ratio.denominator);
    } else {
      // 2^mean leaves the normal doubles beyond about +-1022. A mean of
      // logarithms of quotients of normal doubles lies within
      // log2(DBL_MAX) - log2(DBL_MIN) < 2046 of 0, and 2^(1 + mean/2) and
      // 2^(1 - mean/2) are then both normal: the normal range in binary
      // logarithms, [-1022, 1024), is centred on 1.
      constexpr double kLargestExponent = 1000.0;
      if (std::fabs(mean) <= kLargestExponent) {
        ratio.numerator = std::exp2(mean);
      } else {
        ratio.numerator = std::exp2(1 + mean / 2);
        ratio.denominator = std::exp2(1 - mean / 2);
      }
      ratio.log2Ratio = mean;
    }
    out.push_back(ratio);
  }
  return out;
}

}  // namespace choice
