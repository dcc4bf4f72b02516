// Project keywords and their loaders: every statement's value is stored in
// the project model, with the order rules interface -> name -> vertices ->
// ratio.
#include "input/txt_choice.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <future>
#include <iostream>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "base/helper_thread.h"
#include "base/show_mmap.h"
#include "base/stop.h"
#include "base/text_order.h"
#include "base/two_core_thresholds.h"
#include "input/keywords.h"
#include "input/text.h"
#include "model/display.h"

namespace choice {

namespace {

// Project texts from this size on are checked and loaded on two cores.
constexpr std::size_t kTwoCoresFromBytes = kTwoCores.load_bytes;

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
  RatioStatements more;  // loaded on a second core, behind ratios_
  {
    std::string text;
    if (given_text_) {
      text = std::move(*given_text_);
      given_text_.reset();
    } else {
      text = readProjectFile();
    }
    const std::size_t second = text.size() >= kTwoCoresFromBytes ? secondPiece(text) : 0;
    if (second == 0 || !loadOnTwoCores(text, second, more)) {
      std::size_t count = 0;
      scanStatements(
          text, [this, &count](const std::string& statement) { testLine(statement, ++count); });
      ratios_.reserve(count, text.size());
      addRatios(ratios_, [this, &text] {
        std::pair<std::string, std::string> keyvalue;
        scanStatements(text, [this, &keyvalue](const std::string& statement) {
          loadStatement(statement, keyvalue);
        });
      });
    }
  }
  ratios_.putInOrder(std::move(more));
}

std::size_t txtChoice::secondPiece(std::string_view text) {
  // The first line that ends at or after the middle and ends a statement:
  // its last character, carriage returns and tabs aside (the reader drops
  // them), is ';', and it holds no '#' (a comment could hide that ';'). After
  // it, no statement is under way. The first line, with its marker, is
  // never one.
  const std::size_t firstLineEnd = text.find('\n');
  if (firstLineEnd == std::string_view::npos) return 0;
  for (std::size_t end = text.find('\n', std::max(text.size() / 2, firstLineEnd + 1));
       end != std::string_view::npos; end = text.find('\n', end + 1)) {
    const std::size_t start = text.rfind('\n', end - 1) + 1;
    const std::string_view line = text.substr(start, end - start);
    const std::size_t last = line.find_last_not_of("\r\t");
    if (last != std::string_view::npos && line[last] == ';' &&
        line.find('#') == std::string_view::npos)
      return end + 1 < text.size() ? end + 1 : 0;
  }
  return 0;
}

bool txtChoice::loadOnTwoCores(std::string_view text, std::size_t second, RatioStatements& more) {
  // A helper thread checks the second piece without messages and, when all
  // of it passes, loads its statements into statements of its own (more),
  // from the first on and as long as they are ratio statements that pass
  // their checks (or "base", which changes nothing). Meanwhile this thread
  // checks and loads the first piece as loadText does. What the helper
  // leaves (a fault in the second piece, another keyword there and all
  // behind it) this thread then checks or loads as one thread would: the
  // same messages, for the same statement, in the same order. Where a ratio
  // statement follows what the helper left, it loads the whole second piece
  // itself, so that equal lists keep the order in which they were given.
  const std::string_view first = text.substr(0, second);
  const std::string_view rest = text.substr(second);
  struct Stop {};
  std::atomic<bool> abandon{false};
  std::promise<std::size_t> checkedPromise;  // the second piece's count, 0 when it fails
  std::future<std::size_t> checked = checkedPromise.get_future();
  // The helper's statements take room this thread sets aside once it knows
  // their count: room from this thread's heap is used again after the
  // statements are put in order, the helper's own heap would not be. The
  // helper loads when told to (true) or gives up (false).
  std::promise<bool> goPromise;
  std::future<bool> go = goPromise.get_future();
  bool told = false;      // goPromise has its value
  std::size_t taken = 0;  // the statements of the second piece the helper loaded or passed over
  std::vector<std::string> tail;  // and those it left, none of them a ratio statement
  const auto help = [&] {
    bool counted = false;  // checkedPromise has its value
    try {
      std::size_t count = 0;
      scanText(rest, false, [&](const std::string& statement) {
        if (abandon || lineFault(statement) != LineFault::kNone) throw Stop{};
        ++count;
      });
      checkedPromise.set_value(count);
      counted = true;
      if (!go.get()) throw Stop{};
      bool left = false;  // a statement was left to the other thread
      std::pair<std::string, std::string> keyvalue;
      scanText(rest, false, [&](const std::string& statement) {
        if (abandon) throw Stop{};
        if (statement.empty() || statement[0] == '#') {
          if (!left) ++taken;
          return;  // loads as nothing
        }
        keyValuePair(statement, keyvalue);
        if (!left) {
          std::pair<std::string_view, std::string_view> sides;
          // What the keyword table lets load out of turn: the collected
          // statements (ratios) into more, and those that change nothing.
          const KeywordLoad load = keywordLoad(keyvalue.first);
          if (load == KeywordLoad::kCollected &&
              cutRatio(keyvalue.second, sides) == RatioFault::kNone)
            more.add(sides.first, sides.second);
          else if (load != KeywordLoad::kNothing)
            left = true;
        }
        if (!left) {
          ++taken;
        } else if (keywordLoad(keyvalue.first) == KeywordLoad::kCollected) {
          taken = 0;
          throw Stop{};
        } else {
          tail.push_back(statement);
        }
      });
    } catch (const Stop&) {
      if (!counted) checkedPromise.set_value(0);
    } catch (...) {  // no memory: this thread does it all
      if (!counted) checkedPromise.set_value(0);
      taken = 0;
    }
    if (taken == 0) {
      more = RatioStatements();
      tail.clear();
    }
  };
  std::thread helper = startHelper(help);
  if (!helper.joinable()) return false;
  // However this function is left through an exception (a stop handler
  // that throws included), the helper is told to stop and joined before the
  // text goes. A stop handler that ends the process does not wait for it:
  // it only reads the text, which stays where it is, and its own lists.
  const auto tell = [&](bool load) {
    if (told) return;
    goPromise.set_value(load);
    told = true;
  };
  struct Join {
    std::thread& helper;
    std::atomic<bool>& abandon;
    std::promise<bool>& go;
    bool& told;
    ~Join() {
      if (!helper.joinable()) return;
      abandon = true;
      if (!told) go.set_value(false);
      helper.join();
    }
  } join{helper, abandon, goPromise, told};

  std::size_t count = 0;
  const auto test = [this, &count](const std::string& statement) { testLine(statement, ++count); };
  scanText(first, true, test);
  const std::size_t theirCount = checked.get();
  if (theirCount > 0) more.reserve(theirCount, rest.size());
  tell(true);
  if (theirCount == 0) scanText(rest, false, test);
  ratios_.reserve(count, theirCount == 0 ? text.size() : first.size());
  addRatios(ratios_, [&] {
    std::pair<std::string, std::string> keyvalue;
    const auto load = [this, &keyvalue](const std::string& statement) {
      loadStatement(statement, keyvalue);
    };
    scanText(first, true, load);
    helper.join();
    // The helper's ratio statements stand where vertices were loaded before
    // them, as loading them here would have checked.
    const auto vertices = keyloaded_.find("vertices");
    if (!more.empty() && (vertices == keyloaded_.end() || !vertices->second)) {
      taken = 0;
      more = RatioStatements();
      tail.clear();
    }
    if (taken > 0) {
      if (!more.empty()) keyloaded_["ratio"] = true;
      for (const std::string& statement : tail) loadStatement(statement, keyvalue);
    } else {
      scanText(rest, false, load);
    }
  });
  return true;
}

void txtChoice::loadStatements(const std::vector<std::string>& statements) {
  addRatios(ratios_, [this, &statements] {
    std::pair<std::string, std::string> keyvalue;
    for (const std::string& statement : statements) loadStatement(statement, keyvalue);
  });
  ratios_.putInOrder();
}

void txtChoice::loadStatement(const std::string& statement) {
  std::pair<std::string, std::string> keyvalue;
  loadStatement(statement, keyvalue);
}

void txtChoice::loadStatement(const std::string& statement,
                              std::pair<std::string, std::string>& keyvalue) {
  // Ratio statements are checked in their turn but put in order together
  // after the last statement: nothing reads ratios_ in between, and a
  // statement that fails ends the run before anything could.
  if (statement.empty() || statement[0] == '#') return;
  keyValuePair(statement, keyvalue);
  testKeyWords(keyvalue);
  const std::string& key = keyvalue.first;
  const std::string& value = keyvalue.second;
  // The keywords differ, so the order of the tests is free: ratio
  // statements, by far the most, first.
  if (key == "ratio") {
    const std::pair<std::string_view, std::string_view> sides = ratioSides(value);
    ratios_.add(sides.first, sides.second);
    keyloaded_["ratio"] = true;
  } else if (key == "interface") {
    interface_ = value;
    keyloaded_["interface"] = true;
  } else if (key == "name") {
    setName(value);
    keyloaded_["name"] = true;
  } else if (key == "vertices") {
    loadVertices(value);
    keyloaded_["vertices"] = true;
  } else if (key == "flownorm") {
    keyloaded_["flownorm"] = true;
    loadFlownorm(value);
  } else if (key == "aggmethod") {
    libraryOut() << "  Hmmmm?\n"
                 << "\n";
    choice::stopRun();
  }
  // "base" is accepted and changes nothing.
}

std::vector<std::string> txtChoice::projectKeywords() { return keywordWords(); }

bool txtChoice::isReservedWord(const std::string& word) {
  for (const std::string& keyword : keywords_)
    if (keyword == word) return true;
  return false;
}

void txtChoice::testKeyWords(const std::pair<std::string, std::string>& keyvalue) {
  if (isReservedWord(keyvalue.first)) return;
  libraryOut() << " The word '" << keyvalue.first << "' is not correct."
               << "\n"
               << " Should be one of:\n   " << sjoin(keywords_, ',') << "\n";
  choice::stopRun();
}

void txtChoice::setInterface(const std::string& value) { interface_ = value; }

void txtChoice::setName(const std::string& value) {
  if (!keyloaded_["interface"]) {
    libraryOut() << " Interface is not specified."
                 << "\n";
    choice::stopRun();
  }
  projectname_ = value;
}

void txtChoice::loadVertices(const std::string& value) {
  if (!keyloaded_["name"]) {
    libraryOut() << "  Flow name is not loaded. "
                 << "\n";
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
    libraryOut() << "  Vertices are not loaded. "
                 << "\n"
                 << "    - previous line should end by ';'"
                 << "\n";
    choice::stopRun();
  }
  std::pair<std::string_view, std::string_view> sides;
  switch (cutRatio(value, sides)) {
    case RatioFault::kNone:
      break;
    case RatioFault::kIncomplete:
      libraryOut() << "  Ratio is not complete: '" << value << "'"
                   << "\n"
                   << "    - should read like 'A:B=2:1'"
                   << "\n";
      choice::stopRun();
    case RatioFault::kSizes:
      // compareSize prints the message when the counts differ.
      compareSize(std::string(sides.first), std::string(sides.second));
      break;
  }
  return sides;
}

txtChoice::RatioFault txtChoice::cutRatio(const std::string& value,
                                          std::pair<std::string_view, std::string_view>& sides) {
  // The first two pieces of the value split at '=' (later ones are
  // ignored), cut out directly. An empty value, one without '=' and one that
  // ends at its first '=' split into fewer than two pieces: no right side to
  // compare. "A:B==1" has the empty right side.
  const std::size_t first = value.find('=');
  if (first == std::string::npos || first + 1 == value.size()) return RatioFault::kIncomplete;
  const std::size_t second = value.find('=', first + 1);
  const std::string_view all(value);
  sides = {all.substr(0, first),
           all.substr(first + 1, second == std::string::npos ? second : second - first - 1)};
  return countPieces(sides.first, ':') != countPieces(sides.second, ':') ? RatioFault::kSizes
                                                                         : RatioFault::kNone;
}

void txtChoice::compareSize(const std::string& left, const std::string& right) {
  // Counted as split(':') would cut them: "A:B:" has two names, "A::B" three.
  if (countPieces(left, ':') == countPieces(right, ':')) return;
  libraryOut() << "\nDifferent size:\n"
               << "  " << left << "\n"
               << "  " << right << "\n\n";
  choice::stopRun();
}

void txtChoice::loadFlownorm(const std::string& value) {
  if (!keyloaded_["flownorm"]) {
    libraryOut() << "  Flownorm is not loaded. "
                 << "\n"
                 << "    - previous line should end by ';'"
                 << "\n";
    choice::stopRun();
  }
  double norm = 0.0;
  switch (parseNumber(value, norm)) {
    case NumberStatus::kOk:
      projflownorm_ = norm;
      return;
    case NumberStatus::kNotANumber:
      libraryOut() << "  Flownorm is not a number: '" << value << "'"
                   << "\n";
      break;
    case NumberStatus::kOutOfRange:
      libraryOut() << "  Flownorm is out of range: '" << value << "'"
                   << "\n";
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
