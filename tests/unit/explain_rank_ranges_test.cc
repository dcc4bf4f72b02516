// Ranges of ranks against every pair counted by brute force: exact up to the
// pairs limit, and above it never narrower than every pair would make them
// (the rows beyond the window are counted as significantly apart only when
// the window's last pair is).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "explain/explanation.h"
#include "explain/fit.h"
#include "explain/order.h"

namespace {

TEST(RankRanges, AgainstEveryPair) {
  // Potentials falling by `slope` a row, the interval of a difference
  // t sigma sqrt(R) with t = 2, sigma = 1 and R given by the row distance.
  const std::function<double(int)> flat = [](int) { return 1.0; };
  const std::function<double(int)> chain = [](int d) { return static_cast<double>(d); };
  const struct {
    int n;
    double slope;
    std::function<double(int)> resistance;
    bool exact;  // the windowed count must give every pair's answer
    const char* what;
  } cases[] = {
      {300, 0.01, flat, true, "every pair looked at"},
      {300, 0.1, chain, true, "every pair looked at, a chain"},
      {2100, 0.1, flat, true, "significant within the window"},
      {2100, 0.01, flat, false, "significant only 200 rows apart"},
      {2100, 0.1, chain, false, "a chain: significant only 400 rows apart"},
  };
  for (const auto& c : cases) {
    choice::ComponentFit fit;
    fit.cycles = 10;
    fit.sigma = 1.0;
    fit.t = 2.0;
    std::vector<choice::RankRow> rows(c.n);
    for (int k = 0; k < c.n; ++k) rows[k].potential = -c.slope * k;
    choice::rankRanges(fit, rows, [&](int a, int b) { return c.resistance(std::abs(a - b)); });
    for (int a = 0; a < c.n; ++a) {
      int above = 0;
      int below = 0;
      for (int b = 0; b < c.n; ++b) {
        if (b == a) continue;
        const double half = fit.t * fit.sigma * std::sqrt(c.resistance(std::abs(a - b)));
        if (rows[b].potential - rows[a].potential > half) ++above;
        if (rows[a].potential - rows[b].potential > half) ++below;
      }
      const int best = 1 + above;
      const int worst = c.n - below;
      if (c.exact) {
        ASSERT_EQ(rows[a].rank_best, best) << c.what << ", row " << a;
        ASSERT_EQ(rows[a].rank_worst, worst) << c.what << ", row " << a;
      } else {
        ASSERT_LE(rows[a].rank_best, best) << c.what << ", row " << a;
        ASSERT_GE(rows[a].rank_worst, worst) << c.what << ", row " << a;
      }
    }
  }
}

}  // namespace
