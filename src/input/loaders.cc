// Project keywords and their loaders: every statement's value is stored in
// the project model, with the order rules interface -> name -> vertices ->
// ratio.
#include "input/txt_choice.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <utility>

#include "input/show_mmap.h"
#include "input/text.h"
#include "model/display.h"
#include "model/stop.h"

void txtChoice::loadText() { loadStatements(preloadText()); }

void txtChoice::loadStatements(const std::vector<std::string>& statements) {
  // Ratio statements are checked in their turn but entered into ratios_
  // together after the last statement (addRatios): a tree insert with string
  // comparisons per statement dominates the loading of a large project.
  // Nothing reads ratios_ in between, and a statement that fails ends the
  // run before anything could.
  std::vector<std::pair<std::string, std::string>> ratios;
  ratios.reserve(statements.size());
  for (const std::string& statement : statements) {
    if (statement.empty() || statement[0] == '#') continue;
    const std::pair<std::string, std::string> keyvalue = keyValuePair(statement);
    testKeyWords(keyvalue);
    const std::string& key = keyvalue.first;
    const std::string& value = keyvalue.second;
    if (key == "interface") {
      interface_ = value;
      keyloaded_["interface"] = true;
    } else if (key == "name") {
      setName(value);
      keyloaded_["name"] = true;
    } else if (key == "vertices") {
      loadVertices(value);
      keyloaded_["vertices"] = true;
    } else if (key == "ratio") {
      ratios.push_back(checkedRatio(value));
      keyloaded_["ratio"] = true;
    } else if (key == "flownorm") {
      keyloaded_["flownorm"] = true;
      loadFlownorm(value);
    } else if (key == "aggmethod") {
      std::cout << "  Hmmmm?\n" << "\n";
      choice::stopRun();
    }
    // "base" is accepted and changes nothing.
  }
  addRatios(std::move(ratios));
}

bool txtChoice::isReservedWord(const std::string& word) {
  for (const std::string& keyword : keywords_)
    if (keyword == word) return true;
  return false;
}

void txtChoice::testKeyWords(const std::pair<std::string, std::string>& keyvalue) {
  if (isReservedWord(keyvalue.first)) return;
  std::cout << " The word '" << keyvalue.first << "' is not correct." << "\n"
            << " Should be one of:\n   " << sjoin(keywords_, ',') << "\n";
  choice::stopRun();
}

void txtChoice::setInterface(const std::string& value) { interface_ = value; }

void txtChoice::setName(const std::string& value) {
  if (!keyloaded_["interface"]) {
    std::cout << " Interface is not specified." << "\n";
    choice::stopRun();
  }
  projectname_ = value;
}

void txtChoice::loadVertices(const std::string& value) {
  if (!keyloaded_["name"]) {
    std::cout << "  Flow name is not loaded. " << "\n";
    choice::stopRun();
  }
  addNodes(quorvelS(value).split(','));
}

void txtChoice::loadRatio(const std::string& value) {
  std::pair<std::string, std::string> sides = checkedRatio(value);
  ratios_.emplace(std::move(sides.first), std::move(sides.second));
}

std::pair<std::string, std::string> txtChoice::checkedRatio(const std::string& value) {
  if (!keyloaded_["vertices"]) {
    std::cout << "  Vertices are not loaded. " << "\n"
              << "    - previous line should end by ';'" << "\n";
    choice::stopRun();
  }
  // The first two pieces of the value split at '=' (later ones are
  // ignored), cut out directly. An empty value, one without '=' and one that
  // ends at its first '=' split into fewer than two pieces: no right side to
  // compare. "A:B==1" has the empty right side.
  const std::size_t first = value.find('=');
  if (first == std::string::npos || first + 1 == value.size()) {
    std::cout << "  Ratio is not complete: '" << value << "'" << "\n"
              << "    - should read like 'A:B=2:1'" << "\n";
    choice::stopRun();
  }
  const std::size_t second = value.find('=', first + 1);
  std::pair<std::string, std::string> sides(
      value.substr(0, first),
      value.substr(first + 1, second == std::string::npos ? second : second - first - 1));
  compareSize(sides.first, sides.second);
  return sides;
}

void txtChoice::addRatios(std::vector<std::pair<std::string, std::string>> ratios) {
  // The entries are put in key order first, equal keys in the order given;
  // each then goes to the end of the multimap with a hint, in constant time.
  // The order is found on (first eight bytes of the key, position) pairs, so
  // that most comparisons are of two integers; the prefix, read big-endian
  // and padded with zero bytes, orders like the byte-wise string comparison
  // wherever two prefixes differ.
  struct Entry {
    std::uint64_t prefix;
    std::size_t index;
  };
  std::vector<Entry> order(ratios.size());
  for (std::size_t i = 0; i < ratios.size(); ++i) {
    const std::string& key = ratios[i].first;
    std::uint64_t prefix = 0;
    for (std::size_t b = 0; b < 8; ++b)
      prefix = (prefix << 8) | (b < key.size() ? static_cast<unsigned char>(key[b]) : 0u);
    order[i] = {prefix, i};
  }
  std::sort(order.begin(), order.end(), [&ratios](const Entry& a, const Entry& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    const int c = ratios[a.index].first.compare(ratios[b.index].first);
    return c != 0 ? c < 0 : a.index < b.index;
  });
  for (const Entry& e : order) {
    auto& [key, numbers] = ratios[e.index];
    // Behind everything already stored: at the end. Otherwise (statements
    // loaded by an earlier call) a plain insert, which also goes behind the
    // entries of an equal key.
    if (ratios_.empty() || !(key < ratios_.rbegin()->first))
      ratios_.emplace_hint(ratios_.end(), std::move(key), std::move(numbers));
    else
      ratios_.emplace(std::move(key), std::move(numbers));
  }
}

void txtChoice::compareSize(const std::string& left, const std::string& right) {
  // Counted as split(':') would cut them: "A:B:" has two names, "A::B" three.
  if (countPieces(left, ':') == countPieces(right, ':')) return;
  std::cout << "\nDifferent size:\n" << "  " << left << "\n" << "  " << right << "\n\n";
  choice::stopRun();
}

void txtChoice::loadFlownorm(const std::string& value) {
  if (!keyloaded_["flownorm"]) {
    std::cout << "  Flownorm is not loaded. " << "\n"
              << "    - previous line should end by ';'" << "\n";
    choice::stopRun();
  }
  double norm = 0.0;
  switch (parseNumber(value, norm)) {
    case NumberStatus::kOk:
      projflownorm_ = norm;
      return;
    case NumberStatus::kNotANumber:
      std::cout << "  Flownorm is not a number: '" << value << "'" << "\n";
      break;
    case NumberStatus::kOutOfRange:
      std::cout << "  Flownorm is out of range: '" << value << "'" << "\n";
      break;
  }
  choice::stopRun();
}

void txtChoice::loadAggmethod(const std::string& value) {
  if (value.empty()) return;
  std::string method = value;
  remove_char(method, '{');
  remove_char(method, '}');
  projaggmethod_ = method;
}

void txtChoice::showInput() { showMMap(ratios_, "input", 10, -3); }
