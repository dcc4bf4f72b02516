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
    std::map<int, std::pair<double, int>> byJudge;
    bool agree = true;
    for (const Oriented& o : list) {
      auto& [sum, count] = byJudge[o.judge];
      sum += std::log(o.numerator) - std::log(o.denominator);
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
      ratio.log2Ratio = (std::log(ratio.numerator) - std::log(ratio.denominator)) / std::log(2.0);
    } else {
      // exp(mean) leaves the normal doubles beyond about +-708. A mean of
      // logarithms of quotients of normal doubles lies within
      // ln(DBL_MAX) - ln(DBL_MIN) = 1418.18 of 0, and 2 e^(mean/2) and
      // 2 e^(-mean/2) are then both normal: the normal range in logarithms,
      // [-708.40, 709.78], is centred on ln 2.
      constexpr double kLargestExponent = 700.0;
      if (std::fabs(mean) <= kLargestExponent) {
        ratio.numerator = std::exp(mean);
      } else {
        ratio.numerator = 2 * std::exp(mean / 2);
        ratio.denominator = 2 * std::exp(-mean / 2);
      }
      ratio.log2Ratio = mean / std::log(2.0);
    }
    out.push_back(ratio);
  }
  return out;
}

}  // namespace choice
