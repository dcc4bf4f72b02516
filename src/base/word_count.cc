// WordCount: one walk over a text for all words, in place of a search per
// word. Sixteen places at a time are tested for the words' first two
// characters; only the places that pass are looked at one by one.
#include "base/word_count.h"

#include <algorithm>
#include <cstring>

namespace choice {

WordCount::WordCount(const std::vector<std::string>& words) {
  for (const std::string& word : words)
    if (!word.empty()) words_.push_back(word);
  walk_ =
      words_.size() <= 32 && std::all_of(words_.begin(), words_.end(),
                                         [](const std::string& word) { return word.size() >= 2; });
  if (!walk_) return;
  std::vector<std::pair<unsigned char, unsigned char>> pairs;
  for (std::size_t w = 0; w < words_.size(); ++w) {
    const auto first = static_cast<unsigned char>(words_[w][0]);
    const auto second = static_cast<unsigned char>(words_[w][1]);
    const std::uint32_t bit = std::uint32_t{1} << w;
    byFirst_[first] |= bit;
    bySecond_[second] |= bit;
    if (std::find(pairs.begin(), pairs.end(), std::make_pair(first, second)) == pairs.end())
      pairs.emplace_back(first, second);
  }
  for (const auto& [first, second] : pairs) {
    Bytes firsts;
    Bytes seconds;
    for (std::size_t j = 0; j < kBlock; ++j) {
      firsts[j] = first;
      seconds[j] = second;
    }
    starts_.emplace_back(firsts, seconds);
  }
}

void WordCount::countAt(std::string_view text, std::size_t i, std::array<std::size_t, 32>& next,
                        std::uint32_t& seen, std::size_t& found) const {
  const auto* const s = reinterpret_cast<const unsigned char*>(text.data());
  std::uint32_t candidates = byFirst_[s[i]] & bySecond_[s[i + 1]];
  for (; candidates != 0; candidates &= candidates - 1) {
    const auto w = static_cast<std::size_t>(__builtin_ctz(candidates));
    const std::string& word = words_[w];
    const std::uint32_t bit = std::uint32_t{1} << w;
    if (((seen & bit) != 0 && i < next[w]) || word.size() > text.size() - i ||
        std::memcmp(text.data() + i, word.data(), word.size()) != 0)
      continue;
    next[w] = i + word.size();
    seen |= bit;
    ++found;
  }
}

std::size_t WordCount::count(std::string_view text, std::size_t limit) const {
  std::size_t found = 0;
  if (!walk_) {
    for (const std::string& word : words_)
      for (std::size_t p = text.find(word); p != std::string_view::npos && found < limit;
           p = text.find(word, p + word.size()))
        ++found;
    return std::min(found, limit);
  }
  // Per word, where its next occurrence may begin (an occurrence that began
  // before ends there); read only for the words found, whose bits are set
  // in seen.
  std::array<std::size_t, 32> next;
  std::uint32_t seen = 0;
  const std::size_t n = text.size();
  // The places are taken sixteen at a time; the last block is read from a
  // copy of the text's end followed by zero bytes, and of its places only
  // those with a character after them count.
  for (std::size_t i = 0; i + 1 < n; i += kBlock) {
    Bytes here;
    Bytes after;
    if (i + kBlock < n) {
      std::memcpy(&here, text.data() + i, kBlock);
      std::memcpy(&after, text.data() + i + 1, kBlock);
    } else {
      unsigned char end[kBlock + 1] = {};
      std::memcpy(end, text.data() + i, n - i);
      std::memcpy(&here, end, kBlock);
      std::memcpy(&after, end + 1, kBlock);
    }
    Bytes hit = {};
    for (const auto& [first, second] : starts_)
      hit |= reinterpret_cast<Bytes>((here == first) & (after == second));
    std::uint64_t half[2];
    std::memcpy(half, &hit, kBlock);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    half[0] = __builtin_bswap64(half[0]);  // the first lane in the lowest byte
    half[1] = __builtin_bswap64(half[1]);
#endif
    for (std::size_t h = 0; h < 2; ++h) {
      // One bit per lane of the half, the first lane lowest.
      auto places =
          static_cast<unsigned>(((half[h] & 0x0101010101010101u) * 0x0102040810204080u) >> 56);
      for (; places != 0; places &= places - 1) {
        const std::size_t at = i + 8 * h + static_cast<std::size_t>(__builtin_ctz(places));
        if (at + 1 >= n) break;
        countAt(text, at, next, seen, found);
      }
    }
    if (found >= limit) return limit;
  }
  return found;
}

}  // namespace choice
