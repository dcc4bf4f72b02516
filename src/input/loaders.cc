// Project keywords and their loaders: every statement's value is stored in
// the project model, with the order rules interface -> name -> vertices ->
// ratio.
#include "input/txt_choice.h"

#include <iostream>

#include "input/show_mmap.h"
#include "input/text.h"
#include "model/display.h"
#include "model/stop.h"

void txtChoice::loadText() { loadStatements(preloadText()); }

void txtChoice::loadStatements(const std::vector<std::string>& statements) {
  for (const std::string& statement : statements) {
    if (statement.empty() || statement[0] == '#') continue;
    const std::pair<std::string, std::string> keyvalue =
        quorvelS(statement).keyvalue_pair();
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
      loadRatio(value);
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
  if (!keyloaded_["vertices"]) {
    std::cout << "  Vertices are not loaded. " << "\n"
              << "    - previous line should end by ';'" << "\n";
    choice::stopRun();
  }
  std::vector<std::string> sides = quorvelS(value).split('=');
  // An empty value, one without '=' and one that ends at its first '=' have
  // no right side to compare.
  if (sides.size() < 2) {
    std::cout << "  Ratio is not complete: '" << value << "'" << "\n"
              << "    - should read like 'A:B=2:1'" << "\n";
    choice::stopRun();
  }
  compareSize(sides[0], sides[1]);
  ratios_.emplace(std::move(sides[0]), std::move(sides[1]));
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
