// The suggested next comparisons.
#include "explain/ask.h"

#include <algorithm>
#include <cmath>

namespace choice {

std::vector<AskRow> suggestComparisons(const std::vector<ComponentExplanation>& components,
                                       const std::vector<std::string>& lone) {
  std::vector<AskRow> ask;
  // Without a first-ranked alternative in the first component there is nothing to join to, so the
  // lone names get no row either.
  if (!components.empty() && !components.front().ranking.empty()) {
    const std::string& anchor = components.front().ranking.front().name;
    for (std::size_t c = 1; c < components.size(); ++c) {
      if (components[c].ranking.empty()) continue;
      ask.push_back({components[c].ranking.front().name, anchor, "join"});
    }
    for (const std::string& name : lone) ask.push_back({name, anchor, "join"});
  }

  std::vector<const OrderRow*> with_z;
  std::vector<const OrderRow*> without;
  for (const ComponentExplanation& component : components) {
    for (const OrderRow& row : component.order) {
      // A pair that is already compared is never suggested, whatever its z or resistance.
      if (row.compared) continue;
      // Without cycles the tied flag is not consulted; with them, a pair whose flag is unset or
      // false is dropped.
      if (component.cycles <= 0) {
        without.push_back(&row);
      } else if (row.tied.value_or(false)) {
        with_z.push_back(&row);
      }
    }
  }
  // NaN compares false with everything, which would break the ordering the sort requires, so it
  // gets its own rank: 1.2, NaN, 0.4 becomes NaN, 0.4, 1.2. Equal keys keep report order.
  std::stable_sort(with_z.begin(), with_z.end(), [](const OrderRow* x, const OrderRow* y) {
    const bool x_nan = std::isnan(x->z);
    const bool y_nan = std::isnan(y->z);
    if (x_nan != y_nan) return x_nan;
    return !x_nan && x->z < y->z;
  });
  std::stable_sort(without.begin(), without.end(), [](const OrderRow* x, const OrderRow* y) {
    return x->resistance > y->resistance;
  });
  for (const OrderRow* row : with_z) ask.push_back({row->upper, row->lower, "order"});
  for (const OrderRow* row : without) ask.push_back({row->upper, row->lower, "order"});
  return ask;
}

}  // namespace choice
