// Lookups in ordered maps for keys that mostly come in ascending order, as
// when the solver walks a component's vertices: a few steps forward from the
// previous position instead of a descent from the root for every key.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>

namespace choice {

// The first entry of m whose key is not less than key (lower_bound), found
// by stepping forward from hint; any hint is correct, a hint just before key
// is fast.
template <typename Map>
typename Map::iterator seekLowerBound(Map& m, typename Map::iterator hint,
                                      const typename Map::key_type& key) {
  const auto less = m.key_comp();
  for (int step = 0; step < 4 && hint != m.end() && less(hint->first, key); ++step) ++hint;
  if (hint != m.end() && less(hint->first, key)) return m.lower_bound(key);  // still behind
  if (hint != m.begin() && !less(std::prev(hint)->first, key))
    return m.lower_bound(key);  // already past
  return hint;
}

// The entry of key in m, inserted with a default value when absent (as
// m[key] would), found as seekLowerBound does.
template <typename Map>
typename Map::iterator seekOrInsert(Map& m, typename Map::iterator hint,
                                    const typename Map::key_type& key) {
  hint = seekLowerBound(m, hint, key);
  if (hint != m.end() && !m.key_comp()(key, hint->first)) return hint;
  return m.emplace_hint(hint, key, typename Map::mapped_type());
}

// Sorts the assignments (key, value), given in the order they are made, by
// key and keeps the last of every key: what they would leave in a map.
template <typename Pairs>
void keepLastAssignments(Pairs& pairs) {
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::size_t kept = 0;
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    if (k + 1 < pairs.size() && !(pairs[k].first < pairs[k + 1].first)) continue;
    pairs[kept++] = pairs[k];
  }
  pairs.resize(kept);
}

// Writes the (key, value) pairs, in ascending key order, into m as
// m[key] = value would, in one forward walk.
template <typename Map, typename Pairs>
void assignAscending(Map& m, const Pairs& pairs) {
  auto at = m.begin();
  for (const auto& [key, value] : pairs) {
    at = seekOrInsert(m, at, key);
    at->second = value;
  }
}

}  // namespace choice
