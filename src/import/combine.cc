// Geometric means of judgments, per judge and then over the judges.
#include "import/combine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace choice {

namespace {

// A judgment seen from the pair's earlier alternative.
struct Oriented {
  int first;
  int second;
  int judge;
  std::size_t order;  // position among the judgments, to keep ties stable
  double numerator;
  double denominator;
};

}  // namespace

std::vector<PairRatio> combineJudgments(const std::vector<Judgment>& judgments, int judge) {
  // Sorted by pair and then judge, every pair's judgments and within them
  // every judge's follow each other: one sweep, no map per pair.
  std::vector<Oriented> list;
  list.reserve(judgments.size());
  for (std::size_t k = 0; k < judgments.size(); ++k) {
    const Judgment& j = judgments[k];
    if (judge != kAllJudges && j.judge != judge) continue;
    if (j.first < j.second)
      list.push_back({j.first, j.second, j.judge, k, j.numerator, j.denominator});
    else
      list.push_back({j.second, j.first, j.judge, k, j.denominator, j.numerator});
  }
  std::sort(list.begin(), list.end(), [](const Oriented& a, const Oriented& b) {
    if (a.first != b.first) return a.first < b.first;
    if (a.second != b.second) return a.second < b.second;
    if (a.judge != b.judge) return a.judge < b.judge;
    return a.order < b.order;
  });

  std::vector<PairRatio> out;
  for (std::size_t begin = 0; begin < list.size();) {
    std::size_t end = begin;
    while (end < list.size() && list[end].first == list[begin].first &&
           list[end].second == list[begin].second)
      ++end;
    PairRatio ratio;
    ratio.first = list[begin].first;
    ratio.second = list[begin].second;

    // The mean over the judges of each judge's mean logarithm, in base 2,
    // where ratios that are powers of 2 have exact logarithms: the mean of
    // 8 and 1/2 is then 2, not 1.9999999999999998.
    double mean = 0.0;
    bool agree = true;
    for (std::size_t k = begin; k < end;) {
      double sum = 0.0;
      std::size_t count = 0;
      const int judgeOfRun = list[k].judge;
      for (; k < end && list[k].judge == judgeOfRun; ++k, ++count) {
        sum += std::log2(list[k].numerator) - std::log2(list[k].denominator);
        agree = agree && list[k].numerator == list[begin].numerator &&
                list[k].denominator == list[begin].denominator;
      }
      mean += sum / static_cast<double>(count);
      ++ratio.judges;
    }
    mean /= ratio.judges;

    if (agree) {
      ratio.numerator = list[begin].numerator;
      ratio.denominator = list[begin].denominator;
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
    begin = end;
  }
  return out;
}

}  // namespace choice
