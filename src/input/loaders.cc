// Project keywords and their loaders: every statement's value is stored in
// the project model, with the order rules interface -> name -> vertices ->
// ratio.
#include "input/txt_choice.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string_view>
#include <utility>

#include "base/show_mmap.h"
#include "base/text_order.h"
#include "input/text.h"
#include "model/display.h"
#include "base/stop.h"

namespace choice {

namespace {

// Runs load, which adds ratio statements. When load fails (a stop handler
// that throws), the statements it added are taken back: the project keeps
// the ratios of completed loads only. The caller puts them in order.
template <typename Load>
void addRatios(RatioStatements& ratios, Load load) {
  const std::size_t before = ratios.size();
  try {
    load();
  } catch (...) {
    ratios.truncate(before);
    throw;
  }
}

}  // namespace

void txtChoice::loadText() {
  // Two passes over the text of the file in place of the list of its
  // statements (preloadText): the first checks every statement, as the
  // reader does before anything is loaded, the second loads them. A large
  // project is then never held a second time as a list of strings. The
  // text is released before the statements are put in order, so that the
  // ordering's arrays take its memory instead of more.
  {
    const std::string text = readProjectFile();
    std::size_t count = 0;
    scanStatements(text, [this, &count](const std::string& statement) {
      testLine(statement, ++count);
    });
    ratios_.reserve(count, text.size());
    addRatios(ratios_, [this, &text] {
      scanStatements(text, [this](const std::string& statement) { loadStatement(statement); });
    });
  }
  ratios_.putInOrder();
}

void txtChoice::loadStatements(const std::vector<std::string>& statements) {
  addRatios(ratios_, [this, &statements] {
    for (const std::string& statement : statements) loadStatement(statement);
  });
  ratios_.putInOrder();
}

void txtChoice::loadStatement(const std::string& statement) {
  // Ratio statements are checked in their turn but put in order together
  // after the last statement: nothing reads ratios_ in between, and a
  // statement that fails ends the run before anything could.
  if (statement.empty() || statement[0] == '#') return;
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
    const std::pair<std::string_view, std::string_view> sides = ratioSides(value);
    ratios_.add(sides.first, sides.second);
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
  const std::pair<std::string_view, std::string_view> sides = ratioSides(value);
  ratios_.add(sides.first, sides.second);
  ratios_.putInOrder();
}

std::pair<std::string_view, std::string_view> txtChoice::ratioSides(const std::string& value) {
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
  const std::string_view all(value);
  const std::string_view left = all.substr(0, first);
  const std::string_view right =
      all.substr(first + 1, second == std::string::npos ? second : second - first - 1);
  // compareSize prints the message when the counts differ.
  if (countPieces(left, ':') != countPieces(right, ':'))
    compareSize(std::string(left), std::string(right));
  return {left, right};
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

void txtChoice::showInput() { showTextGroups(ratios_, "input", 10, -3); }

}  // namespace choice
