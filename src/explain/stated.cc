// Stated ratios from the numbers of the statements.
#include "explain/stated.h"

#include <limits>
#include <vector>

#include "base/text_pieces.h"
#include "model/ratio_statements.h"

namespace choice {

StatedRatios::StatedRatios(const RatioStatements& statements) {
  std::vector<std::string_view> names;
  std::vector<double> numbers;
  for (const auto& [nameList, numberList] : statements) {
    names.clear();
    numbers.clear();
    forEachPiece(nameList, ':', [&](std::string_view name) { names.push_back(name); });
    bool ok = true;
    forEachPiece(numberList, ':', [&](std::string_view item) {
      double x = 0.0;
      if (!ok || parseNumber(std::string(item), x) != NumberStatus::kOk) {
        ok = false;
        return;
      }
      numbers.push_back(x);
    });
    // The standard run refuses such statements; nothing to state here.
    if (!ok || names.size() != numbers.size()) continue;
    for (std::size_t i = 0; i < names.size(); ++i) {
      for (std::size_t j = i + 1; j < names.size(); ++j) {
        const double r = numbers[i] / numbers[j];
        const auto [at, fresh] = products_.emplace(key(names[i], names[j]), r);
        if (!fresh) at->second = at->second > 0.0 ? at->second * r : r;
      }
    }
  }
}

std::string StatedRatios::key(std::string_view a, std::string_view b) {
  std::string k;
  k.reserve(a.size() + b.size() + 1);
  k.append(a);
  k += '\0';
  k.append(b);
  return k;
}

double StatedRatios::ratio(const std::string& a, const std::string& b) const {
  const auto forward = products_.find(key(a, b));
  const auto backward = products_.find(key(b, a));
  if (forward == products_.end() && backward == products_.end())
    return std::numeric_limits<double>::quiet_NaN();
  double r = forward == products_.end() ? 1.0 : forward->second;
  if (backward != products_.end()) r /= backward->second;
  return r;
}

}  // namespace choice
