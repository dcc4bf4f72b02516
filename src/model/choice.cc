// Choice: ratio comparisons of ordered pairs of alternatives become arcs with
// the logarithm of the ratio as flow.
#include "model/choice.h"

#include <cmath>
#include <iostream>
#include <unordered_map>

#include "model/display.h"
#include "model/stop.h"

Choice::Choice(std::string s) : Flow(std::move(s)) {}

Choice::~Choice() = default;

void Choice::loadRatioEdges() {
  // Name -> first position, so that a vertex list holding a name twice gives
  // the position a search from the front would find, without a linear search
  // per arc.
  std::unordered_map<std::string, int> position;
  position.reserve(nodes_.size());
  for (std::size_t k = 0; k < nodes_.size(); ++k)
    position.emplace(nodes_[k], static_cast<int>(k));

  // (a, b) -> r says a is worth r times b: the arc runs from the tail b to the
  // head a. A name that is not a vertex leaves its end of the arc out while
  // the flow is still appended; the edge list check then reports the arrays'
  // different lengths.
  const double lnbase = std::log(logbase_);
  for (const auto& [pair, r] : aggratio_) {
    const auto head = position.find(pair.first);
    if (head != position.end()) {
      idxin_.push_back(head->second);
    } else {
      std::cout << "???\n";
    }
    const auto tail = position.find(pair.second);
    if (tail != position.end()) {
      idxout_.push_back(tail->second);
    } else {
      std::cout << "???\n";
    }
    const auto far = aggflow_.find(pair);
    df_.push_back(far == aggflow_.end() ? std::log(r) / lnbase : far->second);
  }
}

void Choice::testRatio(const std::vector<double>& values) {
  for (double x : values) {
    if (x == 0) {  // -0.0 too
      std::cout << "\nRatio: " << values
                << "has zero values. Do not know how to treat that situation.\n";
      choice::stopRun();
    }
  }
}
