// showMMap: prints a multimap with one line per distinct key and all values
// of that key on it.
#pragma once

#include <iomanip>
#include <iostream>
#include <map>
#include <string>

// Prints title right-aligned in a field of width + offset characters and
// "::", then per distinct key (ascending): the key right-aligned in a field of
// width characters, " => ", and every value of the key in insertion order,
// each followed by one blank. A field narrower than its text adds nothing.
//   showMMap({{"A:B", "2:1"}, {"A:B", "4:1"}}, "input", 10, -3) prints
//   "  input::\n       A:B => 2:1 4:1 \n"
template <typename K, typename V>
void showMMap(const std::multimap<K, V>& m, const std::string& title, int width,
              int offset) {
  std::cout << std::setw(width + offset) << title << "::\n";
  // Equal keys stand next to each other, so a group ends at the first
  // different key; no search of the tree per group.
  for (auto it = m.begin(); it != m.end();) {
    const K& key = it->first;
    std::cout << std::setw(width) << key << " => ";
    for (; it != m.end() && !(key < it->first); ++it) std::cout << it->second << " ";
    std::cout << '\n';
  }
}
