// Comparing texts by their sixteen-byte prefixes against comparing them
// whole: the same sign for every pair of texts, among them texts that share
// long beginnings, end around the sixteenth byte, hold zero bytes or bytes
// above 127.
#include "base/text_order.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

using namespace choice;

namespace {

int sign(int x) { return x < 0 ? -1 : (x > 0 ? 1 : 0); }

std::string printable(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    out += (u >= 32 && u < 127) ? std::string(1, c) : "\\x" + std::to_string(u);
  }
  return out;
}

TEST(CompareTexts, SameSignAsTheWholeTexts) {
  static const char* const kFixed[] = {"", "a", "a:b", "v1:v2", "v10:v3", "v1", "v10"};
  std::vector<std::string> texts(std::begin(kFixed), std::end(kFixed));
  texts.push_back(std::string("a\0", 2));
  texts.push_back(std::string("a\0\0", 3));
  texts.push_back(std::string(16, 'x'));
  texts.push_back(std::string(16, 'x') + std::string(1, '\0'));
  texts.push_back(std::string(17, 'x'));
  texts.push_back(std::string(15, 'x') + "\xff");
  texts.push_back(std::string(16, 'x') + "\xff");
  texts.push_back("\x80");
  // Random texts over a few bytes (0, 'a', 'b', 255) around sixteen bytes
  // long, so that many share their prefixes.
  std::mt19937 rng(16);
  const char bytes[] = {'\0', 'a', 'b', '\xff'};
  for (int k = 0; k < 300; ++k) {
    const int length = std::uniform_int_distribution<int>(12, 20)(rng);
    std::string text(length, 'a');
    for (char& c : text) {
      if (std::uniform_int_distribution<int>(0, 7)(rng) == 0)
        c = bytes[std::uniform_int_distribution<int>(0, 3)(rng)];
    }
    texts.push_back(text);
  }
  for (const std::string& a : texts) {
    for (const std::string& b : texts) {
      const int got = compareTexts(TextPrefix(a), a, TextPrefix(b), b);
      ASSERT_EQ(got, sign(std::string_view(a).compare(b)))
          << "'" << printable(a) << "' vs '" << printable(b) << "'";
    }
  }
}

}  // namespace
