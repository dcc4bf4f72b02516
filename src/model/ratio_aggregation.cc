// Ratio statements into pair ratios (aggregateRatio), into one arc per pair
// (aggregateRatioEdges) or, on the direct route, straight into arcs whose
// flow is the difference of the two numbers.
#include "model/choice.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/helper_thread.h"
#include "base/name_index.h"
#include "base/show_mmap.h"
#include "base/stop.h"
#include "base/text_pieces.h"
#include "base/two_core_thresholds.h"
#include "model/display.h"
#include "model/pair_ratios.h"

namespace choice {

namespace {

// The items of a ratio statement's number list into values, converted like
// every number of the project file ("2x" reads as 2). Each item is
// converted where it stands in the list: the conversion stops at the ':'
// that ends it, as no number contains a ':', or at the zero byte that
// follows numbers in memory (RatioStatements). Stops at the first item that
// is no number or lies outside the range of a double and returns its status,
// the item in bad.
NumberStatus readNumbers(std::string_view numbers, std::vector<double>& values,
                         std::string_view& bad) {
  values.clear();
  NumberStatus status = NumberStatus::kOk;
  forEachPiece(numbers, ':', [&](std::string_view item) {
    if (status != NumberStatus::kOk) return;
    double x = 0.0;
    status = parseNumber(item.data(), x);
    if (status != NumberStatus::kOk) {
      bad = item;
    } else {
      values.push_back(x);
    }
  });
  return status;
}

// The same, where an item that is no number or lies outside the range of a
// double ends the run, naming the item and the statement.
void ratioNumbers(std::string_view names, std::string_view numbers, std::vector<double>& values) {
  std::string_view item;
  const NumberStatus status = readNumbers(numbers, values, item);
  if (status != NumberStatus::kOk) {
    libraryOut() << (status == NumberStatus::kNotANumber ? "  Ratio value is not a number: '"
                                                         : "  Ratio value is out of range: '")
                 << item << "'"
                 << "\n"
                 << "    - in ratio '" << names << "=" << numbers << "'"
                 << "\n";
    choice::stopRun();
  }
}

// From this many statements on, the second half of them is read on a second
// core while this one reads the first.
constexpr std::size_t kTwoCoresFrom = kTwoCores.ratio_reading;

// Hands the statements from, from + 1, ... before to to pairs in their
// order, its numbers read and tested first, so that a bad number ends the
// run with the message of its statement before any later statement is read.
void addStatements(Choice& choice, const RatioStatements& statements, std::size_t from,
                   std::size_t to, PairRatios& pairs) {
  // The names of a statement a few ahead are fetched while this one is
  // read, so that their look-up does not wait on memory.
  constexpr std::size_t kAhead = 8;
  std::vector<double> numbers;
  for (std::size_t k = from; k < to; ++k) {
    if (k + kAhead < to) pairs.prefetch(statements[k + kAhead].first);
    const auto [left, right] = statements[k];
    ratioNumbers(left, right, numbers);
    choice.testRatio(numbers);
    pairs.add(left, numbers);
  }
}

// The same on a helper thread, without a word: stops before the first
// statement that addStatements would refuse (or when told to give up) and
// returns where it stopped.
std::size_t addStatementsQuietly(const RatioStatements& statements, std::size_t from,
                                 std::size_t to, PairRatios& pairs,
                                 const std::atomic<bool>& giveUp) {
  constexpr std::size_t kAhead = 8;
  std::vector<double> numbers;
  std::string_view bad;
  for (std::size_t k = from; k < to; ++k) {
    if (k % 4096 == 0 && giveUp.load(std::memory_order_relaxed)) return k;
    if (k + kAhead < to) pairs.prefetch(statements[k + kAhead].first);
    const auto [left, right] = statements[k];
    if (readNumbers(right, numbers, bad) != NumberStatus::kOk ||
        std::find(numbers.begin(), numbers.end(), 0.0) != numbers.end())
      return k;
    pairs.add(left, numbers);
  }
  return to;
}

// Hands every statement to pairs in the order of statements (addStatements),
// then multiplies the ratios, going on from the pairs of choice. Many
// statements are read on two cores: a helper adds the second half to pairs
// of its own, which are then joined to these; where it stopped before the
// end, this thread goes on from there and gives the message of the first
// bad statement, as it would on its own.
void aggregateStatements(Choice& choice, const RatioStatements& statements, double logbase,
                         PairRatios& pairs) {
  const std::size_t n = statements.size();
  pairs.reserve(n);
  // The halves meet where a list of names changes: equal lists, next to
  // each other in key order, are looked up once on one side.
  std::size_t half = n / 2;
  while (half > 0 && half < n && statements[half].first == statements[half - 1].first) ++half;
  bool done = false;
  if (n >= kTwoCoresFrom && half < n) {
    std::optional<PairRatios> later(std::in_place, logbase);
    later->reserve(n - half);
    std::atomic<bool> giveUp{false};
    bool failed = false;  // no room for the helper's pairs, or another fault
    std::size_t stopped = half;
    JoinedHelper helper(startHelper([&] {
                          try {
                            stopped = addStatementsQuietly(statements, half, n, *later, giveUp);
                          } catch (...) {
                            failed = true;
                          }
                        }),
                        giveUp);
    if (helper.running()) {
      addStatements(choice, statements, 0, half, pairs);
      helper.join();
      // A helper that failed leaves its half to this thread, where whatever
      // stopped it happens again as on one thread; its pairs are released
      // first, as are those joined here.
      if (failed) {
        stopped = half;
      } else {
        pairs.add(std::move(*later));
      }
      later.reset();
      addStatements(choice, statements, stopped, n, pairs);
      done = true;
    }
  }
  if (!done) addStatements(choice, statements, 0, n, pairs);
  pairs.aggregate(choice.getAggratio(), choice.getAggflow());
}

}  // namespace

void Choice::aggregateRatio(const std::multimap<std::string, std::string>& statements) {
  aggregateRatio(RatioStatements::fromMultimap(statements));
}

void Choice::aggregateRatioEdges(const std::multimap<std::string, std::string>& statements) {
  aggregateRatioEdges(RatioStatements::fromMultimap(statements));
}

void Choice::loadAvoidingRatioAggregation(
    const std::multimap<std::string, std::string>& statements) {
  loadAvoidingRatioAggregation(RatioStatements::fromMultimap(statements));
}

void Choice::aggregateRatio(const RatioStatements& statements) {
  // a:b:c = 6:3:1 contributes (a,b) -> 2, (a,c) -> 6, (b,c) -> 3: the earlier
  // listed number over the later one. A pair met again in the same order
  // multiplies its ratio; (b,a) is a key of its own. A stored ratio that is
  // not positive (negative numbers) is replaced, not multiplied. The pairs
  // are multiplied in flat arrays indexed by the pair (PairRatios), going on
  // from the pairs already in aggratio_, and then written back, in order.
  PairRatios pairs(logbase_);
  aggregateStatements(*this, statements, logbase_, pairs);
  libraryOut() << '\n';
  const std::vector<std::string_view>& names = pairs.names();
  std::map<std::pair<std::string, std::string>, double> ratios;
  std::map<std::pair<std::string, std::string>, double> flows;
  pairs.forEachPair([&](std::uint32_t a, std::uint32_t b, double ratio, const double* flow) {
    const auto at = ratios.emplace_hint(
        ratios.end(), std::pair<std::string, std::string>(names[a], names[b]), ratio);
    if (flow != nullptr) flows.emplace_hint(flows.end(), at->first, *flow);
  });
  // The names of pairs hold views into the maps replaced here: swapped last.
  aggratio_.swap(ratios);
  aggflow_.swap(flows);
}

void Choice::aggregateRatioEdges(const RatioStatements& statements) {
  PairRatios pairs(logbase_);
  aggregateStatements(*this, statements, logbase_, pairs);
  libraryOut() << '\n';

  // What loadRatioEdges does with the map, pair by pair in the same order,
  // with the vertex position of every name found once rather than per arc.
  const NameIndex index(nodes_);
  std::vector<int> position;
  position.reserve(pairs.names().size());
  for (const std::string_view name : pairs.names()) position.push_back(index.find(name));
  const double lnbase = std::log(logbase_);
  idxin_.reserve(idxin_.size() + pairs.size());
  idxout_.reserve(idxout_.size() + pairs.size());
  df_.reserve(df_.size() + pairs.size());
  pairs.forEachPair([&](std::uint32_t a, std::uint32_t b, double ratio, const double* flow) {
    if (position[a] >= 0) {
      idxin_.push_back(position[a]);
    } else {
      libraryOut() << "???\n";
    }
    if (position[b] >= 0) {
      idxout_.push_back(position[b]);
    } else {
      libraryOut() << "???\n";
    }
    df_.push_back(flow != nullptr ? *flow : std::log(ratio) / lnbase);
  });
}

void Choice::loadAvoidingRatioAggregation(const RatioStatements& statements) {
  libraryOut() << "\n";
  showTextGroups(statements, "show input", 0, 2);

  const NameIndex position(nodes_);
  auto positionOf = [&position](const std::string& name, std::string_view left,
                                std::string_view right) {
    const int p = position.find(name);
    if (p < 0) {
      libraryOut() << "  Vertex '" << name << "' is not among the vertices."
                   << "\n"
                   << "    - in ratio '" << left << "=" << right << "'"
                   << "\n";
      choice::stopRun();
    }
    return p;
  };

  std::vector<int> heads;
  std::vector<int> tails;
  std::vector<double> flows;
  std::vector<double> numbers;
  std::vector<std::string_view> views;
  for (const auto& [left, right] : statements) {
    splitViews(left, ':', views);
    const std::vector<std::string> names(views.begin(), views.end());
    ratioNumbers(left, right, numbers);
    libraryOut() << names << numbers;
    testRatio(numbers);
    const std::size_t n = names.size();
    for (std::size_t i = 0; i < n; ++i) {
      const int p = positionOf(names[i], left, right);
      for (std::size_t j = i + 1; j < n; ++j) {
        // From the later-listed alternative to the earlier one; makePositive
        // turns the arcs with a negative difference round.
        heads.push_back(p);
        tails.push_back(positionOf(names[j], left, right));
        flows.push_back(numbers[i] - numbers[j]);
      }
    }
  }
  idxin(std::move(heads));
  idxout(std::move(tails));
  df(std::move(flows));
  makePositive();
}

}  // namespace choice
