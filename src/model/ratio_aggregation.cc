// Ratio statements into pair ratios (aggregateRatio) or, on the direct route,
// straight into arcs whose flow is the difference of the two numbers.
#include "model/choice.h"

#include <cfloat>
#include <cmath>
#include <iostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "input/show_mmap.h"
#include "input/text.h"
#include "model/display.h"
#include "model/stop.h"

namespace {

// The items of a ratio statement's number list, converted like every number
// of the project file ("2x" reads as 2). An item that is no number or lies
// outside the range of a double ends the run, naming the item and the
// statement.
std::vector<double> ratioNumbers(const std::string& names, const std::string& numbers) {
  std::vector<double> values;
  for (const std::string& item : quorvelS(numbers).split(':')) {
    double x = 0.0;
    const NumberStatus status = parseNumber(item, x);
    if (status != NumberStatus::kOk) {
      std::cout << (status == NumberStatus::kNotANumber ? "  Ratio value is not a number: '"
                                                        : "  Ratio value is out of range: '")
                << item << "'" << "\n"
                << "    - in ratio '" << names << "=" << numbers << "'" << "\n";
      choice::stopRun();
    }
    values.push_back(x);
  }
  return values;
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
  for (const auto& [left, right] : statements) {
    const std::vector<std::string> names = quorvelS(left).split(':');
    const std::vector<double> numbers = ratioNumbers(left, right);
    testRatio(numbers);
    const std::size_t n = names.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
      for (std::size_t j = i + 1; j < n; ++j) {
        const double r = numbers[i] / numbers[j];
        const std::pair<std::string, std::string> key(names[i], names[j]);
        double& stored = aggratio_[key];
        const double product = (stored > 0) ? r * stored : r;
        // Once the product leaves the range of a double (inf, or 0 after an
        // underflow, which would then be replaced rather than multiplied),
        // the pair's flow is carried on as a sum of logarithms.
        const auto far = aggflow_.find(key);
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

  std::unordered_map<std::string, int> position;
  position.reserve(nodes_.size());
  for (std::size_t k = 0; k < nodes_.size(); ++k)
    position.emplace(nodes_[k], static_cast<int>(k));
  auto positionOf = [&position](const std::string& name, const std::string& left,
                                const std::string& right) {
    const auto it = position.find(name);
    if (it == position.end()) {
      std::cout << "  Vertex '" << name << "' is not among the vertices." << "\n"
                << "    - in ratio '" << left << "=" << right << "'" << "\n";
      choice::stopRun();
    }
    return it->second;
  };

  std::vector<int> heads;
  std::vector<int> tails;
  std::vector<double> flows;
  for (const auto& [left, right] : statements) {
    const std::vector<std::string> names = quorvelS(left).split(':');
    const std::vector<double> numbers = ratioNumbers(left, right);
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
