// Printers for labelled values (in key order, or by value largest first) and
// the affine rescaling of a map's values onto a target range.
#pragma once

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/stop.h"
#include "base/stream_format.h"
#include "base/two_core_sort.h"

namespace choice {

// One "key -> value" line per element of `range` (entry(element) points to
// a key and value pair), the key right-aligned in kw columns; strings and
// doubles in the stream's default format are written in bulk.
template <typename Range, typename Entry>
void writeValueLines(std::ostream& out, const Range& range, int kw, Entry entry) {
  using Pair = std::remove_cv_t<std::remove_pointer_t<decltype(entry(*std::begin(range)))>>;
  using Key = std::remove_cv_t<typename Pair::first_type>;
  if constexpr ((std::is_same_v<Key, std::string> ||
                 std::is_same_v<Key, std::string_view>)&&std::is_same_v<typename Pair::second_type,
                                                                        double>) {
    if (defaultFormat(out)) {
      ValueLines lines(out, kw);
      for (const auto& element : range) lines.add(entry(element)->first, entry(element)->second);
      return;
    }
  }
  for (const auto& element : range)
    out << std::setw(kw) << entry(element)->first << " -> " << entry(element)->second << '\n';
}

// Title (width tw) and ":" on one line, then one "key -> value" line per entry
// in key order, the key right-aligned in kw columns. An empty title is not
// printed. m is a map, or another range of (key, value) pairs in key order
// whose keys all differ.
template <typename Entries>
void showMap(std::ostream& out, const Entries& m, const std::string& title, int tw, int kw) {
  if (!title.empty()) out << std::setw(tw) << title << ":" << '\n';
  writeValueLines(out, m, kw, [](const auto& entry) { return &entry; });
}

template <typename K, typename V>
void showMap(const std::map<K, V>& m, std::string title, int tw, int kw) {
  showMap(libraryOut(), m, title, tw, kw);
}

// As showMap, but the title gets " (sorted):" and the entries come largest
// value first; equal values put the larger key first. Values that are not a
// number go last, so that the order stays well defined.
template <typename Entries>
void showSortedMap(std::ostream& out, const Entries& m, const std::string& title, int tw, int kw) {
  if (!title.empty()) out << std::setw(tw) << title << " (sorted):" << '\n';
  // The entries are sorted by reference, not copied: the keys differ, so the
  // order is a total one and the same whichever way the sort goes (on two
  // cores for many entries).
  std::vector<const typename Entries::value_type*> entries;
  entries.reserve(m.size());
  for (const auto& entry : m) entries.push_back(&entry);
  sortOnTwoCores(entries, [](const auto* a, const auto* b) {
    const bool a_nan = a->second != a->second;
    const bool b_nan = b->second != b->second;
    if (a_nan != b_nan) return b_nan;
    if (!a_nan && a->second != b->second) return a->second > b->second;
    return a->first > b->first;
  });
  writeValueLines(out, entries, kw, [](const auto* entry) { return entry; });
}

template <typename K, typename V>
void showSortedMap(std::map<K, V> m, std::string title, int tw, int kw) {
  showSortedMap(libraryOut(), m, title, tw, kw);
}

// Maps the values of m affinely so that the smallest becomes range.first and
// the largest range.second; an infinite end (-inf below, +inf above) keeps
// the data's own end. Nothing changes when all values are equal.
template <typename K>
void affineMapTransform(std::map<K, double>& m, std::pair<double, double> range) {
  if (m.empty()) return;
  double lo = m.begin()->second;
  double hi = m.begin()->second;
  for (const auto& entry : m) {
    lo = std::min(lo, entry.second);
    hi = std::max(hi, entry.second);
  }
  const double inf = std::numeric_limits<double>::infinity();
  const double target_lo = range.first == -inf ? lo : range.first;
  const double target_hi = range.second == inf ? hi : range.second;
  if (lo == hi) return;
  for (auto& entry : m)
    entry.second = (entry.second - lo) * (target_hi - target_lo) / (hi - lo) + target_lo;
}

}  // namespace choice
