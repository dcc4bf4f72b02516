// Resembling names: candidates from a table of one-deletion keys, then the
// exact rule.
#include "import/similar_names.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "import/names.h"

namespace choice {

namespace {

bool isAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Lower case, without blanks and ASCII punctuation; other bytes kept.
std::string folded(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      out += c;
    } else if (isAsciiAlnum(c)) {
      out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
  }
  return out;
}

std::vector<std::string> words(const std::string& name) {
  std::vector<std::string> out;
  std::string word;
  for (char c : name) {
    if (isAsciiAlnum(c) || static_cast<unsigned char>(c) >= 0x80) {
      word += c;
    } else if (!word.empty()) {
      out.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

// a and b one substitution, insertion or deletion apart, where the
// character changed is not a digit. Returns false for equal strings.
bool oneEditApart(const std::string& a, const std::string& b) {
  if (a.size() > b.size()) return oneEditApart(b, a);
  if (b.size() - a.size() > 1) return false;
  std::size_t i = 0;
  while (i < a.size() && a[i] == b[i]) ++i;
  if (i == a.size()) return b.size() > a.size() && !isDigit(b[i]);
  if (a.size() == b.size()) {
    return a.compare(i + 1, std::string::npos, b, i + 1, std::string::npos) == 0 &&
           !isDigit(a[i]) && !isDigit(b[i]);
  }
  return a.compare(i, std::string::npos, b, i + 1, std::string::npos) == 0 && !isDigit(b[i]);
}

// "Option A" and "Option B": the same words but one of one letter each.
bool differInOneLetterWord(const std::string& a, const std::string& b) {
  const std::vector<std::string> x = words(a);
  const std::vector<std::string> y = words(b);
  if (x.size() != y.size()) return false;
  std::size_t differing = 0;
  bool short_words = true;
  for (std::size_t k = 0; k < x.size(); ++k) {
    if (x[k] == y[k]) continue;
    ++differing;
    short_words = short_words && x[k].size() == 1 && y[k].size() == 1;
  }
  return differing == 1 && short_words;
}

std::string listed(const std::vector<std::string>& items) {
  constexpr std::size_t kShown = 3;
  std::string out;
  for (std::size_t k = 0; k < items.size() && k < kShown; ++k)
    out += (k == 0 ? "" : ", ") + items[k];
  if (items.size() > kShown) out += " and " + std::to_string(items.size() - kShown) + " more";
  return out;
}

}  // namespace

bool namesResemble(const std::string& a, const std::string& b) {
  if (a == b) return false;
  const std::string x = folded(a);
  const std::string y = folded(b);
  if (x.empty() || y.empty()) return false;
  if (x == y) return true;
  if (std::min(x.size(), y.size()) < 4) return false;
  return oneEditApart(x, y) && !differInOneLetterWord(a, b);
}

std::vector<std::string> resemblingNames(const Comparisons& comparisons,
                                         const std::vector<std::set<std::string>>& judgeFiles) {
  std::vector<std::string> out;
  if (comparisons.judges.size() < 2) return out;
  const std::vector<std::string>& names = comparisons.names.readNames();
  const std::size_t n = names.size();
  std::vector<std::set<int>> judgesOf(n);
  for (const Judgment& j : comparisons.judgments) {
    judgesOf[j.first].insert(j.judge);
    judgesOf[j.second].insert(j.judge);
  }
  // Candidates: names that share a key, a key being the folded name or
  // the folded name with one character deleted. Any two names one edit
  // apart share one (the shorter itself, or the deletion at the changed
  // place); the exact rule then sorts out the rest.
  std::unordered_map<std::string, std::vector<int>> byKey;
  for (std::size_t k = 0; k < n; ++k) {
    const std::string f = folded(names[k]);
    if (f.empty()) continue;
    std::set<std::string> keys = {f};
    if (f.size() >= 4)
      for (std::size_t i = 0; i < f.size(); ++i) keys.insert(f.substr(0, i) + f.substr(i + 1));
    for (const std::string& key : keys) byKey[key].push_back(static_cast<int>(k));
  }
  std::set<std::pair<int, int>> pairs;
  for (const auto& entry : byKey) {
    const std::vector<int>& list = entry.second;
    for (std::size_t i = 0; i < list.size(); ++i)
      for (std::size_t j = i + 1; j < list.size(); ++j)
        pairs.insert({std::min(list[i], list[j]), std::max(list[i], list[j])});
  }
  auto describe = [&](int name) {
    std::vector<std::string> judges;
    std::set<std::string> fileSet;
    for (int j : judgesOf[name]) {
      judges.push_back(comparisons.judges[j]);
      fileSet.insert(judgeFiles[j].begin(), judgeFiles[j].end());
    }
    const std::vector<std::string> files(fileSet.begin(), fileSet.end());
    return quoteText(names[name]) + " (" + (judges.size() == 1 ? "judge " : "judges ") +
           listed(judges) + ", in " + listed(files) + ")";
  };
  for (const auto& [a, b] : pairs) {
    if (!namesResemble(names[a], names[b])) continue;
    bool both = false;
    for (int j : judgesOf[a]) both = both || judgesOf[b].count(j) > 0;
    if (both || judgesOf[a].empty() || judgesOf[b].empty()) continue;
    // The name fewer judges use is the one to rename, else the one met later.
    const bool aFewer = judgesOf[a].size() < judgesOf[b].size();
    const int from = aFewer ? a : b;
    const int to = aFewer ? b : a;
    out.push_back("the alternatives " + describe(from) + " and " + describe(to) +
                  " look like one written two ways; if they are one, write them alike with "
                  "--rename " +
                  shellWord(names[from] + "=" + names[to]));
  }
  return out;
}

}  // namespace choice
