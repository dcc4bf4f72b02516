// showMMap: prints a multimap (or any range of key-value pairs in key
// order) with one line per distinct key and all values of that key on it.
#pragma once

#include <iomanip>
#include <iostream>
#include <map>
#include <string>
#include <string_view>

#include "base/stop.h"

namespace choice {

// Prints title right-aligned in a field of width + offset characters and
// "::", then per distinct key (ascending): the key right-aligned in a field of
// width characters, " => ", and every value of the key in insertion order,
// each followed by one blank. A field narrower than its text adds nothing.
//   showMMap({{"A:B", "2:1"}, {"A:B", "4:1"}}, "input", 10, -3) prints
//   "  input::\n       A:B => 2:1 4:1 \n"
template <typename Range>
void showGroups(const Range& m, const std::string& title, int width, int offset) {
  libraryOut() << std::setw(width + offset) << title << "::\n";
  // Equal keys stand next to each other, so a group ends at the first
  // different key; no search of the tree per group.
  for (auto it = m.begin(); it != m.end();) {
    const auto& entry = *it;
    const auto& key = entry.first;
    libraryOut() << std::setw(width) << key << " => ";
    for (; it != m.end() && !(key < (*it).first); ++it) libraryOut() << (*it).second << " ";
    libraryOut() << '\n';
  }
}

template <typename K, typename V>
void showMMap(const std::multimap<K, V>& m, const std::string& title, int width, int offset) {
  showGroups(m, title, width, offset);
}

// The same for ordered text statements (names -> numbers), as a multimap of
// strings or RatioStatements hold them, written in large pieces rather than
// item by item through the stream (a project may hold a million
// statements). While the stream keeps its default format the text is the
// same; otherwise the general form above writes it.
template <typename Range>
void showTextGroups(const Range& m, const std::string& title, int width, int offset) {
  if (libraryOut().flags() != (std::ios_base::skipws | std::ios_base::dec) ||
      libraryOut().fill() != ' ' || libraryOut().width() != 0)
    return showGroups(m, title, width, offset);
  libraryOut() << std::setw(width + offset) << title << "::\n";
  constexpr std::size_t kChunk = 1 << 16;
  std::string buffer;
  buffer.reserve(2 * kChunk);
  for (auto it = m.begin(); it != m.end();) {
    const auto& entry = *it;
    const std::string_view key = entry.first;
    if (width > 0 && key.size() < static_cast<std::size_t>(width))
      buffer.append(static_cast<std::size_t>(width) - key.size(), ' ');
    buffer += key;
    buffer += " => ";
    for (; it != m.end() && std::string_view((*it).first) == key; ++it) {
      buffer += (*it).second;
      buffer += ' ';
    }
    buffer += '\n';
    if (buffer.size() >= kChunk) {
      libraryOut().write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      buffer.clear();
    }
  }
  libraryOut().write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
}

inline void showMMap(const std::multimap<std::string, std::string>& m, const std::string& title,
                     int width, int offset) {
  showTextGroups(m, title, width, offset);
}

}  // namespace choice
