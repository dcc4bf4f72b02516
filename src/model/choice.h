// Choice: a flow that is built from ratio comparisons. Every ordered pair of
// alternatives of a ratio statement gets a ratio; ratios become arcs whose
// flow is the base-2 logarithm of the ratio.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/flow.h"
#include "model/ratio_statements.h"

namespace choice {

class Choice : public Flow {
 public:
  explicit Choice(std::string s);
  virtual ~Choice();

  // One arc per entry (a, b) -> r of aggratio_: tail b, head a, flow log2 r.
  // A name that is not a vertex prints "???" and leaves that arc incomplete.
  void loadRatioEdges();
  // Ends the run when some value equals 0.
  void testRatio(const std::vector<double>& values);
  // Ratios of every ordered pair of every statement (names -> numbers, both
  // ':'-separated, in order; a multimap is taken in its order), multiplied per pair into aggratio_
  // and aggflow_, then an empty line. A zero number, or an item that is no number, ends the run
  // (ratio_aggregation.cc).
  void aggregateRatio(const RatioStatements& statements);
  void aggregateRatio(const std::multimap<std::string, std::string>& statements);
  // aggregateRatio followed by loadRatioEdges, the same text and arcs to the
  // last bit, without keeping the pairs in aggratio_: memory for the
  // different pairs in flat arrays, and no search by name per pair.
  void aggregateRatioEdges(const RatioStatements& statements);
  void aggregateRatioEdges(const std::multimap<std::string, std::string>& statements);
  // One arc per pair and statement with the difference of the numbers as flow,
  // turned to point at the larger number; prints the statements. A name that
  // is not a vertex ends the run.
  void loadAvoidingRatioAggregation(const RatioStatements& statements);
  void loadAvoidingRatioAggregation(const std::multimap<std::string, std::string>& statements);

  const std::map<std::pair<std::string, std::string>, double>& getAggratio() const {
    return aggratio_;
  }
  const std::map<std::pair<std::string, std::string>, double>& getAggflow() const {
    return aggflow_;
  }

 protected:
  std::map<std::pair<std::string, std::string>, double> aggratio_;
  // The flows of the pairs whose product of ratios left the range of a
  // double (beyond about 2^1022 or below 2^-1022, as a thousand statements of
  // 2:1 on one pair give): the sum of the logarithms of their ratios, which
  // loadRatioEdges takes instead of the logarithm of the product. Not a
  // number when the aggregated ratio is negative. Its pairs are pairs of
  // aggratio_.
  std::map<std::pair<std::string, std::string>, double> aggflow_;
};

}  // namespace choice
