// The keywords of a project file in one table: the word, and how a
// statement with it loads. The reader counts these words in every
// statement, the loaders dispatch on them, and the loader on two cores lets
// a statement load ahead of the ones before it only as its entry allows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace choice {

enum class KeywordLoad {
  kInTurn,     // loads where it stands: its checks read what came before
  kCollected,  // collected, and put in order after the last statement
  kNothing,    // accepted and changes nothing
};

struct Keyword {
  std::string_view word;
  KeywordLoad load;
};

// In the order in which the messages list them.
inline constexpr Keyword kKeywords[] = {
    {"interface", KeywordLoad::kInTurn}, {"name", KeywordLoad::kInTurn},
    {"base", KeywordLoad::kNothing},     {"vertices", KeywordLoad::kInTurn},
    {"aggmethod", KeywordLoad::kInTurn}, {"ratio", KeywordLoad::kCollected},
    {"flownorm", KeywordLoad::kInTurn},
};

// The words of kKeywords, in its order.
inline std::vector<std::string> keywordWords() {
  std::vector<std::string> words;
  for (const Keyword& k : kKeywords) words.emplace_back(k.word);
  return words;
}

// How a statement with the keyword key loads; kInTurn for a word that is
// not a keyword (its statement is refused in its turn).
inline KeywordLoad keywordLoad(std::string_view key) {
  for (const Keyword& k : kKeywords)
    if (k.word == key) return k.load;
  return KeywordLoad::kInTurn;
}

}  // namespace choice
