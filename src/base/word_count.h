// WordCount: how often a fixed set of words occurs in a text, each word's
// occurrences counted without overlap, in one walk over the text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace choice {

class WordCount {
 public:
  // Empty words are never counted.
  explicit WordCount(const std::vector<std::string>& words);

  // The sum over the words of the occurrences of each in text, found as
  // repeated searches would find them: the first one, then the first one
  // that begins after its end, and so on. Different words may overlap. The
  // count stops at limit: returns min(sum, limit).
  std::size_t count(std::string_view text, std::size_t limit) const;

 private:
  // Counts the words that begin at i (i + 1 < text.size()) into found.
  // For a word w found before (bit w of seen), next[w] is the first place
  // at which it may begin again; both are updated.
  void countAt(std::string_view text, std::size_t i, std::array<std::size_t, 32>& next,
               std::uint32_t& seen, std::size_t& found) const;

  std::vector<std::string> words_;
  // Sixteen bytes as one value (GCC and Clang vector extensions: vector
  // instructions where the machine has them). A comparison gives a lane of
  // all ones where it holds.
  using Bytes = unsigned char __attribute__((vector_size(16)));
  static constexpr std::size_t kBlock = sizeof(Bytes);
  // The different pairs of first two characters of the words, each
  // character repeated in every lane.
  std::vector<std::pair<Bytes, Bytes>> starts_;
  // Where the text has a character c followed by d, only the words w whose
  // bit is set in both byFirst_[c] and bySecond_[d] can begin there. One-
  // letter words and more than 32 words are searched one by one instead.
  std::array<std::uint32_t, 256> byFirst_{};
  std::array<std::uint32_t, 256> bySecond_{};
  bool walk_ = true;
};

}  // namespace choice
