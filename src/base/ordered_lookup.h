// Lookups in ordered maps for keys that mostly come in ascending order, as
// when the solver walks a component's vertices: a few steps forward from the
// previous position instead of a descent from the root for every key.
#pragma once

#include <iterator>
#include <map>
#include <string>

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

// Enters one component's values, keyed by vertex name, into byIndex under
// each name's vertex index as found in nodeidx (a name not there is entered
// with index 0, as nodeidx[name] would). The names come in ascending order,
// so both lookups step forward from the previous one.
inline void storeByVertexIndex(const std::map<std::string, double>& byName,
                               std::map<std::string, int>& nodeidx,
                               std::map<int, double>& byIndex) {
  auto index = nodeidx.begin();
  auto stored = byIndex.begin();
  for (const auto& [name, value] : byName) {
    index = seekOrInsert(nodeidx, index, name);
    stored = seekOrInsert(byIndex, stored, index->second);
    stored->second = value;
  }
}

}  // namespace choice
