// The stated ratio of a judgment comes from the statements' own numbers: a
// product of plain decimals reads as the decimal it is (3 times 1.2 is 3.6),
// where a product in doubles would be off in the last digit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "explain/stated.h"
#include "model/ratio_statements.h"

namespace {

struct Statement {
  const char* names;
  const char* numbers;
};

TEST(StatedRatios, ProductsOfDecimalsReadAsTheirExactDecimal) {
  // Expected: the exact value by hand, as the text a reader would write it.
  const struct {
    std::vector<Statement> statements;
    const char* a;
    const char* b;
    const char* exact;
  } cases[] = {
      {{{"P:Q", "3:1"}, {"P:Q", "1.2:1"}}, "P", "Q", "3.6"},  // 3.5999999999999996
      {{{"P:Q", "0.1:1"}, {"P:Q", "0.2:1"}, {"P:Q", "3:1"}}, "P", "Q", "0.06"},
      {{{"P:Q", "3:1"}, {"P:Q", "1.2:1"}}, "Q", "P", "0.2777777777777778"},  // 1/3.6
      {{{"Q:P", "1:0.7"}, {"P:Q", "2:1"}}, "P", "Q", "1.4"},                 // 2 * 0.7
      {{{"P:Q", "0.196:1"}}, "P", "Q", "0.196"},
      {{{"P:Q", "0.196:10"}, {"P:Q", "5:0.01"}}, "P", "Q", "9.8"},  // powers of ten below
      {{{"P:Q", "1.1e-3:1"}, {"P:Q", "1.1E+3:1"}}, "P", "Q", "1.21"},
      {{{"P:Q:R", "6:3:1"}}, "P", "R", "6"},
      {{{"P:Q:R", "0.7:0.1:1"}}, "P", "R", "0.7"},
      {{{"P:Q", "-2:1"}, {"P:Q", "1.3:1"}}, "P", "Q", "1.3"},  // replaced, not multiplied
  };
  for (const auto& c : cases) {
    choice::RatioStatements statements;
    for (const Statement& s : c.statements) statements.add(s.names, s.numbers);
    statements.putInOrder();
    const choice::StatedRatios stated(statements);
    EXPECT_EQ(stated.ratio(c.a, c.b), std::strtod(c.exact, nullptr))
        << c.statements.front().numbers << " ... " << c.a << ":" << c.b;
  }
}

TEST(StatedRatios, OtherRatiosAreTheDoubleQuotients) {
  // Dividing by a number that is not a power of ten has no exact decimal:
  // the ratio is the quotient of the numbers, as the project model reads them.
  choice::RatioStatements statements;
  statements.add("A:B", "1:3");
  statements.add("A:C", "1:0.7");
  statements.add("B:C", "0x1p-2:1");  // not a plain decimal
  statements.add("B:C", "3:1");
  statements.putInOrder();
  const choice::StatedRatios stated(statements);
  EXPECT_EQ(stated.ratio("A", "B"), 1.0 / 3.0);
  EXPECT_EQ(stated.ratio("A", "C"), 1.0 / 0.7);
  EXPECT_EQ(stated.ratio("B", "C"), 0.25 * 3.0);
  EXPECT_EQ(stated.ratio("C", "A"), 0.7);
  EXPECT_TRUE(std::isnan(stated.ratio("A", "D")));
}

TEST(StatedRatios, ManyFactorsFallBackToTheDoubleProduct) {
  // Thirteen factors of one digit each are more digits than the exact
  // reading takes; the product is then the plain double product.
  choice::RatioStatements statements;
  double product = 1.0;
  for (int k = 0; k < 13; ++k) {
    statements.add("A:B", "1.1:1");
    product *= 1.1;
  }
  statements.putInOrder();
  const choice::StatedRatios stated(statements);
  EXPECT_EQ(stated.ratio("A", "B"), product);
}

}  // namespace
