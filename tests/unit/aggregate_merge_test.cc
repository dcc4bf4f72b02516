// Edgelist::aggregate against the merge it stands for, written out step by
// step: a map of running sums and counts keyed by (smaller, larger) vertex
// index, filled in arc order. The two must agree to the last bit on every
// input: the same arcs, in the same order, with the same flows.
#include "model/edgelist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace choice;

namespace {

struct Arcs {
  std::vector<int> heads;
  std::vector<int> tails;
  std::vector<double> flows;
};

// The merge as a map of running sums: for every arc in order, add its flow
// to the key (head, tail) when head < tail, else subtract it from the key
// (tail, head); emit the keys in ascending order.
Arcs literalAggregate(const Arcs& in, const std::string& method) {
  std::map<std::pair<int, int>, double> sum;
  std::map<std::pair<int, int>, int> count;
  for (std::size_t i = 0; i < in.heads.size(); ++i) {
    const int h = in.heads[i];
    const int t = in.tails[i];
    const double d = in.flows[i];
    if (h < t) {
      sum[{h, t}] += d;
      count[{h, t}] += 1;
    } else {
      sum[{t, h}] -= d;
      count[{t, h}] += 1;
    }
  }
  Arcs out;
  for (const auto& [key, s] : sum) {
    out.heads.push_back(key.first);
    out.tails.push_back(key.second);
    out.flows.push_back(method == "sum" ? s : s / static_cast<double>(count[key]));
  }
  return out;
}

std::uint64_t bits(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

std::string describe(const Arcs& a) {
  std::ostringstream out;
  out.precision(17);
  for (std::size_t i = 0; i < a.heads.size(); ++i)
    out << a.tails[i] << "->" << a.heads[i] << ":" << a.flows[i] << " ";
  return out.str();
}

// Random arcs among n vertices whose indices start at `first`. Flows include
// repeated and opposite values, zeros of both signs and values of very
// different size, so that the order of the additions shows in the sums.
Arcs randomArcs(std::mt19937& rng, int first, int n, int arcs) {
  std::uniform_int_distribution<int> vertex(first, first + n - 1);
  std::uniform_int_distribution<int> kind(0, 9);
  std::normal_distribution<double> normal(0.0, 1.0);
  Arcs a;
  for (int i = 0; i < arcs; ++i) {
    int h = vertex(rng);
    int t = vertex(rng);
    if (h == t) t = (t == first) ? first + 1 : first;
    double d = normal(rng);
    const int k = kind(rng);
    if (k == 0) d = 0.0;
    if (k == 1) d = -0.0;
    if (k == 2) d *= 1e16;
    if (k == 3 && !a.flows.empty()) d = -a.flows.back();
    a.heads.push_back(h);
    a.tails.push_back(t);
    a.flows.push_back(d);
  }
  return a;
}

TEST(AggregateEquivalence, SameArcsAndBitIdenticalFlowsAsTheMapOfSums) {
  std::mt19937 rng(20240611);
  struct Shape {
    const char* name;
    int first;  // lowest vertex index
    int n;      // vertices
    int maxArcs;
  };
  // Few vertices and many arcs give long groups of parallel arcs; many
  // vertices spread the arcs thin; indices spread far apart or below zero
  // (an edge list that was never checked) take the comparison-sort route.
  static const Shape shapes[] = {
      {"dense", 0, 2, 40},
      {"small", 0, 6, 80},
      {"sparse", 0, 500, 300},
      {"far apart", 0, 1 << 28, 200},
      {"negative indices", -7, 15, 60},
  };
  for (const Shape& shape : shapes) {
    for (int round = 0; round < 200; ++round) {
      const int arcs = std::uniform_int_distribution<int>(0, shape.maxArcs)(rng);
      const Arcs in = randomArcs(rng, shape.first, shape.n, arcs);
      for (const std::string method : {"sum", "average"}) {
        Edgelist e("P");
        e.addNodes({"a", "b"});
        e.idxin(in.heads);
        e.idxout(in.tails);
        e.df(in.flows);
        e.setAggmethod(method);
        e.aggregate();
        const Arcs want = literalAggregate(in, method);
        const std::string input = std::string(shape.name) + " " + method + ": " + describe(in);
        ASSERT_EQ(e.getidxin(), want.heads) << input;
        ASSERT_EQ(e.getidxout(), want.tails) << input;
        ASSERT_EQ(e.getdf().size(), want.flows.size()) << input;
        for (std::size_t k = 0; k < want.flows.size(); ++k)
          ASSERT_EQ(bits(e.getdf()[k]), bits(want.flows[k]))
              << input << " at " << k << ": " << e.getdf()[k] << " vs " << want.flows[k];
        EXPECT_EQ(e.getEnum(), want.heads.size()) << input;
        EXPECT_EQ(e.getdf_source(), e.getdf()) << input;
      }
    }
  }
}

TEST(AggregateEquivalence, ManyArcsAsTheMapOfSums) {
  // Enough arcs for the keys to be merged on two cores, split by their
  // first index: spread over many vertices, all sharing one first index
  // (every arc touches vertex 0), and far apart (the comparison sort, on
  // one core).
  std::mt19937 rng(4711);
  Arcs star = randomArcs(rng, 1, 3000, 70000);
  for (std::size_t i = 0; i < star.heads.size(); ++i) (i % 2 ? star.heads : star.tails)[i] = 0;
  const struct {
    const char* name;
    Arcs arcs;
  } cases[] = {
      {"spread", randomArcs(rng, 0, 5000, 80000)},
      {"one first index", star},
      {"far apart", randomArcs(rng, 0, 1 << 28, 70000)},
  };
  for (const auto& c : cases) {
    for (const std::string method : {"sum", "average"}) {
      Edgelist e("P");
      e.addNodes({"a", "b"});
      e.idxin(c.arcs.heads);
      e.idxout(c.arcs.tails);
      e.df(c.arcs.flows);
      e.setAggmethod(method);
      e.aggregate();
      const Arcs want = literalAggregate(c.arcs, method);
      const std::string input = std::string(c.name) + " " + method;
      ASSERT_EQ(e.getidxin(), want.heads) << input;
      ASSERT_EQ(e.getidxout(), want.tails) << input;
      ASSERT_EQ(e.getdf().size(), want.flows.size()) << input;
      for (std::size_t k = 0; k < want.flows.size(); ++k)
        ASSERT_EQ(bits(e.getdf()[k]), bits(want.flows[k])) << input << " at " << k;
    }
  }
}

TEST(AggregateEquivalence, NotANumberAndInfiniteFlowsMergeLikeTheMap) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  static const struct {
    const char* input;
    Arcs arcs;
  } cases[] = {
      {"inf and its opposite", {{0, 1}, {1, 0}, {inf, inf}}},
      {"nan among finite", {{0, 0, 2}, {1, 1, 0}, {1.0, nan, 3.0}}},
      {"zero of both signs", {{1, 0}, {0, 1}, {-0.0, -0.0}}},
      {"single negative zero", {{0}, {1}, {-0.0}}},
      {"nan seen from the other end", {{1, 1}, {0, 0}, {nan, 1.0}}},
  };
  for (const auto& c : cases) {
    Edgelist e("P");
    e.addNodes({"a", "b", "c"});
    e.idxin(c.arcs.heads);
    e.idxout(c.arcs.tails);
    e.df(c.arcs.flows);
    e.setAggmethod("sum");
    e.aggregate();
    const Arcs want = literalAggregate(c.arcs, "sum");
    ASSERT_EQ(e.getidxin(), want.heads) << c.input;
    ASSERT_EQ(e.getidxout(), want.tails) << c.input;
    ASSERT_EQ(e.getdf().size(), want.flows.size()) << c.input;
    for (std::size_t k = 0; k < want.flows.size(); ++k)
      EXPECT_EQ(bits(e.getdf()[k]), bits(want.flows[k])) << c.input << " at " << k;
  }
}

}  // namespace
