// Choice: ratio comparisons of ordered pairs of alternatives become arcs with
// the logarithm of the ratio as flow.
#include "model/choice.h"

#include <cmath>
#include <iostream>

#include "base/name_index.h"
#include "base/stop.h"
#include "model/display.h"

namespace choice {

Choice::Choice(std::string s) : Flow(std::move(s)) {}

Choice::~Choice() = default;

void Choice::loadRatioEdges() {
  // Name -> first position, so that a vertex list holding a name twice gives
  // the position a search from the front would find, without a linear search
  // per arc.
  const NameIndex position(nodes_);

  // (a, b) -> r says a is worth r times b: the arc runs from the tail b to the
  // head a. A name that is not a vertex leaves its end of the arc out while
  // the flow is still appended; the edge list check then reports the arrays'
  // different lengths.
  const double lnbase = std::log(logbase_);
  idxin_.reserve(idxin_.size() + aggratio_.size());
  idxout_.reserve(idxout_.size() + aggratio_.size());
  df_.reserve(df_.size() + aggratio_.size());
  // The keys come in order, so the arcs of one head follow each other and
  // the pairs with a flow of their own (aggflow_, same order) are met by
  // stepping forward.
  const std::string* head = nullptr;
  int headPosition = -1;
  auto far = aggflow_.begin();
  for (const auto& [pair, r] : aggratio_) {
    if (head == nullptr || *head != pair.first) {
      head = &pair.first;
      headPosition = position.find(pair.first);
    }
    if (headPosition >= 0) {
      idxin_.push_back(headPosition);
    } else {
      libraryOut() << "???\n";
    }
    const int tail = position.find(pair.second);
    if (tail >= 0) {
      idxout_.push_back(tail);
    } else {
      libraryOut() << "???\n";
    }
    while (far != aggflow_.end() && far->first < pair) ++far;
    const bool farFlow = far != aggflow_.end() && !(pair < far->first);
    df_.push_back(farFlow ? far->second : std::log(r) / lnbase);
  }
}

void Choice::testRatio(const std::vector<double>& values) {
  for (double x : values) {
    if (x == 0) {  // -0.0 too
      libraryOut() << "\nRatio: " << values
                   << "has zero values. Do not know how to treat that situation.\n";
      choice::stopRun();
    }
  }
}

}  // namespace choice
