// Ratio aggregation and arc creation against the steps they stand for,
// written out here as they read: every pair's ratio multiplied into a map
// keyed by the pair of names, statement by statement (with the flow kept as
// a sum of logarithms once the product leaves the range of a double), and
// each name looked up by a search from the front of the vertex list. On
// random statements both give the same maps, the same arcs and the same
// flows to the last bit, and print the same text: through the maps
// (aggregateRatio, loadRatioEdges), straight into arcs (aggregateRatioEdges),
// and in both layouts of the pairs' flat arrays (PairRatios).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "input/text.h"
#include "model/choice.h"
#include "model/pair_ratios.h"
#include "unit/child_run.h"

using namespace choice;

namespace {

using Statements = std::multimap<std::string, std::string>;
using PairMap = std::map<std::pair<std::string, std::string>, double>;

class ChoiceProbe : public Choice {
 public:
  explicit ChoiceProbe(std::vector<std::string> names) : Choice("c") { addNodes(std::move(names)); }
  PairMap& aggflow() { return aggflow_; }
};

struct Literal {
  PairMap ratio;
  PairMap flow;
  std::vector<int> heads;
  std::vector<int> tails;
  std::vector<double> flows;
  std::string out;
};

double logRatio(double a, double b, double lnbase) {
  if ((a > 0) != (b > 0)) return std::nan("");
  return (std::log(std::fabs(a)) - std::log(std::fabs(b))) / lnbase;
}

// aggregateRatio step by step on the maps of `l` (the statements hold valid
// numbers only), then loadRatioEdges with a search from the front.
void literalRun(const Statements& statements, const std::vector<std::string>& vertices,
                Literal& l) {
  const double lnbase = std::log(2.0);
  for (const auto& [left, right] : statements) {
    const std::vector<std::string> names = quorvelS(left).split(':');
    std::vector<double> numbers;
    for (const std::string& item : quorvelS(right).split(':')) {
      double x = 0;
      parseNumber(item, x);
      numbers.push_back(x);
    }
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
      for (std::size_t j = i + 1; j < names.size(); ++j) {
        const double r = numbers[i] / numbers[j];
        const std::pair<std::string, std::string> key(names[i], names[j]);
        double& stored = l.ratio[key];
        const double product = (stored > 0) ? r * stored : r;
        const auto far = l.flow.find(key);
        if (far != l.flow.end()) {
          const double before = std::isnan(far->second) ? 0.0 : far->second;
          far->second = before + logRatio(numbers[i], numbers[j], lnbase);
        } else if (!std::isfinite(product) || std::fabs(product) < DBL_MIN) {
          const double before = (stored > 0) ? std::log(stored) / lnbase : 0.0;
          l.flow[key] = before + logRatio(numbers[i], numbers[j], lnbase);
        }
        stored = product;
      }
    }
  }
  l.out += "\n";
  auto search = [&vertices](const std::string& name) {
    for (std::size_t k = 0; k < vertices.size(); ++k)
      if (vertices[k] == name) return static_cast<int>(k);
    return -1;
  };
  for (const auto& [pair, r] : l.ratio) {
    const int head = search(pair.first);
    if (head >= 0)
      l.heads.push_back(head);
    else
      l.out += "???\n";
    const int tail = search(pair.second);
    if (tail >= 0)
      l.tails.push_back(tail);
    else
      l.out += "???\n";
    const auto far = l.flow.find(pair);
    l.flows.push_back(far == l.flow.end() ? std::log(r) / lnbase : far->second);
  }
}

std::uint64_t bits(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

void expectSameMap(const PairMap& got, const PairMap& want, const std::string& input) {
  ASSERT_EQ(got.size(), want.size()) << input;
  auto g = got.begin();
  for (auto w = want.begin(); w != want.end(); ++w, ++g) {
    ASSERT_EQ(g->first, w->first) << input;
    ASSERT_EQ(bits(g->second), bits(w->second))
        << input << " at " << w->first.first << "," << w->first.second;
  }
}

void expectSameBits(const std::vector<double>& got, const std::vector<double>& want,
                    const std::string& input) {
  ASSERT_EQ(got.size(), want.size()) << input;
  for (std::size_t k = 0; k < want.size(); ++k)
    ASSERT_EQ(bits(got[k]), bits(want[k])) << input << " at " << k;
}

// Names that share long beginnings, differ only in length or in a zero
// byte, the empty name, and names that are not vertices.
const std::vector<std::string> kPool = {"a",
                                        "b",
                                        "c",
                                        "a0",
                                        "v1",
                                        "v10",
                                        "v2",
                                        "alternative_number_1",
                                        "alternative_number_2",
                                        "alternative_number_10",
                                        "alternat",
                                        "alternate",
                                        std::string("a\0", 2),
                                        std::string("a\0b", 3),
                                        "",
                                        "x",
                                        "y",
                                        "not_a_vertex",
                                        "ZZ",
                                        "\xff\xfe"};
const std::vector<std::string> kVertices = {"a",
                                            "b",
                                            "c",
                                            "a0",
                                            "v1",
                                            "v10",
                                            "v2",
                                            "alternative_number_1",
                                            "alternative_number_2",
                                            "alternative_number_10",
                                            "alternat",
                                            "alternate",
                                            std::string("a\0", 2),
                                            std::string("a\0b", 3),
                                            "",
                                            "x",
                                            "y",
                                            "a",
                                            "v1"};  // "a" and "v1" twice

std::string number(std::mt19937& rng) {
  static const char* const special[] = {"1e300", "1e-300", "-1e300", "3e-200", "2",
                                        "0.5",   "-1",     "7x",     "1e308",  "2.3e-308"};
  std::uniform_int_distribution<int> kind(0, 5);
  if (kind(rng) == 0) return special[std::uniform_int_distribution<int>(0, 9)(rng)];
  std::ostringstream out;
  out.precision(17);
  out << std::exp(std::normal_distribution<double>(0.0, 3.0)(rng)) * (kind(rng) == 1 ? -1 : 1);
  return out.str();
}

Statements randomStatements(std::mt19937& rng, int count, int poolSize, int fewest = 1,
                            int most = 5) {
  std::uniform_int_distribution<int> pick(0, poolSize - 1);
  std::uniform_int_distribution<int> size(fewest, most);
  Statements s;
  for (int k = 0; k < count; ++k) {
    const int n = size(rng);
    std::string left;
    std::string right;
    for (int i = 0; i < n; ++i) {
      left += (i ? ":" : "") + kPool[static_cast<std::size_t>(pick(rng))];
      right += (i ? ":" : "") + number(rng);
    }
    s.emplace(left, right);
  }
  return s;
}

std::string describe(const Statements& s) {
  std::string text;
  for (const auto& [l, r] : s) text += l + "=" + r + "; ";
  return text;
}

// The arcs made: heads, tails and the flows' bits.
void expectSameArcs(ChoiceProbe& got, const Literal& want, const std::string& input) {
  EXPECT_EQ(got.getidxin(), want.heads) << input;
  EXPECT_EQ(got.getidxout(), want.tails) << input;
  expectSameBits(got.getdf(), want.flows, input);
}

TEST(RatioEquivalence, SameMapsArcsAndFlowsAsTheStepByStepVersion) {
  std::mt19937 rng(424242);
  for (int round = 0; round < 300; ++round) {
    // A small pool repeats pairs often; the whole pool spreads them out.
    const int poolSize = (round % 3 == 0) ? 3 : static_cast<int>(kPool.size());
    const Statements statements =
        randomStatements(rng, std::uniform_int_distribution<int>(0, 60)(rng), poolSize);
    const std::string input = describe(statements);

    Literal want;
    literalRun(statements, kVertices, want);

    ChoiceProbe got(kVertices);
    const std::string out = captureStdout([&] {
      got.aggregateRatio(statements);
      got.loadRatioEdges();
    });
    EXPECT_EQ(out, want.out) << input;
    expectSameMap(got.getAggratio(), want.ratio, input);
    expectSameMap(got.aggflow(), want.flow, input);
    expectSameArcs(got, want, input);
  }
}

TEST(RatioEquivalence, SecondCallGoesOnFromTheFirst) {
  // Pairs aggregated by a first call are multiplied further by a second one,
  // new pairs join them in key order.
  std::mt19937 rng(99);
  for (int round = 0; round < 100; ++round) {
    const Statements first = randomStatements(rng, 20, 4);
    const Statements second = randomStatements(rng, 20, 6);
    const std::string input = describe(first) + "| " + describe(second);

    Literal want;
    literalRun(first, kVertices, want);
    want.heads.clear();
    want.tails.clear();
    want.flows.clear();
    want.out.clear();
    literalRun(second, kVertices, want);

    ChoiceProbe got(kVertices);
    captureStdout([&] {
      got.aggregateRatio(first);
      got.aggregateRatio(second);
      got.loadRatioEdges();
    });
    expectSameMap(got.getAggratio(), want.ratio, input);
    expectSameMap(got.aggflow(), want.flow, input);
    expectSameArcs(got, want, input);
  }
}

TEST(RatioEquivalence, ArcsStraightFromTheStatementsAsTheStepByStepVersion) {
  std::mt19937 rng(31337);
  for (int round = 0; round < 300; ++round) {
    const int poolSize = (round % 3 == 0) ? 3 : static_cast<int>(kPool.size());
    const Statements statements =
        randomStatements(rng, std::uniform_int_distribution<int>(0, 60)(rng), poolSize);
    const std::string input = describe(statements);

    Literal want;
    literalRun(statements, kVertices, want);

    ChoiceProbe got(kVertices);
    const std::string out = captureStdout([&] { got.aggregateRatioEdges(statements); });
    EXPECT_EQ(out, want.out) << input;
    EXPECT_TRUE(got.getAggratio().empty()) << input;
    expectSameArcs(got, want, input);
  }
}

TEST(RatioEquivalence, ManyStatementsAsTheStepByStepVersion) {
  // Enough statements to be read on two cores: the whole pool, and a pool of
  // three names whose equal lists run across the middle.
  std::mt19937 rng(5150);
  for (const int poolSize : {static_cast<int>(kPool.size()), 3}) {
    const Statements statements = randomStatements(rng, 40000, poolSize);
    const std::string input = "40000 statements over " + std::to_string(poolSize) + " names";

    Literal want;
    literalRun(statements, kVertices, want);

    ChoiceProbe edges(kVertices);
    const std::string out = captureStdout([&] { edges.aggregateRatioEdges(statements); });
    EXPECT_EQ(out, want.out) << input;
    expectSameArcs(edges, want, input);

    ChoiceProbe maps(kVertices);
    captureStdout([&] { maps.aggregateRatio(statements); });
    expectSameMap(maps.getAggratio(), want.ratio, input);
    expectSameMap(maps.aggflow(), want.flow, input);
  }
}

// PairRatios on statements of valid numbers, going on from the maps ratio
// and flow; its pairs written back into them. The pairs must come in
// ascending order of their names. Returns whether the pairs were kept in
// the table.
bool pairRatiosRun(const Statements& statements, PairRatios::Layout layout, PairMap& ratio,
                   PairMap& flow, const std::string& input) {
  PairRatios pairs(2.0);
  for (const auto& [left, right] : statements) {
    std::vector<double> numbers;
    for (const std::string& item : quorvelS(right).split(':')) {
      double x = 0;
      parseNumber(item, x);
      numbers.push_back(x);
    }
    pairs.add(left, numbers);
  }
  pairs.aggregate(ratio, flow, layout);
  PairMap gotRatio;
  PairMap gotFlow;
  std::vector<std::pair<std::string, std::string>> order;
  pairs.forEachPair([&](std::uint32_t a, std::uint32_t b, double r, const double* f) {
    const std::pair<std::string, std::string> key(pairs.names()[a], pairs.names()[b]);
    order.push_back(key);
    gotRatio.emplace(key, r);
    if (f != nullptr) gotFlow.emplace(key, *f);
  });
  EXPECT_EQ(pairs.size(), order.size()) << input;
  for (std::size_t i = 1; i < order.size(); ++i)
    EXPECT_LT(order[i - 1], order[i]) << input << " at " << i;
  ratio.swap(gotRatio);
  flow.swap(gotFlow);
  return pairs.isTable();
}

TEST(RatioEquivalence, BothLayoutsOfThePairsGiveTheStepByStepMaps) {
  // Two rounds of statements, the second going on from the pairs of the
  // first, in the table of every pair of names and in the hashed cells.
  std::mt19937 rng(2024);
  for (int round = 0; round < 200; ++round) {
    const int poolSize = (round % 3 == 0) ? 3 : static_cast<int>(kPool.size());
    const Statements first =
        randomStatements(rng, std::uniform_int_distribution<int>(0, 40)(rng), poolSize);
    const Statements second =
        randomStatements(rng, std::uniform_int_distribution<int>(0, 40)(rng), poolSize);
    const std::string input = describe(first) + "| " + describe(second);

    Literal want;
    literalRun(first, kVertices, want);
    Literal wantFirst = want;
    literalRun(second, kVertices, want);

    for (const PairRatios::Layout layout :
         {PairRatios::Layout::kTable, PairRatios::Layout::kHashed}) {
      const std::string where =
          input + (layout == PairRatios::Layout::kTable ? " (table)" : " (hashed)");
      PairMap ratio;
      PairMap flow;
      const bool table = layout == PairRatios::Layout::kTable;
      EXPECT_EQ(pairRatiosRun(first, layout, ratio, flow, where), table) << where;
      expectSameMap(ratio, wantFirst.ratio, where);
      expectSameMap(flow, wantFirst.flow, where);
      EXPECT_EQ(pairRatiosRun(second, layout, ratio, flow, where), table) << where;
      expectSameMap(ratio, want.ratio, where);
      expectSameMap(flow, want.flow, where);
    }
  }
}

TEST(RatioEquivalence, LongListsGivingNamesAgainInBothLayouts) {
  // Lists of 60 to 150 names drawn from a few: a long list takes another
  // walk through the table, and most of its cells are met several times,
  // within a row and from several rows.
  std::mt19937 rng(4242);
  for (int round = 0; round < 30; ++round) {
    const int poolSize = (round % 2 == 0) ? 3 : static_cast<int>(kPool.size());
    const Statements statements =
        randomStatements(rng, std::uniform_int_distribution<int>(1, 4)(rng), poolSize, 60, 150);
    const std::string input = describe(statements);
    Literal want;
    literalRun(statements, kVertices, want);
    for (const PairRatios::Layout layout :
         {PairRatios::Layout::kTable, PairRatios::Layout::kHashed}) {
      PairMap ratio;
      PairMap flow;
      pairRatiosRun(statements, layout, ratio, flow, input);
      expectSameMap(ratio, want.ratio, input);
      expectSameMap(flow, want.flow, input);
    }
  }
}

TEST(RatioEquivalence, PairsJoinedFromTwoObjectsAsFromOne) {
  // The statements cut in three at random: the first part added to one
  // object, the second to another that is then joined to it, the third
  // added one by one after the join (its lists sharing their beginnings
  // with the joined part's last). Either part may be empty, and the cut may
  // fall between equal lists.
  std::mt19937 rng(8080);
  auto numbersOf = [](const std::string& right) {
    std::vector<double> numbers;
    for (const std::string& item : quorvelS(right).split(':')) {
      double x = 0;
      parseNumber(item, x);
      numbers.push_back(x);
    }
    return numbers;
  };
  for (int round = 0; round < 200; ++round) {
    const int poolSize = (round % 3 == 0) ? 3 : static_cast<int>(kPool.size());
    const Statements statements =
        randomStatements(rng, std::uniform_int_distribution<int>(0, 60)(rng), poolSize);
    const std::vector<std::pair<std::string, std::string>> list(statements.begin(),
                                                                statements.end());
    std::uniform_int_distribution<std::size_t> cut(0, list.size());
    std::size_t first = cut(rng);
    std::size_t second = cut(rng);
    if (first > second) std::swap(first, second);
    const std::string input =
        describe(statements) + "cut at " + std::to_string(first) + ", " + std::to_string(second);

    Literal want;
    literalRun(statements, kVertices, want);
    for (const PairRatios::Layout layout :
         {PairRatios::Layout::kTable, PairRatios::Layout::kHashed}) {
      PairRatios pairs(2.0);
      PairRatios later(2.0);
      for (std::size_t k = 0; k < list.size(); ++k) {
        if (k == second) pairs.add(std::move(later));
        (k >= first && k < second ? later : pairs).add(list[k].first, numbersOf(list[k].second));
      }
      if (second == list.size()) pairs.add(std::move(later));
      PairMap ratio;
      PairMap flow;
      pairs.aggregate(ratio, flow, layout);
      pairs.forEachPair([&](std::uint32_t a, std::uint32_t b, double r, const double* f) {
        const std::pair<std::string, std::string> key(pairs.names()[a], pairs.names()[b]);
        ratio.emplace(key, r);
        if (f != nullptr) flow.emplace(key, *f);
      });
      expectSameMap(ratio, want.ratio, input);
      expectSameMap(flow, want.flow, input);
    }
  }
}

TEST(RatioEquivalence, TheLayoutFollowsThePairsOfTheStatements) {
  // The table has a cell for every ordered pair of names: it is taken when
  // the statements have at least a quarter as many pairs, a list given
  // again counting once. Either way the pairs are the same.
  struct List {
    int from, count;
    bool reversed;
  };
  auto statement = [](const List& list) {
    std::string names;
    std::string numbers;
    for (int i = 0; i < list.count; ++i) {
      const int v = list.reversed ? list.from + list.count - 1 - i : list.from + i;
      names += (i ? ":v" : "v") + std::to_string(v);
      numbers += (i ? ":" : "") + std::to_string(v % 7 + 1);
    }
    return std::make_pair(names, numbers);
  };
  std::vector<List> chain;  // v0:v1, v1:v2, ..., v38:v39
  for (int v = 0; v + 1 < 40; ++v) chain.push_back({v, 2, false});
  const struct {
    const char* shape;
    std::vector<List> lists;
    bool table;
  } cases[] = {
      {"one list of 40 names: 780 pairs, 1600 cells", {{0, 40, false}}, true},
      {"two lists of 20 over 40 names: 380 pairs", {{0, 20, false}, {20, 20, false}}, false},
      {"the first list given again counts once",
       {{0, 20, false}, {0, 20, false}, {20, 20, false}},
       false},
      {"the first list also reversed: 570 pairs",
       {{0, 20, false}, {0, 20, true}, {20, 20, false}},
       true},
      {"a chain of 40 names: 39 pairs", chain, false},
  };
  for (const auto& c : cases) {
    Statements statements;
    for (const List& list : c.lists) statements.insert(statement(list));
    PairMap ratio;
    PairMap flow;
    EXPECT_EQ(pairRatiosRun(statements, PairRatios::Layout::kChosen, ratio, flow, c.shape), c.table)
        << c.shape;
    PairMap tableRatio;
    PairMap tableFlow;
    EXPECT_TRUE(
        pairRatiosRun(statements, PairRatios::Layout::kTable, tableRatio, tableFlow, c.shape));
    PairMap hashedRatio;
    PairMap hashedFlow;
    EXPECT_FALSE(
        pairRatiosRun(statements, PairRatios::Layout::kHashed, hashedRatio, hashedFlow, c.shape));
    expectSameMap(tableRatio, ratio, c.shape);
    expectSameMap(hashedRatio, ratio, c.shape);
  }
}

}  // namespace
