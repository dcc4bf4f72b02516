// Ratio statements into pair ratios (aggregateRatio) or, on the direct route,
// straight into arcs whose flow is the difference of the two numbers.
#include "model/choice.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/name_index.h"
#include "base/show_mmap.h"
#include "base/stop.h"
#include "base/text_pieces.h"
#include "model/display.h"

namespace choice {

namespace {

// The items of a ratio statement's number list, converted like every number
// of the project file ("2x" reads as 2). An item that is no number or lies
// outside the range of a double ends the run, naming the item and the
// statement. Each item is converted where it stands in the list: the
// conversion stops at the ':' that ends it, as no number contains a ':'.
void ratioNumbers(const std::string& names, const std::string& numbers,
                  std::vector<double>& values) {
  values.clear();
  std::size_t start = 0;
  while (start < numbers.size()) {
    std::size_t end = numbers.find(':', start);
    if (end == std::string::npos) end = numbers.size();
    double x = 0.0;
    const NumberStatus status = parseNumber(numbers.c_str() + start, x);
    if (status != NumberStatus::kOk) {
      std::cout << (status == NumberStatus::kNotANumber ? "  Ratio value is not a number: '"
                                                        : "  Ratio value is out of range: '")
                << numbers.substr(start, end - start) << "'" << "\n"
                << "    - in ratio '" << names << "=" << numbers << "'" << "\n";
      choice::stopRun();
    }
    values.push_back(x);
    start = end + 1;
  }
}

// The logarithm of a / b (both not zero) taken as a difference of
// logarithms, so that it exists even where the quotient itself overflows or
// underflows; not a number when the ratio is negative.
double ratioFlow(double a, double b, double lnbase) {
  if ((a > 0) != (b > 0)) return std::nan("");
  return (std::log(std::fabs(a)) - std::log(std::fabs(b))) / lnbase;
}

}  // namespace

void Choice::aggregateRatio(const std::multimap<std::string, std::string>& statements) {
  const double lnbase = std::log(logbase_);
  // a:b:c = 6:3:1 contributes (a,b) -> 2, (a,c) -> 6, (b,c) -> 3: the earlier
  // listed number over the later one. A pair met again in the same order
  // multiplies its ratio; (b,a) is a key of its own. A stored ratio that is
  // not positive (negative numbers) is replaced, not multiplied.
  //
  // The statements come ordered by their list of names, so the pairs mostly
  // come in the order of the map's keys too: all statements a:x for one a
  // follow each other, with x ascending. Each pair is therefore looked for
  // first at the place after the previous one (the same pair again, or a new
  // key that belongs right there, costs no search) and only otherwise by a
  // search of the whole map. "v1:v2" comes after "v10:v3" as a text but
  // (v1, v2) before (v10, v3) as a pair: then the search is made.
  auto next = aggratio_.end();  // the place after the pair met last
  std::vector<std::string_view> names;
  std::vector<double> numbers;
  for (const auto& [left, right] : statements) {
    splitViews(left, ':', names);
    ratioNumbers(left, right, numbers);
    testRatio(numbers);
    const std::size_t n = std::min(names.size(), numbers.size());
    for (std::size_t i = 0; i + 1 < n; ++i) {
      for (std::size_t j = i + 1; j < n; ++j) {
        const double r = numbers[i] / numbers[j];
        auto at = next;
        if (at != aggratio_.begin() && std::prev(at)->first.first == names[i] &&
            std::prev(at)->first.second == names[j]) {
          --at;
        } else {
          // Inserted with 0 when absent; found wherever it is otherwise.
          at = aggratio_.try_emplace(
              at, std::pair<std::string, std::string>(names[i], names[j]), 0.0);
        }
        next = std::next(at);
        const std::pair<std::string, std::string>& key = at->first;
        double& stored = at->second;
        const double product = (stored > 0) ? r * stored : r;
        // Once the product leaves the range of a double (inf, or 0 after an
        // underflow, which would then be replaced rather than multiplied),
        // the pair's flow is carried on as a sum of logarithms.
        const auto far = aggflow_.empty() ? aggflow_.end() : aggflow_.find(key);
        if (far != aggflow_.end()) {
          // A flow that is not a number stands for a negative ratio, which
          // the next ratio replaces.
          const double before = std::isnan(far->second) ? 0.0 : far->second;
          far->second = before + ratioFlow(numbers[i], numbers[j], lnbase);
        } else if (!std::isfinite(product) || std::fabs(product) < DBL_MIN) {
          const double before = (stored > 0) ? std::log(stored) / lnbase : 0.0;
          aggflow_[key] = before + ratioFlow(numbers[i], numbers[j], lnbase);
        }
        stored = product;
      }
    }
  }
  std::cout << '\n';
}

void Choice::loadAvoidingRatioAggregation(
    const std::multimap<std::string, std::string>& statements) {
  std::cout << "\n";
  showMMap(statements, "show input", 0, 2);

  const NameIndex position(nodes_);
  auto positionOf = [&position](const std::string& name, const std::string& left,
                                const std::string& right) {
    const int p = position.find(name);
    if (p < 0) {
      std::cout << "  Vertex '" << name << "' is not among the vertices." << "\n"
                << "    - in ratio '" << left << "=" << right << "'" << "\n";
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
    std::cout << names << numbers;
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
